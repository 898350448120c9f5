// The net-maker's shed: a flask of oil on the shelf, a lantern on the workbench, a copper coin
// half under it, a hook on the wall, and the door back to the quay.
import "adventure.vsh";

screen shed {
  make_background();
  set_picture("bg_shed");
  set_walk_region("shed_walk");
  set_default_cursor("cur_arrow");
  add_object("adv_setup");
  adv_area = AREA_SHED;
  add_object("adv_music");
  add_object("adv_show_hero");
  if (!var_exists(came_from)) came_from = FROM_QUAY;
  if (came_from == FROM_QUAY) place_character(HERO, "shed_from_quay", WEST);
  came_from = FROM_NONE;

  on init {
    add_object("oil_flask");
    add_object("lantern");
    add_object("copper_coin");
    add_object("hook");
    add_object("workbench");
    add_object("shelf");
    add_object("shed_window");
    add_object("shed_nets");
    add_object("shed_to_quay");
  }
}

// The workbench and the shelf, painted in the picture: looked at, and used they say so.
object workbench {
  set_own_depth(420);
  set_region("shed_bench");
  set_text("txt_workbench");

  on info { tell(-1, "txt_look_workbench"); }
  on use { tell(-1, "txt_use_workbench"); }
  on with default { tell(-1, "txt_no_need"); }
}

object shelf {
  set_own_depth(420);
  set_region("shed_shelf");
  set_text("txt_shelf");

  on info { tell(-1, "txt_look_shelf"); }
  on use {
    if (in_screen(-1, "oil_flask")) tell(-1, "txt_use_shelf_flask");
    else tell(-1, "txt_use_shelf");
  }
  on with default { tell(-1, "txt_no_need"); }
}

// The door back to the quay.
object shed_to_quay {
  set_own_depth(400);
  set_region("shed_exit");
  set_text("txt_to_quay");

  on info {
    walk(HERO, "shed_exit", EAST);
    came_from = FROM_SHED;
    curtain(1, 0, 0);
    goto_screen("quay");
  }
  on use {
    walk(HERO, "shed_exit", EAST);
    came_from = FROM_SHED;
    curtain(1, 0, 0);
    goto_screen("quay");
  }
  on with default { tell(-1, "txt_no_need"); }
}
