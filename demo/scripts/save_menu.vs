// The save and load menus: nine slots in a grid of three by three, each with the thumbnail of
// its saved game (an empty frame while it is free) and its name in the game's font. F2 and F3
// open them from any screen that names them in save_scr and load_scr, and so do the pause
// menu's Save and Load. A click (either button) on a save slot lets the player type its name
// (Enter keeps it, Escape gives up) and saves the game there; on a load slot it loads that game.
// Back returns to where the menu was opened from.

// The menus' font, made on every visit: a menu may open before any screen made it.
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
  menu_slot = 0;

  on init {
    add_object("menu_fonts");
    add_object("menu_title");
    add_object("menu_back");
    add_object("menu_slots");
  }
}

screen load_menu {
  make_background();
  set_picture("bg_garden");
  set_default_cursor("cur_arrow");
  menu_saving = 0;
  menu_slot = 0;

  on init {
    add_object("menu_fonts");
    add_object("menu_title");
    add_object("menu_back");
    add_object("menu_slots");
  }
}

object menu_title {
  set_own_depth(10);
}

// The title and the nine slots of the save or the load menu. Back from another menu the screen
// is put together from its saved state, which keeps no clones: this object's code makes them
// again.
object menu_slots {
  if (menu_saving) show_text("menu_title", "txt_save_title", 1);
  else show_text("menu_title", "txt_load_title", 1);
  move_object("menu_title", 40, 12);
  n = 0;
  while (n < 9) {
    n++;
    add_clone(clone_name("slot", n), "slot");
    add_clone(clone_name("slot_picture", n), "slot_picture");
  }
}

object menu_back {
  set_own_depth(10);
  set_cursor("cur_hand");
  show_text(own_name(), "txt_back", 1);
  move_object("", 560, 12);

  on info { previous_screen(); }
  on use { previous_screen(); }
}

// The name of a slot, under its thumbnail; clone n stands for slot n - 1. A click on the name
// or on the thumbnail chooses the slot (menu_slot := n), and the name's own process then saves
// or loads: the typed name replaces the shown one while the player types.
object slot {
  set_own_depth(10);
  set_cursor("cur_hand");
  show_slot_name(clone_number() - 1);
  move_object("", 40 + (clone_number() - 1) % 3 * 200, 170 + (clone_number() - 1) / 3 * 142);

  on info { menu_slot = clone_number(); }
  on use { menu_slot = clone_number(); }

  while (true) {
    if (menu_slot == clone_number()) {
      menu_slot = 0;
      if (menu_saving) {
        if (edit_slot_name(clone_number() - 1, 160)) save_game(clone_number() - 1);
      } else {
        load_game(clone_number() - 1);
      }
    }
    yield;
  }
}

// The thumbnail of a slot's saved game: the engine's picture "save.N" for slot N.
object slot_picture {
  set_own_depth(10);
  set_cursor("cur_hand");
  set_picture(clone_name("save", clone_number() - 1));
  move_object("", 40 + (clone_number() - 1) % 3 * 200, 48 + (clone_number() - 1) / 3 * 142);
  reset_params();
  gen_region(own_name(), pos: (0, 0), size: (160, 120));  // where the picture was set, before the move
  reset_params();

  on info { menu_slot = clone_number(); }
  on use { menu_slot = clone_number(); }
}
