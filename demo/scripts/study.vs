// The playable study (start it with "vexa study"): left click looks (or walks the main character
// on the floor), right click uses, a double click on the door opens it at once, space toggles the
// lamp, a hint shows while the mouse is over the window, and Escape opens the pause menu.
screen study {
  make_background();
  set_picture("bg_main");
  set_walk_region("main_walk");
  set_default_cursor("cur_arrow");
  set_internal_string("escape_scr", "pause_menu");
  lamp_dark = 0;
  lamp_looked = 0;
  door_looked = 0;
  flame_looked = 0;
  set_internal_int("flash_mouse", 1);
  set_internal_string("save_scr", "save_menu");  // F2
  set_internal_string("load_scr", "load_menu");  // F3
  // back from the pause menu's Save or Load: open that menu
  if (var_exists(menu_wanted)) {
    if (menu_wanted == 1) goto_screen_fresh("save_menu");
    if (menu_wanted == 2) goto_screen_fresh("load_menu");
    menu_wanted = 0;
  }

  on init {
    add_object("study_hero");
    add_object("desk_lamp");
    add_object("study_door");
    add_object("study_flame");
    // mouse areas outlive screens: the window's is made once
    if (!var_exists(window_area_id))
      window_area_id = add_mouse_area("study_window", "window_hint", "window_hint_off");
  }
}

// The main character in the study: loaded once and shown by the desk while the screen fades in;
// left clicks on the floor walk it there, and a new click stops the walk of the last one.
object study_hero {
  on init {
    if (!var_exists(hero_loaded)) {
      load_character("hero", "hero_chr", "hero");
      hero_loaded = 1;
    }
    show_character("hero");
    place_character("hero", "study_start", 8);
  }
}

// The study's lamp: looked at, used, and switched on and off with the space key; a hand cursor
// shows that it can be used.
object desk_lamp {
  set_own_depth(300);
  set_picture("spr_lamp");
  move_object("", 120, 300);
  set_region("lamp_area");
  set_text("txt_lamp");
  set_cursor("cur_hand");

  on info { lamp_looked++; }
  on use {
    if (lamp_dark) {
      lamp_dark = 0;
      object_fade("desk_lamp", 0);
    } else {
      lamp_dark = 1;
      object_fade("desk_lamp", 60);
    }
  }
  on key SPACE {
    if (lamp_dark) {
      lamp_dark = 0;
      object_fade("desk_lamp", 0);
    } else {
      lamp_dark = 1;
      object_fade("desk_lamp", 60);
    }
  }
}

// The study's door: a use click opens it slowly (the door animation plays once); a double click
// replaces the slow opening and opens it at once with a chime.
object study_door {
  set_own_depth(40);
  set_region("door_spot");
  set_cursor("cur_hand");

  on info { door_looked++; }
  on use {
    reset_params();
    start_animation("anim_door", pos: (400, 180), cycles: 1);
    door_open = 1;
  }
  on doubleuse {
    reset_params();
    start_sample("snd_chime");
    door_open = 1;
  }
}

// A flame on the study's shelf whose cursor is the flickering flame itself.
object study_flame {
  set_own_depth(310);
  set_animation("anim_flame");
  move_object("", 560, 250);
  set_region("flame_area");
  set_cursor("cur_flame");

  on info { flame_looked++; }
}

// Shown while the mouse is over the study's window (a mouse area adds it on entering). Mouse
// areas outlive their screen, so on any other screen the hint takes itself away at once.
object window_hint {
  if (!is_screen("study")) {
    remove_object("window_hint");
    return;
  }
  set_own_depth(20);
  set_picture("spr_plaque");
  move_object("", 270, 170);
}

// Added when the mouse leaves the study's window: takes the hint away, then itself, so that
// both can be added again the next time.
object window_hint_off {
  remove_object("window_hint");
  remove_object("window_hint_off");
}
