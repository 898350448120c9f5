// The pause menu Escape opens over any screen of the game (entered fresh, so it knows the way
// back): Resume goes back to the game, Save and Load open their menus, Quit ends the game; its
// settings lines set the volumes of music, sounds and speech and turn the subtitles (the spoken
// lines' texts) on and off: engine settings, kept in saved games. Either mouse button chooses.
screen pause_menu {
  make_background();
  set_picture("bg_garden");
  set_default_cursor("cur_arrow");

  on init {
    add_object("menu_fonts");
    add_object("menu_title");
    add_object("pause_lines");
    add_object("btn_resume");
    add_object("btn_save");
    add_object("btn_load");
    add_object("btn_quit");
  }
}

// The menu's title and settings lines. Back from the save or load menu the screen is put
// together from its saved state, which keeps no clones: this object's code makes them again.
object pause_lines {
  show_text("menu_title", "txt_pause_title", 1);
  move_object("menu_title", 60, 12);
  n = 0;
  while (n < 4) {
    n++;
    add_clone(clone_name("setting_name", n), "setting_name");
    add_clone(clone_name("setting", n), "setting");
  }
}

// The name of a settings line: clone 1 music, 2 sounds, 3 speech, 4 subtitles.
object setting_name {
  set_own_depth(10);
  if (clone_number() == 1) show_text(own_name(), "txt_set_music", 1);
  if (clone_number() == 2) show_text(own_name(), "txt_set_sound", 1);
  if (clone_number() == 3) show_text(own_name(), "txt_set_speech", 1);
  if (clone_number() == 4) show_text(own_name(), "txt_set_subtitles", 1);
  move_object("", 200, 20 + clone_number() * 30);
}

// The value of a settings line, which a click steps: volumes go 100, 75, 50, 25, 0 and round
// again, the subtitles on and off. The line shows the value whenever it changed, once the menu
// has faded in (while a curtain runs the volumes are on their way to the settings).
object setting {
  set_own_depth(10);
  set_cursor("cur_hand");
  my.shown = -1;

  on info { my.step = 1; }
  on use { my.step = 1; }

  while (true) {
    if (can_act()) {
      if (clone_number() == 1) v = get_internal_int("music_volume");
      if (clone_number() == 2) v = get_internal_int("sound_volume");
      if (clone_number() == 3) v = get_internal_int("tell_volume");
      if (clone_number() == 4) v = get_internal_int("tell_mode") & 1;  // bit 0: texts shown
      if (my.step) {
        my.step = 0;
        if (clone_number() == 4) {
          v = !v;
        } else {
          v = (v + 24) / 25 * 25 - 25;  // down to the next step of 25
          if (v < 0) v = 100;
        }
        if (clone_number() == 1) set_internal_int("music_volume", v);
        if (clone_number() == 2) set_internal_int("sound_volume", v);
        if (clone_number() == 3) set_internal_int("tell_volume", v);
        if (clone_number() == 4) set_internal_int("tell_mode", (get_internal_int("tell_mode") & 2) | v);
      }
      if (v != my.shown) {
        my.shown = v;
        if (clone_number() == 4) {
          if (v) show_text(own_name(), "txt_on", 1);
          else show_text(own_name(), "txt_off", 1);
        } else if (v > 87) {
          show_text(own_name(), "txt_pct_100", 1);
        } else if (v > 62) {
          show_text(own_name(), "txt_pct_75", 1);
        } else if (v > 37) {
          show_text(own_name(), "txt_pct_50", 1);
        } else if (v > 12) {
          show_text(own_name(), "txt_pct_25", 1);
        } else {
          show_text(own_name(), "txt_pct_0", 1);
        }
        move_object("", 400, 20 + clone_number() * 30);
      }
    }
    yield;
  }
}

// Back to the game screen the menu was opened over; Escape does the same.
object btn_resume {
  set_own_depth(10);
  set_cursor("cur_hand");
  show_text(own_name(), "txt_resume", 1);
  move_object("", 200, 215);

  on info { previous_screen(); }
  on use { previous_screen(); }
  on key ESCAPE { previous_screen(); }
}

// Save and Load open their menus over this one; their Back comes here again, and a save or a
// load leaves every menu.
object btn_save {
  set_own_depth(10);
  set_cursor("cur_hand");
  show_text(own_name(), "txt_save", 1);
  move_object("", 200, 255);

  on info { goto_screen_fresh("save_menu"); }
  on use { goto_screen_fresh("save_menu"); }
}

object btn_load {
  set_own_depth(10);
  set_cursor("cur_hand");
  show_text(own_name(), "txt_load", 1);
  move_object("", 200, 295);

  on info { goto_screen_fresh("load_menu"); }
  on use { goto_screen_fresh("load_menu"); }
}

// Ends the game.
object btn_quit {
  set_own_depth(10);
  set_cursor("cur_hand");
  show_text(own_name(), "txt_quit", 1);
  move_object("", 200, 335);

  on info { quit(); }
  on use { quit(); }
}
