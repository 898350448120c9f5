// The hall: a wall twice as wide as the view, scrolled across by its show.
screen hall {
  set_walk_region("hall_walk");

  on init {
    add_object("hall_wall");
    add_object("flame");
    add_object("portrait");
    add_object("hall_show");
  }
}

// The hall's show: a chime rings while the hall scrolls to its far end and back, the flame
// travelling with the wall; then back to the garden.
object hall_show {
  on init {
    sleep(10);
    reset_params();
    set_phase_var(chime_phase);  // rings on while the hall scrolls
    set_volume(100, 30);
    start_sample("snd_chime");
    scroll = 0;
    while (scroll < 640) {
      move_object("hall_wall", 0 - scroll, 0);
      move_object("flame", 128 - scroll, 250);
      sleep(1);
      scroll += 16;
    }
    while (scroll > 0) {
      scroll -= 32;
      move_object("hall_wall", 0 - scroll, 0);
      move_object("flame", 128 - scroll, 250);
      sleep(1);
    }
    sleep(10);
    curtain(1, 0, 0);
    goto_screen("garden");
  }
}
