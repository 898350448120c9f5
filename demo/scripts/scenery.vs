// The things painted in the adventure's pictures that are only there to be looked at: the
// lighthouse and the harbour lamp from the quay, the shed's window and nets, the lighthouse and
// the sea from the cliff, and the tower's stair. Each answers a look, a use and a thing held on it.
import "adventure.vsh";

object quay_lighthouse {
  set_own_depth(430);
  set_region("quay_lighthouse_area");
  set_text("txt_lighthouse");

  on info { tell(-1, "txt_look_lighthouse_far"); }
  on use { tell(-1, "txt_use_lighthouse_far"); }
  on with default { tell(-1, "txt_use_lighthouse_far"); }
}

object quay_lamp_post {
  set_own_depth(430);
  set_region("quay_lamp_post_area");
  set_text("txt_lamp_post");

  on info { tell(-1, "txt_look_lamp_post"); }
  on use { tell(-1, "txt_use_lamp_post"); }
  on with default { tell(-1, "txt_no_need"); }
}

object shed_window {
  set_own_depth(430);
  set_region("shed_window_area");
  set_text("txt_window");

  on info { tell(-1, "txt_look_window"); }
  on use { tell(-1, "txt_use_window"); }
  on with default { tell(-1, "txt_no_need"); }
}

object shed_nets {
  set_own_depth(430);
  set_region("shed_nets_area");
  set_text("txt_nets");

  on info { tell(-1, "txt_look_nets"); }
  on use { tell(-1, "txt_use_nets"); }
  on with default { tell(-1, "txt_no_need"); }
}

object cliff_lighthouse {
  set_own_depth(430);
  set_region("cliff_lighthouse_area");
  set_text("txt_lighthouse");

  on info { tell(-1, "txt_look_lighthouse"); }
  on use { tell(-1, "txt_use_lighthouse"); }
  on with default { tell(-1, "txt_use_lighthouse"); }
}

object cliff_sea {
  set_own_depth(430);
  set_region("cliff_sea_area");
  set_text("txt_sea");

  on info { tell(-1, "txt_look_sea"); }
  on use { tell(-1, "txt_use_sea"); }
  on with default { tell(-1, "txt_use_sea"); }
}

object tower_stair {
  set_own_depth(430);
  set_region("tower_stair_area");
  set_text("txt_spiral_stair");

  on info { tell(-1, "txt_look_spiral_stair"); }
  on use { tell(-1, "txt_use_spiral_stair"); }
  on with default { tell(-1, "txt_no_need"); }
}
