// Feeds arbitrary FLIC files to every FLIC operation: palette, count, still frames, the whole
// animation with its loop, and the stream; and arbitrary chunks to the frame decoder.
#include <cstring>
#include <vector>

#include "fuzz_common.h"

using namespace vexa::graphics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzz::Harness h(data[0]);
  const std::uint8_t* file = data + 1;
  std::size_t file_size = size - 1;
  // The decoder alone, on a frame whose size comes from the input.
  int w = 1 + data[1] % 40, hh = 1 + (size > 2 ? data[2] % 30 : 0);
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(w) * hh + 64, 0);
  flic_decode_frame_body(frame.data(), w, hh, file, file_size);
  std::uint8_t pal[kPaletteBytes];
  flic_find_palette(file, file_size, pal);

  if (!h.write(file, file_size)) return 0;
  const char* name = h.path.c_str();
  flic_read_palette(h.gs, pal, name);
  flic_frame_count(h.gs, name);
  Picture p;
  flic_load_frame(h.gs, p, name, data[0] % 5);
  AnimFrames a;
  if (flic_load_animation(h.gs, a, name) == 0) {
    for (int i = 0; i < 8; ++i) anim_next_frame(h.gs, a);
    free_animation(h.gs, a);
  }
  AnimStream s;
  if (flic_open_stream(h.gs, s, name) == 0) {
    for (int i = 0; i < 64 && flic_stream_next(h.gs, s) >= 0; ++i) {
    }
    flic_close_stream(h.gs, s);
  }
  if (load_picture(h.gs, p, name) == 0 && finish_picture(h.gs, p, name, nullptr) == 1) {
    crop_picture(h.gs, p);
    pack_zero_runs(p);
    free_picture(h.gs, p);
  }
  return 0;
}
