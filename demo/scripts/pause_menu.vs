// The pause menu Escape opens (entered fresh: Escape does nothing here). Its buttons go back to
// the game, open the save or load menu, or quit.
screen pause_menu {
  make_background();
  set_picture("bg_garden");
  set_default_cursor("cur_arrow");

  on init {
    add_object("btn_back");
    add_object("btn_quit");
    add_object("menu_fonts");
    add_object("btn_save");
    show_text("btn_save", "txt_save", 1);
    move_object("btn_save", 232, 330);
    add_object("btn_load");
    show_text("btn_load", "txt_load", 1);
    move_object("btn_load", 412, 330);
  }
}

// Save and Load go back to the game, which opens the menu asked for (a menu entered fresh from
// another would not know the game's screen to go back to).
object btn_save {
  set_own_depth(10);
  on info { menu_wanted = 1; previous_screen(); }
  on use { menu_wanted = 1; previous_screen(); }
}

object btn_load {
  set_own_depth(10);
  on info { menu_wanted = 2; previous_screen(); }
  on use { menu_wanted = 2; previous_screen(); }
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
