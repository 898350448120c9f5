// The pause menu Escape opens (entered fresh: Escape does nothing here). Its buttons go back to
// the game or quit.
screen pause_menu {
  make_background();
  set_picture("bg_garden");
  set_default_cursor("cur_arrow");

  on init {
    add_object("btn_back");
    add_object("btn_quit");
  }
}

// The pause menu's button back to the game.
object btn_back {
  set_own_depth(10);
  set_picture("spr_crate");
  move_object("", 200, 200);
  set_region("crate_area");
  set_cursor("cur_hand");

  on info { previous_screen(); }
  on use { previous_screen(); }
}

// The pause menu's button that ends the game.
object btn_quit {
  set_own_depth(10);
  set_picture("spr_plaque");
  move_object("", 380, 200);
  set_region("crate_area");
  set_cursor("cur_hand");

  on info { quit(); }
  on use { quit(); }
}
