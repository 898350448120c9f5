// The character files' media over the picture layer: animation files streamed frame by frame
// through the file layer, palettes turned into blue, green, red, 0 and the opaque-box crop.
#include <sys/stat.h>

#include "graphics/flic.h"
#include "graphics/graphics_state.h"
#include "graphics/picture_load.h"
#include "storage/file.h"
#include "world/character_media.h"

namespace vexa::world {

// Supplies the engine with animation frames, palettes and raw files. Names go through find, which
// prefers an existing file in the folder and otherwise hands the bare name on. One sequence is
// held at a time: open_sequence fills the shared stream, next_frame advances it and lends out its
// pixel pointer without copying, and close_sequence ends it, so frames can be had only between the
// two.
std::string GraphicsCharacterMedia::find(const char* file) const {
  if (!folder.empty()) {
    std::string beside = folder + "/" + file;
    struct stat st {};
    if (stat(beside.c_str(), &st) == 0) return beside;
  }
  return file;
}

bool GraphicsCharacterMedia::read_file(const char* name, std::vector<std::uint8_t>& out) {
  return storage::file_read_all(*gs.archives, find(name).c_str(), out);
}

int GraphicsCharacterMedia::frame_count(const char* file) { return graphics::animation_frame_count(gs, find(file).c_str()); }

bool GraphicsCharacterMedia::read_palette(const char* file, std::uint8_t palette[1024]) {
  std::uint8_t rgb[graphics::kPaletteBytes];
  if (graphics::read_pal(gs, rgb, find(file).c_str()) != 0) return false;
  for (int i = 0; i < 256; ++i) {
    palette[i * 4 + 0] = rgb[i * 3 + 2];
    palette[i * 4 + 1] = rgb[i * 3 + 1];
    palette[i * 4 + 2] = rgb[i * 3 + 0];
    palette[i * 4 + 3] = 0;
  }
  return true;
}

bool GraphicsCharacterMedia::open_sequence(const char* file, int& delay) {
  // A stream still open is closed before its fields are filled again, and a failed open leaves the
  // object closed.
  close_sequence();
  if (graphics::open_animation_stream(gs, stream, find(file).c_str()) != 0) return false;
  open = true;
  delay = stream.delay;
  return true;
}

bool GraphicsCharacterMedia::next_frame(CharPixels& frame) {
  if (!open || graphics::next_stream_frame(gs, stream) < 0 || !stream.frame.pixels) return false;
  frame.width = stream.width;
  frame.height = stream.height;
  // A depth of zero or less counts as 8 bits. The pitch assumes unpadded rows: 320 pixels at 16
  // bits give 640 bytes.
  frame.depth = stream.frame.depth > 0 ? stream.frame.depth : 8;
  frame.pitch = frame.width * (frame.depth / 8);
  frame.pixels = stream.frame.pixels;
  return true;
}

void GraphicsCharacterMedia::close_sequence() {
  if (open && stream.source == graphics::kSourceFlic) graphics::flic_close_stream(gs, stream);
  open = false;
}

CharRect GraphicsCharacterMedia::opaque_box(const CharPixels& frame) {
  graphics::OpaqueBox b = graphics::opaque_box(gs, frame.pixels, frame.width, frame.height, frame.depth);
  // An empty or inverted box becomes all zeros, so callers get no negative sizes.
  if (b.right <= b.left || b.bottom <= b.top) return {0, 0, 0, 0};
  return {b.left, b.top, b.right - b.left, b.bottom - b.top};
}

}  // namespace vexa::world
