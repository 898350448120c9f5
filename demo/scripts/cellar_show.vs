// The cellar's show: the room is dark, the lamp gives light and the rain falls and thickens;
// then the curtain falls and the game starts again, fresh, at "showcase".
object cellar_show {
  on init {
    screen_fade(45);  // after the opening curtain, which restores the fade it found
    set_rain(20, 40);  // drawn over the rain area below
    reset_params();
    set_pos(0, 0);
    set_size(640, 400);
    rain_picture("");  // this object's picture becomes the rain area
    reset_params();
    set_pos(144, 330);
    set_depth(300);
    set_light(0xffd090, 160);  // the lamp lights what stands near it
    sleep(40);
    screen_fade(20);  // the light grows
    set_rain(60, 70);
    sleep(40);
    screen_fade(0);
    curtain(1, 0, 0);
    goto_screen_fresh("showcase");
  }
}
