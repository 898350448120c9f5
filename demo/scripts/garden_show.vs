// The garden's show. First act, in its init handler: the wind blows, the door opens (the
// script waits for the animation), the plaque is taken away and a crate put down; then on to
// the hall. Second act, in its main code after coming back (the saved state puts the show back
// without running its init again): the garden is as it was left; then on to the cellar.
object garden_show {
  on init {
    reset_params();
    start_sample("snd_wind", phase_var: wind_phase, loop: true, volume: (70, -40));  // stops when the garden is left
    sleep(20);
    reset_params();
    start_animation("anim_door", pos: (400, 180), depth: 200);  // waits until the door has opened
    set_object_region("garden_show", "door_spot");  // the open doorway; kept in the object's saved state
    remove_object("plaque");
    sleep(10);
    add_object("crate");
    sleep(25);
    garden_act = 1;
    curtain(1, 0, 0);
    goto_screen("hall");
  }

  if (garden_act) {
    reset_params();
    start_sample("snd_wind", phase_var: wind_phase, loop: true, volume: (70, -40));
    sleep(50);
    garden_act = 2;
    curtain(1, 0, 0);
    goto_screen("cellar");
  }
}
