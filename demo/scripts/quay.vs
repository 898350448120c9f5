// The quay at night: Brann the fisherman by his boat, a coil of rope, the harbour water the key
// may fall into, the path left to the shed and the stair right up to the cliff.
import "adventure.vsh";

screen quay {
  make_background();
  set_picture("bg_quay");
  set_walk_region("quay_walk");
  set_default_cursor("cur_arrow");
  add_object("adv_setup");
  adv_area = AREA_QUAY;
  add_object("adv_music");
  reset_params();
  start_sample("snd_waves", phase_var: waves_phase, loop: true, volume: 45);  // ends with the screen
  reset_params();
  if (!var_exists(came_from)) came_from = FROM_TITLE;
  if (!var_exists(key_in_water)) key_in_water = 0;  // until Brann throws the key
  add_object("adv_show_hero");
  if (came_from == FROM_SHED) place_character(HERO, "quay_from_shed", EAST);
  if (came_from == FROM_CLIFF) place_character(HERO, "quay_from_cliff", WEST);
  if (came_from == FROM_TITLE) place_character(HERO, "quay_from_title", SOUTH);
  came_from = FROM_NONE;

  on init {
    add_object("brann");
    add_object("rope");
    add_object("harbour");
    add_object("boat");
    add_object("quay_to_shed");
    add_object("quay_to_cliff");
    add_object("quay_lighthouse");
    add_object("quay_lamp_post");
    add_object("quay_hello");
  }
}

// The apprentice's first words on the quay, spoken once.
object quay_hello {
  sleep(15);
  tell_sound(-1, "txt_hero_hello", "say_hero_01");
  remove_object(own_name());
}

// The harbour's black water. The key Brann threw lies down there until the grapnel fishes it out.
object harbour {
  set_own_depth(420);
  set_region("quay_water");
  set_text("txt_harbour");

  on info {
    if (key_in_water) tell(-1, "txt_look_water_key");
    else tell(-1, "txt_look_water");
  }
  on use { tell(-1, "txt_use_water"); }
  on with grapnel {  // the grapnel's own handler puts it back into the inventory
    walk(HERO, "quay_water_spot", NORTH);
    if (key_in_water) {
      user_off();  // the player waits for the catch
      reset_params();
      start_sample("snd_splash");  // the grapnel goes in
      start_animation("anim_splash", pos: (348, 262), depth: 400, cycles: 1);
      reset_params();
      sleep(10);
      key_in_water = 0;
      take("tower_key");
      user_on();
      tell(-1, "txt_fished_key");
    } else {
      tell(-1, "txt_fish_nothing");
    }
  }
  // the rope or the hook alone: a hint at the grapnel
  on with rope { tell(-1, "txt_water_rope"); }
  on with hook { tell(-1, "txt_water_hook"); }
  on with default { tell(-1, "txt_not_in_water"); }
}

// Brann's boat, painted in the picture: only looked at.
object boat {
  set_own_depth(410);
  set_region("quay_boat");
  set_text("txt_boat");

  on info { tell(-1, "txt_look_boat"); }
  on use { tell(-1, "txt_use_boat"); }
  on with default { tell(-1, "txt_use_boat"); }
}

// The path to the shed on the left.
object quay_to_shed {
  set_own_depth(400);
  set_region("quay_exit_left");
  set_text("txt_to_shed");

  on info {
    walk(HERO, "quay_exit_left", WEST);
    came_from = FROM_QUAY;
    curtain(1, 0, 0);
    goto_screen("shed");
  }
  on use {
    walk(HERO, "quay_exit_left", WEST);
    came_from = FROM_QUAY;
    curtain(1, 0, 0);
    goto_screen("shed");
  }
  on with default { tell(-1, "txt_no_need"); }
}

// The stone stair up to the cliff on the right.
object quay_to_cliff {
  set_own_depth(400);
  set_region("quay_exit_right");
  set_text("txt_to_cliff");

  on info {
    walk(HERO, "quay_exit_right", EAST);
    came_from = FROM_QUAY;
    curtain(1, 0, 0);
    goto_screen("cliff");
  }
  on use {
    walk(HERO, "quay_exit_right", EAST);
    came_from = FROM_QUAY;
    curtain(1, 0, 0);
    goto_screen("cliff");
  }
  on with default { tell(-1, "txt_no_need"); }
}
