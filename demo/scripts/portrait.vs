// A painted portrait on the hall's wall. It builds the game's two fonts and turns subtitles on,
// lets the visitor comment on it (once with speech, once in subtitles only), then holds a short
// conversation with two choice menus, driven by portrait_talk. The screen's show goes on
// meanwhile: when it leaves, the conversation ends with the screen.
object portrait {
  set_own_depth(20);
  set_picture("spr_portrait");
  move_object("portrait", 20, 110);
  set_text("txt_portrait");
  // the fill vexa-font puts behind every glyph (128, 0, 128) turns transparent
  reset_params();
  set_size(22, 20);
  set_colour(128, 0, 128);
  create_font(0, "fnt_main");
  set_size(27, 24);
  create_font(1, "fnt_npc");
  reset_params();
  set_internal_int("subtitles", 1);
  set_internal_int("npc_tell_font", 1);
  set_internal_int("subtitle_x", 320);
  set_internal_int("subtitle_y", 420);
  set_internal_int("subtitle_width", 560);
  sleep(5);
  tell_sound(-1, "txt_look_portrait", "say_look");
  tell(-1, "txt_look_frame");
  // a driver left from an earlier visit (the hall's saved state keeps it) makes way for a fresh one
  if (in_screen(-1, "portrait_talk")) remove_object("portrait_talk");
  run_dialog("portrait_talk", "d_portrait", "dd_portrait");
}

// Drives the portrait's conversation: the portrait speaks each line the dialog hands over (with
// the sample the dialog names), the visitor chooses in two menus, and every item is answered so
// that the dialog goes on to the next one. It stops when the dialog has ended (or a screen
// change ended it).
object portrait_talk {
  while (true) {
    talk_item = get_internal_int("dialog_var");
    if (talk_item == -2) return;
    if (talk_item == 0) {
      yield;
      continue;
    }
    if (talk_item == -3) {
      tell_npc(-1, -1);
    } else if (talk_item == 2) {
      talk_choice = select(-1, "txt_menu_first");
    } else if (talk_item == 3) {
      talk_choice = select(-1, "txt_menu_second");
    }
    set_internal_int("dialog_var", 0);
    yield;
  }
}
