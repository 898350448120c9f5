// The long hall the main character walks through: twice as wide as the view, so the view
// follows it; near the far wall the character is drawn smaller.
screen hero_hall {
  set_background_size("bg_hall");  // a world as wide as the wall: the view scrolls over it
  set_walk_region("wh_walk");
  set_scale(20, 260);

  on init {
    add_object("hall_wall");
    add_object("hero_hall_show");
  }
}

// The hall's walk: the character is loaded once, walks to the far wall and back to the front,
// and leaves through the exit on the right into the cellar.
object hero_hall_show {
  on init {
    if (!var_exists(hero_loaded)) {
      load_character("hero", "hero_chr", "hero");
      hero_loaded = 1;
    }
    show_character("hero");
    place_character("hero", "wh_start", 4);
    sleep(10);
    walk_scripted("hero", "wh_far", -1);    // the view scrolls along; the far wall shrinks the walker
    walk_scripted("hero", "wh_front", 8);
    leave("hero", "wh_exit");               // the curtain closes as the walker reaches the edge
    goto_screen("hero_cellar");
  }
}
