// Fuzzes the character file reader: the input is loaded as a character file (every animation
// file it names decodes to the same small frame) and then searched as the joke file.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/log.h"
#include "world/character.h"

namespace {

using namespace vexa;

// Any animation file has three 24 x 30 frames with a figure in the middle.
struct AnyFrames final : world::CharacterMedia {
  std::vector<std::uint8_t> input, frame = std::vector<std::uint8_t>(24 * 30, 0);
  int left = 0;
  AnyFrames() {
    for (int y = 10; y < 28; ++y)
      for (int x = 8; x < 16; ++x) frame[static_cast<std::size_t>(y) * 24 + x] = static_cast<std::uint8_t>(x + y);
  }
  bool read_file(const char*, std::vector<std::uint8_t>& out) override {
    out = input;
    return true;
  }
  int frame_count(const char*) override { return 3; }
  bool read_palette(const char*, std::uint8_t palette[1024]) override {
    std::memset(palette, 7, 1024);
    return true;
  }
  bool open_sequence(const char*, int& delay) override {
    left = 3;
    delay = 1;
    return true;
  }
  bool next_frame(world::CharPixels& f) override {
    if (left-- <= 0) return false;
    f = {24, 30, 8, 24, frame.data()};
    return true;
  }
  void close_sequence() override {}
  world::CharRect opaque_box(const world::CharPixels&) override { return {8, 10, 8, 18}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  core::log_state().loglevel = -1;
  AnyFrames media;
  media.input.assign(data, data + size);
  world::CharacterState cs;
  cs.media = &media;
  world::load_character(cs, cs.main, "fuzz.chr");
  cs.main.shown = cs.main.enabled = 1;
  for (int number : {0, 1, 5}) {
    if (world::load_joke(cs, cs.main, number))
      world::free_animation_frames(cs.main.table[static_cast<std::size_t>(world::joke_slot(cs.main))]);
  }
  return 0;
}
