// The cliff path at night: the lighthouse's door, locked until the tower key opens it, and the
// stair back down to the quay.
import "adventure.vsh";

screen cliff {
  make_background();
  set_picture("bg_cliff");
  set_walk_region("cliff_walk");
  set_default_cursor("cur_arrow");
  add_object("adv_setup");
  adv_area = AREA_QUAY;  // the quay's music goes on up here
  add_object("adv_music");
  reset_params();
  start_sample("snd_waves", phase_var: waves_phase, loop: true, volume: 35);
  reset_params();
  if (!var_exists(came_from)) came_from = FROM_QUAY;
  add_object("adv_show_hero");
  if (came_from == FROM_TOWER) place_character(HERO, "cliff_from_tower", SOUTH);
  if (came_from == FROM_QUAY) place_character(HERO, "cliff_from_quay", EAST);
  came_from = FROM_NONE;

  on init {
    add_object("tower_door");
    add_object("cliff_lighthouse");
    add_object("cliff_sea");
    add_object("cliff_to_quay");
  }
}

// The lighthouse door. Locked, it says so; the tower key opens it (the key stays in the lock)
// with a creak and the door's animation; open, it leads into the tower.
object tower_door {
  set_own_depth(350);
  if (!var_exists(door_open)) door_open = 0;
  if (door_open) set_picture("spr_tower_door_open");
  else set_picture("spr_tower_door");
  move_object("", 420, 190);
  set_region("tower_door_area");
  set_text("txt_tower_door");

  on info {
    if (door_open) tell(-1, "txt_look_door_open");
    else tell(-1, "txt_look_door");
  }
  on use {
    walk(HERO, "tower_door_spot", NORTH);
    if (door_open) {
      came_from = FROM_CLIFF;
      curtain(1, 0, 0);
      goto_screen("tower");
    } else {
      tell(-1, "txt_door_locked");
      // a hint while the way to the key is still unknown
      if (!brann_asked && !brann_angry && !brann_paid) tell(-1, "txt_door_hint");
    }
  }
  on with tower_key {
    // The key is used and the door counts as open at once, and the player waits while the
    // apprentice walks up and the door swings: nothing can leave the key used and the door shut.
    held_used = 1;
    default_cursor();  // the key leaves the hand
    remove_object("tower_key");
    door_open = 1;
    user_off();
    walk(HERO, "tower_door_spot", NORTH);
    reset_params();
    start_sample("snd_door_creak");
    reset_params();
    start_animation("anim_tower_door", pos: (420, 190), depth: 349, cycles: 1);  // over the closed door; waits
    reset_params();
    set_picture("spr_tower_door_open");
    move_object("", 420, 190);
    user_on();
    tell(-1, "txt_door_opens");
  }
  on with default {
    if (door_open) tell(-1, "txt_no_need");
    else tell(-1, "txt_door_locked");
  }
}

// The stair down to the quay.
object cliff_to_quay {
  set_own_depth(400);
  set_region("cliff_exit");
  set_text("txt_to_quay");

  on info {
    walk(HERO, "cliff_exit", WEST);
    came_from = FROM_CLIFF;
    curtain(1, 0, 0);
    goto_screen("quay");
  }
  on use {
    walk(HERO, "cliff_exit", WEST);
    came_from = FROM_CLIFF;
    curtain(1, 0, 0);
    goto_screen("quay");
  }
  on with default { tell(-1, "txt_no_need"); }
}
