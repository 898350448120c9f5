// Frame stepping of the fake animation files the animation tests and fuzz targets load: no
// pixels are decoded; `data_size` holds the frame from which stepping fails (-1: never).
#pragma once

#include "graphics/picture.h"

namespace vexa::test_support {

// The next frame number, or -1 when the animation has one frame, no pixels or is stuck.
inline int fake_next_frame(graphics::AnimFrames& a) {
  if (!a.frame.pixels || a.count <= 1) return -1;
  if (a.data_size >= 0 && a.current >= a.data_size) return -1;
  a.current = (a.current + 1) % a.count;
  return a.current;
}

}  // namespace vexa::test_support
