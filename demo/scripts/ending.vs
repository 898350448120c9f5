// The ending: the lit lighthouse sweeps its beam over the sea and the ship comes safe into the
// harbour. "The End"; a click starts a new game at the title, Escape opens the pause menu.
import "adventure.vsh";

screen ending {
  make_background();
  set_picture("bg_ending");
  set_default_cursor("cur_arrow");
  add_object("adv_setup");
  adv_area = AREA_END;
  add_object("adv_music");
  add_object("adv_hide_hero");

  on init {
    add_object("beam");
    add_object("the_end");
    add_object("new_game_prompt");
    add_object("ending_click");
  }
}

// The lamp flaring as its beam turns, drawn over the lighthouse for as long as the screen shows.
object beam {
  set_own_depth(300);
  set_animation("anim_beam");
  move_object("", 520, 90);
}

// "The End" in the game's font, and the closing line spoken once.
object the_end {
  set_own_depth(20);
  set_internal_int("objtext_font", 1);  // the larger of the two fonts
  show_text("the_end", "txt_the_end", 3);
  set_internal_int("objtext_font", 0);
  move_object("the_end", 320, 84);

  on init {
    sleep(20);
    tell(-1, "txt_ship_safe");
  }
}

// How to go on, under "The End".
object new_game_prompt {
  set_own_depth(20);
  show_text("new_game_prompt", "txt_new_game_prompt", 3);
  move_object("new_game_prompt", 320, 118);
}

// The whole view: a click begins a new game at the title (the storm film is not shown again).
object ending_click {
  set_own_depth(400);
  set_region("title_area");

  on info {
    new_game();
    storm_seen = 1;  // variables start afresh with the new game
    hero_loaded = 1;  // the main character stays loaded
    goto_screen("main");
  }
  on use {
    new_game();
    storm_seen = 1;
    hero_loaded = 1;
    goto_screen("main");
  }
}
