// The props of the first screens: each says what it looks like and where it stands.

// A flame that flickers for as long as its screen is shown (an object animation that loops).
object flame {
  set_own_depth(310);
  set_animation("anim_flame");
  move_object("", 128, 250);
}

// A stone plaque in the garden; the garden's first act takes it away for good.
object plaque {
  set_own_depth(330);
  set_picture("spr_plaque");
  move_object("", 150, 380);
  set_text("txt_plaque");
}

// A signboard that spins for as long as its screen is shown: an uncompressed AVI animation,
// loaded where no FLIC of that name is found, looping as an object animation.
object sign {
  set_own_depth(305);
  set_animation("anim_sign");
  move_object("", 300, 70);
}
