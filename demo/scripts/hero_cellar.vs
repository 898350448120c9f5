// The cellar the main character enters from the hall: a stone floor that sounds under its feet
// and a mat that starts a handler when stepped on.
screen hero_cellar {
  make_background();
  set_picture("bg_main");
  set_walk_region("wc_floor");

  on init {
    add_object("cellar_floor");
    add_object("cellar_mat");
    add_object("hero_cellar_show");
  }
}

// The cellar's walk: in from the door over the mat to the middle, a wave and a hop while it
// idles, and back to the door; then the hall again.
object hero_cellar_show {
  on init {
    show_character("hero");
    place_character("hero", "wc_door", 4);
    sleep(10);
    walk_scripted("hero", "wc_middle", -1);  // over the mat, whose handler rings the chime
    reset_params();
    joke("hero", 0);                          // a wave
    sleep(50);
    joke("hero", 1);                          // a hop
    sleep(40);
    walk_scripted("hero", "wc_back", 12);
    curtain(1, 0, 0);
    goto_screen("hero_hall");
  }
}

// The cellar's stone floor: the contact frames of both steps in every direction play the
// footstep group.
object cellar_floor {
  set_region("wc_floor");
  add_to_group(0, "snd_step");
  anim = 1;
  while (anim < 80) {
    set_object_walk_sound(anim, 3, 0);
    set_object_walk_sound(anim + 1, 3, 0);
    anim += 10;
  }
}

// A mat by the cellar door: stepping on it rings the chime and lights the lamp.
object cellar_mat {
  mat_steps = 0;  // steps on the mat during this visit

  on trap "wc_mat" {
    mat_steps = mat_steps + 1;
    add_object("lamp");
    reset_params();
    start_sample("snd_chime");
  }
}
