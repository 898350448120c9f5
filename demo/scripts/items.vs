// The things the apprentice carries. Each shows its inventory picture as its cursor, says what
// it is when looked at in the inventory's centre slot, and, held and used on nothing that wants
// it, goes back into the inventory. In the inventory, rope and hook make a grapnel, and oil
// and the empty lantern a lit lantern.
import "adventure.vsh";

// A held item's useon handler starts together with the with handler of the thing it is used
// on, and runs first: it clears held_used and waits a tick, in which a with handler that takes
// the item itself sets held_used; otherwise the item goes back into the inventory.

object rope {
  set_own_depth(350);
  set_picture("spr_rope");
  move_object("", 280, 350);
  set_region("rope_area");
  set_text("txt_rope");
  set_cursor("inv_rope");

  on info { tell(-1, "txt_look_rope"); }
  on use {
    walk(HERO, "rope_spot", NORTH);
    reset_params();
    start_sample("snd_pickup");
    take("rope");
    remove_object("rope");
  }
  on with hook {
    if (!has_item("rope")) {  // still lying where it was found
      tell(-1, "txt_take_it_first");
      return;
    }
    held_used = 1;
    default_cursor();  // the hook leaves the hand
    remove_object("hook");
    drop("rope");
    take("grapnel");  // into the slot the rope left
  }
  on with default { tell(-1, "txt_no_combine"); }
  on useon { held_used = 0; yield; if (!held_used) return_held(); }
}

object hook {
  set_own_depth(350);
  set_picture("spr_hook");
  move_object("", 300, 170);
  set_region("hook_area");
  set_text("txt_hook");
  set_cursor("inv_hook");

  on info { tell(-1, "txt_look_hook"); }
  on use {
    walk(HERO, "hook_spot", NORTH);
    reset_params();
    start_sample("snd_pickup");
    take("hook");
    remove_object("hook");
  }
  on with rope {
    if (!has_item("hook")) {  // still lying where it was found
      tell(-1, "txt_take_it_first");
      return;
    }
    held_used = 1;
    default_cursor();  // the rope leaves the hand
    remove_object("rope");
    drop("hook");
    take("grapnel");
  }
  on with default { tell(-1, "txt_no_combine"); }
  on useon { held_used = 0; yield; if (!held_used) return_held(); }
}

// Made in the inventory; used on the harbour water it fishes there.
object grapnel {
  set_text("txt_grapnel");
  set_cursor("inv_grapnel");

  on info { tell(-1, "txt_look_grapnel"); }
  on with default { tell(-1, "txt_no_combine"); }
  on useon { held_used = 0; yield; if (!held_used) return_held(); }
}

object copper_coin {
  set_own_depth(350);
  set_picture("spr_copper_coin");
  move_object("", 520, 356);
  set_region("coin_small_area");
  set_text("txt_copper_coin");
  set_cursor("inv_copper_coin");

  on info { tell(-1, "txt_look_copper_coin"); }
  on use {
    walk(HERO, "coin_spot", NORTH);
    reset_params();
    start_sample("snd_pickup");
    take("copper_coin");
    remove_object("copper_coin");
    tell(-1, "txt_found_coin");
  }
  on with default { tell(-1, "txt_no_combine"); }
  on useon { held_used = 0; yield; if (!held_used) return_held(); }
}

object lantern {
  set_own_depth(350);
  set_picture("spr_lantern");
  move_object("", 420, 204);
  set_region("lantern_area");
  set_text("txt_lantern");
  set_cursor("inv_lantern");

  on info { tell(-1, "txt_look_lantern"); }
  on use {
    walk(HERO, "lantern_spot", NORTH);
    reset_params();
    start_sample("snd_pickup");
    take("lantern");
    remove_object("lantern");
  }
  on with oil_flask {
    if (!has_item("lantern")) {  // still lying where it was found
      tell(-1, "txt_take_it_first");
      return;
    }
    held_used = 1;
    default_cursor();  // the flask leaves the hand
    remove_object("oil_flask");
    drop("lantern");
    take("lit_lantern");
    tell(-1, "txt_filled_lantern");
  }
  on with default { tell(-1, "txt_no_combine"); }
  on useon { held_used = 0; yield; if (!held_used) return_held(); }
}

object oil_flask {
  set_own_depth(350);
  set_picture("spr_oil_flask");
  move_object("", 130, 112);
  set_region("flask_area");
  set_text("txt_oil_flask");
  set_cursor("inv_oil_flask");

  on info { tell(-1, "txt_look_oil_flask"); }
  on use {
    walk(HERO, "flask_spot", NORTH);
    reset_params();
    start_sample("snd_pickup");
    take("oil_flask");
    remove_object("oil_flask");
  }
  on with lantern {
    if (!has_item("oil_flask")) {  // still lying where it was found
      tell(-1, "txt_take_it_first");
      return;
    }
    held_used = 1;
    default_cursor();  // the lantern leaves the hand
    remove_object("lantern");
    drop("oil_flask");
    take("lit_lantern");
    tell(-1, "txt_filled_lantern");
  }
  on with default { tell(-1, "txt_no_combine"); }
  on useon { held_used = 0; yield; if (!held_used) return_held(); }
}

object lit_lantern {
  set_text("txt_lit_lantern");
  set_cursor("inv_lit_lantern");

  on info { tell(-1, "txt_look_lit_lantern"); }
  on with default { tell(-1, "txt_no_combine"); }
  on useon { held_used = 0; yield; if (!held_used) return_held(); }
}

object tower_key {
  set_text("txt_tower_key");
  set_cursor("inv_tower_key");

  on info { tell(-1, "txt_look_tower_key"); }
  on with default { tell(-1, "txt_no_combine"); }
  on useon { held_used = 0; yield; if (!held_used) return_held(); }
}

// The inventory's centre cell: a click there looks at the thing held over it. It is put there
// at the start of a game, so that the things taken fill the other cells.
object inv_eye {
  set_text("txt_inv_eye");

  on info { tell(-1, "txt_look_inv_eye"); }
  on with default { tell(-1, "txt_look_inv_eye"); }
}
