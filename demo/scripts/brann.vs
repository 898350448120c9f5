// Brann the old fisherman on the quay, and his conversation. The dialog text holds one section
// per thing he says; the menus between the sections are the apprentice's choices, and they
// decide what happens: a copper coin buys the key, a threat sends it into the harbour.
import "adventure.vsh";

// The dialog's section numbers (talk/brann.def).
const S_GREET = 1; const S_KEEPER = 2; const S_KEY = 3; const S_COIN = 4; const S_THREAT = 5;
const S_GRUMBLE = 6; const S_PAID = 7;

object brann {
  set_own_depth(300);
  set_animation("anim_brann_idle");
  move_object("", 446, 288);  // his feet at (470, 400)
  set_region("brann_area");
  set_text("txt_brann");
  // what he did so far: took the coin for the key, or threw the key away
  if (!var_exists(brann_paid)) brann_paid = 0;
  if (!var_exists(brann_angry)) brann_angry = 0;
  if (!var_exists(brann_asked)) brann_asked = 0;  // he asked for something for his trouble

  on info {
    if (brann_angry) tell(-1, "txt_look_brann_angry");
    else tell(-1, "txt_look_brann");
  }

  // The conversation: the player cannot walk away while it lasts, and the pointer shows only
  // while a menu waits for a choice (a menu shows it and hides it again when clicked).
  on use {
    walk(HERO, "brann_spot", EAST);
    user_off();
    hide_mouse();
    brann_next = S_GREET;
    if (brann_paid) brann_next = S_PAID;
    if (brann_angry) brann_next = S_GRUMBLE;
    brann_talking = 1;
    while (brann_talking) {
      if (brann_next > 0) {
        // Brann says one section of his dialog, with his talking animation
        brann_section = brann_next;
        set_animation("anim_brann_talk");
        move_object("", 446, 288);
        if (in_screen(-1, "brann_talk")) remove_object("brann_talk");
        run_dialog("brann_talk", "d_brann", "dd_brann");
        set_animation("anim_brann_idle");
        move_object("", 446, 288);
      }
      if (brann_next == S_COIN) {
        drop("copper_coin");
        take("tower_key");
        brann_paid = 1;
        brann_talking = 0;
      } else if (brann_next == S_THREAT) {
        brann_angry = 1;
        key_in_water = 1;
        sleep(10);
        reset_params();
        start_sample("snd_splash");  // the key goes into the harbour
        start_animation("anim_splash", pos: (348, 262), depth: 400, cycles: 1);  // waits for it
        reset_params();
        sleep(5);
        tell(-1, "txt_key_gone");
        brann_talking = 0;
      } else if (brann_next == S_GRUMBLE || brann_next == S_PAID) {
        brann_talking = 0;
      } else if (brann_next == S_KEY) {
        brann_asked = 1;
        brann_choice = select(-1, "txt_brann_offer");
        brann_next = -1;  // "Never mind.": back to the first menu
        if (brann_choice == 0) {
          if (has_item("copper_coin")) brann_next = S_COIN;
          else tell(-1, "txt_no_coin");
        }
        if (brann_choice == 1) brann_next = S_THREAT;
      } else {
        // the first menu; the key is asked for only while Brann still has it
        brann_mask = 7;
        if (has_item("tower_key")) brann_mask = 5;
        brann_choice = select_mask(-1, "txt_brann_menu", brann_mask);
        brann_next = -1;
        if (brann_choice == 0) brann_next = S_KEEPER;
        if (brann_choice == 1) brann_next = S_KEY;
        if (brann_choice == 2) brann_talking = 0;
      }
    }
    show_mouse();
    user_on();
  }

  // The coin held on him pays him too, once he has asked for something.
  on with copper_coin {
    if (brann_angry) {
      tell(-1, "txt_brann_refuses");
      return;
    }
    if (!brann_asked) {
      tell(-1, "txt_coin_ask_first");
      return;
    }
    // the coin buys the key at once; then the apprentice steps up and Brann says his thanks,
    // while the player waits
    held_used = 1;
    default_cursor();  // the coin leaves the hand
    remove_object("copper_coin");
    take("tower_key");
    brann_paid = 1;
    user_off();
    hide_mouse();
    walk(HERO, "brann_spot", EAST);
    brann_section = S_COIN;
    set_animation("anim_brann_talk");
    move_object("", 446, 288);
    if (in_screen(-1, "brann_talk")) remove_object("brann_talk");
    run_dialog("brann_talk", "d_brann", "dd_brann");
    set_animation("anim_brann_idle");
    move_object("", 446, 288);
    show_mouse();
    user_on();
  }
  on with default { tell(-1, "txt_brann_no_use"); }
}

// Drives Brann's dialog: of the items the dialog hands over, it speaks the text of the section
// brann_section names (with the speech sample the dialog gives it) and lets the others pass.
// It stops when the dialog has ended, or a screen change ended it.
object brann_talk {
  brann_speaks = 0;
  while (true) {
    talk_item = get_internal_int("dialog_var");
    if (talk_item == -2) return;
    if (talk_item == 0) {
      yield;
      continue;
    }
    if (talk_item == -3) {
      if (brann_speaks) tell_npc(-1, -1);
    } else if (talk_item > 0) {
      brann_speaks = talk_item == brann_section;
    }
    set_internal_int("dialog_var", 0);
    yield;
  }
}
