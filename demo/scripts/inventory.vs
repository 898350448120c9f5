// The inventory and the things the player carries: the inventory's screen and the strip that
// shows while the mouse is in its region, the key and the cellar door it opens, and the coin and
// pouch that become a purse.

// Names the inventory's screen, its region at the top of the screen and the objects the region
// adds as the mouse enters and leaves it; then it leaves the screen.
object inventory_setup {
  set_internal_string("inventory_scr", "inv");
  set_internal_string("inv_open", "inv_peek");
  set_internal_string("inv_close", "inv_unpeek");
  set_internal_string("inv_region", "inv_strip");
  remove_object(own_name());
}

// The inventory screen: a panel with the grid of slots and a close button in the top-left
// corner, where a click closes it. The engine puts the carried things into the cells.
screen inv {
  make_background();
  set_picture("bg_inventory");

  on init { add_object("inv_close_button"); }
}

// The inventory's close button in the top-left corner: a click there closes the inventory.
object inv_close_button {
  set_own_depth(5);
  set_picture("spr_inv_close");
  move_object("", 0, 0);
  set_text("txt_inv_close");
}

// The strip shown over the top of the screen while the mouse is in the inventory region.
object inv_peek {
  set_own_depth(5);
  set_picture("spr_inv_strip");
  move_object("", 0, 0);
}

// Takes the inventory strip away when the mouse leaves the region, then itself.
object inv_unpeek {
  if (in_screen(-1, "inv_peek")) remove_object("inv_peek");
  remove_object(own_name());
}

// A brass key in the garden. Used, it goes into the inventory; held, it opens the cellar door
// (the door's handler named after the key), and used on nothing it goes back.
object key {
  set_own_depth(150);
  set_picture("spr_key");
  move_object("", 200, 430);
  set_region("key_area");
  set_text("txt_key");
  set_cursor("spr_key");

  on use {
    take("key");
    remove_object("key");
  }
  on useon { return_held(); }
}

// The cellar's door. The key held on it opens it: the key is used up and the door swings away.
object cellar_door {
  set_own_depth(250);
  set_picture("spr_cellar_door");
  move_object("", 40, 250);
  set_region("door_area");
  set_text("txt_cellar_door");

  on with key {
    default_cursor();  // the key leaves the hand
    remove_object("key");
    cellar_door_open = 1;
    hide_object("");
  }
}

// A silver coin in the garden. Used, it goes into the inventory; held on the pouch there, the
// two become a purse (the pouch's handler for the coin).
object coin {
  set_own_depth(150);
  set_picture("spr_coin");
  move_object("", 540, 430);
  set_region("coin_area");
  set_text("txt_coin");
  set_cursor("spr_coin");

  on use {
    take("coin");
    remove_object("coin");
  }
  on useon { return_held(); }
}

// An empty pouch on the start screen. Used, it goes into the inventory; there the coin held on
// it makes the two a purse.
object pouch {
  set_own_depth(150);
  set_picture("spr_pouch");
  move_object("", 560, 410);
  set_region("pouch_area");
  set_text("txt_pouch");
  set_cursor("spr_pouch");

  on use {
    take("pouch");
    remove_object("pouch");
  }
  on with coin {
    default_cursor();  // the coin leaves the hand
    remove_object("coin");
    drop("pouch");
    take("purse");  // into the slot the pouch left
  }
  on useon { return_held(); }
}

// The pouch with the coin in it: made in the inventory, it only stays there.
object purse {
  set_picture("spr_purse");
  set_text("txt_purse");
  set_cursor("spr_purse");

  on useon { return_held(); }
}
