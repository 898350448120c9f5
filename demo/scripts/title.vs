// The adventure's title, the engine's start screen: the storm film on the first visit, then the
// title picture with "click to begin"; a click goes down to the quay.
import "adventure.vsh";

screen main {
  make_background();
  set_picture("bg_title");
  set_default_cursor("cur_arrow");
  add_object("adv_setup");
  adv_area = AREA_TITLE;
  add_object("adv_hide_hero");

  on init {
    add_object("title_show");
    add_object("title_prompt");
    add_object("title_help");
    add_object("title_click");
  }
}

// Plays the storm film once (a key or a click skips it) and starts the title music after it.
object title_show {
  if (!var_exists(storm_seen)) {
    storm_seen = 1;
    reset_params();
    set_volume(100, 0);
    play_film("film_storm", "");  // the process waits until the film ends or is skipped
    reset_params();
  }
  add_object("adv_music");
}

// "click to begin", drawn in the game's font and centred under the title.
object title_prompt {
  set_own_depth(20);
  show_text("title_prompt", "txt_click_to_begin", 3);
  move_object("title_prompt", 320, 410);
}

// The buttons and keys, for a player who has not read the README.
object title_help {
  set_own_depth(20);
  show_text("title_help", "txt_title_help", 3);
  move_object("title_help", 320, 446);
}

// The whole view: any click begins the game on the quay.
object title_click {
  set_own_depth(400);
  set_region("title_area");

  on info {
    came_from = FROM_TITLE;
    if (!has_item("inv_eye")) take("inv_eye");
    curtain(1, 0, 0);
    goto_screen("quay");
  }
  on use {
    came_from = FROM_TITLE;
    if (!has_item("inv_eye")) take("inv_eye");
    curtain(1, 0, 0);
    goto_screen("quay");
  }
}
