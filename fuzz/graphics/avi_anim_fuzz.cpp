// Feeds arbitrary files to the AVI animation reader in all its modes: the frame count, one
// frame, the whole animation with its frame loop, and the stream.
#include "fuzz_common.h"
#include "graphics/avi_anim.h"

using namespace vexa::graphics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzz::Harness h(data[0]);
  if (!h.write(data + 1, size - 1)) return 0;
  const char* name = h.path.c_str();
  avi_frame_count(h.gs, name);
  Picture p;
  avi_load_frame(h.gs, p, name, data[0] % 4);
  AnimFrames a;
  if (avi_load_animation(h.gs, a, name) == 0) {
    for (int i = 0; i < 8; ++i) avi_next_frame(h.gs, a);
    free_animation(h.gs, a);
  }
  AnimStream s;
  if (avi_open_stream(h.gs, s, name) == 0) {
    for (int i = 0; i < 64 && avi_stream_next(h.gs, s) >= 0; ++i) {
    }
    avi_close_stream(h.gs, s);
  }
  return 0;
}
