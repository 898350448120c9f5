// The props of the first screens: each says what it looks like and where it stands.

// A flame that flickers for as long as its screen is shown (an object animation that loops).
object flame {
  set_own_depth(310);
  set_animation("anim_flame");
  move_object("", 128, 250);
}

// A stone plaque in the garden; the garden's first act takes it away for good.
object plaque {
  set_own_depth(330);
  set_picture("spr_plaque");
  move_object("", 150, 380);
  set_text("txt_plaque");
}

// A signboard that spins for as long as its screen is shown: an uncompressed AVI animation,
// loaded where no FLIC of that name is found, looping as an object animation.
object sign {
  set_own_depth(305);
  set_animation("anim_sign");
  move_object("", 300, 70);
}

// A wooden crate, cropped away on the start screen and left behind in the garden.
object crate {
  set_own_depth(320);
  set_picture("spr_crate");
  move_object("", 480, 360);
  set_region("crate_area");
  set_text("txt_crate");
}

// A lamp with a colour-keyed outline and a shadow area; its clones walk across the start screen.
object lamp {
  set_own_depth(300);
  set_picture("spr_lamp");
  move_object("", 120, 300);
  set_region("lamp_area");
  set_text("txt_lamp");
}

// The hall's wall, 1280 pixels wide. It is the deepest plain object rather than the screen's
// background, since moving a background object does not scroll the view yet; the hall's show
// moves it instead.
object hall_wall {
  set_own_depth(470);
  set_picture("bg_hall");
}
