// The save and load menus: nine slots whose names show in the game's font. F2 opens the save
// menu and F3 the load menu from the study (the engine variables save_scr and load_scr name
// them), and so do the pause menu's Save and Load. A click on a save slot lets the player type
// its name (Enter keeps it, Escape gives up) and saves the game there; on a load slot it loads
// that game. Back returns to the game. Slots and buttons answer the use button (right click).

// The menus' font, made on every visit: the study may be entered before the hall made it.
object menu_fonts {
  reset_params();
  set_size(22, 20);
  set_colour(128, 0, 128);
  create_font(0, "fnt_main");
  reset_params();
  set_internal_int("subtitles", 1);  // texts are drawn in the game's fonts
  set_internal_int("edit_font", 0);
  set_internal_int("objtext_font", 0);
}

screen save_menu {
  make_background();
  set_picture("bg_garden");
  set_default_cursor("cur_arrow");
  menu_saving = 1;

  on init {
    add_object("menu_fonts");
    add_object("menu_title");
    show_text("menu_title", "txt_save_title", 1);
    move_object("menu_title", 60, 24);
    add_object("menu_back");
    show_text("menu_back", "txt_back", 1);
    move_object("menu_back", 60, 440);
    n = 0;
    while (n < 9) {
      n++;
      add_clone(clone_name("slot", n), "slot");
    }
  }
}

screen load_menu {
  make_background();
  set_picture("bg_garden");
  set_default_cursor("cur_arrow");
  menu_saving = 0;

  on init {
    add_object("menu_fonts");
    add_object("menu_title");
    show_text("menu_title", "txt_load_title", 1);
    move_object("menu_title", 60, 24);
    add_object("menu_back");
    show_text("menu_back", "txt_back", 1);
    move_object("menu_back", 60, 440);
    n = 0;
    while (n < 9) {
      n++;
      add_clone(clone_name("slot", n), "slot");
    }
  }
}

object menu_title {
  set_own_depth(10);
}

object menu_back {
  set_own_depth(10);

  on info { previous_screen(); }
  on use { previous_screen(); }
}

// One slot of the menus; its clone number 1..9 is the slot 0..8 it stands for.
object slot {
  set_own_depth(10);
  show_slot_name(clone_number() - 1);
  move_object("", 100, 38 + clone_number() * 38);

  on info {
    if (menu_saving) {
      if (edit_slot_name(clone_number() - 1, 400)) save_game(clone_number() - 1);
    } else {
      load_game(clone_number() - 1);
    }
  }
  on use {
    if (menu_saving) {
      if (edit_slot_name(clone_number() - 1, 400)) save_game(clone_number() - 1);
    } else {
      load_game(clone_number() - 1);
    }
  }
}
