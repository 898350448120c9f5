// The pause menu Escape opens (entered fresh: Escape does nothing here). Its buttons go back to
// the game, open the save or load menu, or quit; its settings lines set the volumes of music,
// sounds and speech and turn the subtitles (the spoken lines' texts) on and off: engine
// settings, kept in saved games.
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
    n = 0;
    while (n < 4) {
      n++;
      add_clone(clone_name("setting_name", n), "setting_name");
      add_clone(clone_name("setting", n), "setting");
    }
  }
}

// The name of a settings line: clone 1 music, 2 sounds, 3 speech, 4 subtitles.
object setting_name {
  set_own_depth(10);
  if (clone_number() == 1) show_text(own_name(), "txt_set_music", 1);
  if (clone_number() == 2) show_text(own_name(), "txt_set_sound", 1);
  if (clone_number() == 3) show_text(own_name(), "txt_set_speech", 1);
  if (clone_number() == 4) show_text(own_name(), "txt_set_subtitles", 1);
  move_object("", 120, 20 + clone_number() * 30);
}

// The value of a settings line, which a click steps: volumes go 100, 75, 50, 25, 0 and round
// again, the subtitles on and off. The line shows the value whenever it changed.
object setting {
  set_own_depth(10);
  my.shown = -1;

  on info { my.step = 1; }
  on use { my.step = 1; }

  while (true) {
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
    yield;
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
