// What every screen of the adventure does on entering: the menus of Escape, F2 and F3, the
// fonts of the spoken texts, the inventory, and the music of the screen's area.
import "adventure.vsh";

// Added by each screen of the adventure on every visit; it sets the engine up and removes
// itself. Back from the pause menu's Save or Load it opens that menu (a menu entered fresh from
// another would not know the game's screen to go back to).
object adv_setup {
  set_internal_string("escape_scr", "pause_menu");
  set_internal_string("save_scr", "save_menu");   // F2
  set_internal_string("load_scr", "load_menu");   // F3
  set_internal_string("inventory_scr", "inv");
  set_internal_string("inv_open", "inv_peek");
  set_internal_string("inv_close", "inv_unpeek");
  set_internal_string("inv_region", "inv_strip");
  // the fill vexa-font puts behind every glyph (128, 0, 128) turns transparent
  reset_params();
  set_size(22, 20);
  set_colour(128, 0, 128);
  create_font(0, "fnt_main");
  set_size(27, 24);
  create_font(1, "fnt_npc");
  reset_params();
  set_internal_int("subtitles", 1);      // spoken texts are drawn in the fonts
  set_internal_int("tell_font", 0);
  set_internal_int("npc_tell_font", 1);  // Brann speaks in his own font
  set_internal_int("objtext_font", 0);
  set_internal_int("objtext_mode", 1);  // the name of the thing under the pointer, above it
  set_internal_int("objtext_x", -2);
  set_internal_int("objtext_y", -2);
  set_internal_int("subtitle_x", 320);
  set_internal_int("subtitle_y", 430);
  set_internal_int("subtitle_width", 600);
  if (!var_exists(hero_loaded)) {
    load_character(HERO, "hero_chr", HERO);
    hero_loaded = 1;
  }
  if (!var_exists(held_used)) held_used = 0;  // see the items' useon handlers
  if (var_exists(menu_wanted)) {
    if (menu_wanted == 1) goto_screen_fresh("save_menu");
    if (menu_wanted == 2) goto_screen_fresh("load_menu");
    menu_wanted = 0;
  }
  remove_object(own_name());
}

// Starts the music of the area the player has just entered (adv_area names it); within one
// area the music plays on from screen to screen. The sample follows the music volume setting.
object adv_music {
  if (!var_exists(music_area)) music_area = 0;
  if (!var_exists(adv_area)) adv_area = 0;
  if (music_area != adv_area) {
    music_area = adv_area;
    reset_params();
    if (adv_area == AREA_TITLE) start_sample("mus_title", phase_var: music_phase, loop: true, music: true);
    if (adv_area == AREA_QUAY) start_sample("mus_quay", phase_var: music_phase, loop: true, music: true);
    if (adv_area == AREA_SHED) start_sample("mus_shed", phase_var: music_phase, loop: true, music: true);
    if (adv_area == AREA_TOWER) start_sample("mus_tower", phase_var: music_phase, loop: true, music: true);
    if (adv_area == AREA_END) start_sample("mus_end", phase_var: music_phase, loop: true, music: true);
    reset_params();
  }
  remove_object(own_name());
}

// Show and hide the main character. Both instructions count (two hides need two shows), so
// hero_shown keeps the one state the screens want: shown on the game's screens, hidden on the
// title and the ending.
object adv_show_hero {
  if (!var_exists(hero_shown)) hero_shown = 0;
  if (!hero_shown) {
    show_character(HERO);
    hero_shown = 1;
  }
  remove_object(own_name());
}

object adv_hide_hero {
  if (!var_exists(hero_shown)) hero_shown = 0;
  if (hero_shown) {
    hide_character(HERO);
    hero_shown = 0;
  }
  remove_object(own_name());
}
