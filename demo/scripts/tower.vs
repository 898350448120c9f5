// Inside the lighthouse: the great lamp at the top of the spiral stair, dark until the lit
// lantern lights it, and the door back out to the cliff. The lit lamp ends the game.
import "adventure.vsh";

screen tower {
  make_background();
  set_picture("bg_tower");
  set_walk_region("tower_walk");
  set_default_cursor("cur_arrow");
  add_object("adv_setup");
  adv_area = AREA_TOWER;
  add_object("adv_music");
  add_object("adv_show_hero");
  if (!var_exists(came_from)) came_from = FROM_CLIFF;
  if (came_from == FROM_CLIFF) place_character(HERO, "tower_from_cliff", WEST);
  came_from = FROM_NONE;

  on init {
    add_object("great_lamp");
    add_object("tower_stair");
    add_object("tower_to_cliff");
  }
}

object great_lamp {
  set_own_depth(350);
  set_picture("spr_great_lamp");
  move_object("", 260, 40);
  set_region("great_lamp_area");
  set_text("txt_great_lamp");

  on info { tell(-1, "txt_look_great_lamp"); }
  on use {
    walk(HERO, "great_lamp_spot", NORTH);
    tell(-1, "txt_use_great_lamp");
  }
  on with lantern {
    walk(HERO, "great_lamp_spot", NORTH);
    tell(-1, "txt_lantern_no_oil");
  }
  on with oil_flask {
    walk(HERO, "great_lamp_spot", NORTH);
    tell(-1, "txt_oil_no_flame");
  }
  on with lit_lantern {
    held_used = 1;
    default_cursor();  // the lantern leaves the hand
    remove_object("lit_lantern");
    user_off();
    walk(HERO, "great_lamp_spot", NORTH);
    reset_params();
    start_sample("snd_lamp_on");
    set_picture("spr_great_lamp_lit");
    move_object("", 260, 40);
    reset_params();
    set_pos(320, 100);
    set_depth(50);
    set_light(0xffd890, 220);  // the lamp's glow falls on the apprentice below
    reset_params();
    lamp_lit = 1;
    tell(-1, "txt_lamp_lit");
    sleep(40);
    user_on();
    curtain(1, 0, 0);
    goto_screen("ending");
  }
  on with default { tell(-1, "txt_no_need"); }
}

// The door back out to the cliff.
object tower_to_cliff {
  set_own_depth(400);
  set_region("tower_exit");
  set_text("txt_to_cliff");

  on info {
    walk(HERO, "tower_exit", EAST);
    came_from = FROM_TOWER;
    curtain(1, 0, 0);
    goto_screen("cliff");
  }
  on use {
    walk(HERO, "tower_exit", EAST);
    came_from = FROM_TOWER;
    curtain(1, 0, 0);
    goto_screen("cliff");
  }
  on with default { tell(-1, "txt_no_need"); }
}
