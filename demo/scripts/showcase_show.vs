// Runs the start screen's show: plays the intro film once (a key or a click skips it), starts
// the music once, clones the lamp and walks the clone across the screen while it fades, crops
// the crate away bit by bit, removes both and goes on.
object showcase_show {
  on init {
    if (!var_exists(intro_seen)) {
      intro_seen = 1;
      reset_params();
      set_volume(100, 0);
      play_film("film_intro", "");  // the process waits until the film ends or is skipped
    }
    if (!var_exists(music_started)) {
      music_started = 1;
      reset_params();
      // the process does not wait for the music
      start_sample("music", phase_var: music_phase, loop: true, music: true, volume: 60);
    }
    sleep(10);
    add_clone("lamp.1", "lamp");
    step = 0;
    while (step < 24) {
      set_pos(step * 20 + 40, 300);  // kept for the crop below
      move_object("lamp.1", step * 20 + 40, 300);
      object_fade("lamp.1", step * 3);  // the clone fades as it walks
      // crop the crate: its visible rectangle shrinks from the right
      reset_params();
      set_pos(480, 360);
      set_size(64 - step * 2, 64);
      crop("crate");
      sleep(2);
      step++;
    }
    remove_object("lamp.1");
    remove_object("crate");
    sleep(10);
    curtain(1, 0, 0);  // fade the picture out; sound and music play on
    garden_act = 0;
    goto_screen_fresh("garden");
  }
}
