// The screens of the demo's round: the start screen, the garden and the cellar.

// The start screen: a keyed lamp, a flickering flame, a spinning sign (an AVI animation), a
// crate that is cropped away and a lamp clone that walks across. The music starts here once and
// plays on through every screen.
screen showcase {
  make_background();
  set_picture("bg_main");
  set_walk_region("main_walk");

  on init {
    add_object("inventory_setup");
    add_object("pouch");
    add_object("flame");
    add_object("sign");
    add_object("lamp");
    add_object("crate");
    add_object("showcase_show");
  }
}

// The garden (a PCX background). Left and entered again, it keeps what its first act changed:
// the plaque stays gone and the crate stays, restored from the screen's saved state.
screen garden {
  make_background();
  set_picture("bg_garden");
  set_walk_region("garden_walk");

  on init {  // only on the first visit; later visits come back from the saved state
    add_object("plaque");
    add_object("key");
    add_object("coin");
    add_object("garden_show");
  }
}

// The cellar: the start screen's room in the dark, under a leaking roof, lit by a lamp.
screen cellar {
  make_background();
  set_picture("bg_main");

  on init {
    add_object("lamp");
    add_object("cellar_door");
    add_object("cellar_show");
  }
}
