// The character files' media over the picture layer, for the engine and the character tool:
// animation files are looked for beside a given folder first, then through the file layer.
#pragma once

#include <string>

#include "graphics/picture.h"
#include "world/character.h"

namespace vexa::graphics {
struct GraphicsState;
}

namespace vexa::world {

struct GraphicsCharacterMedia final : CharacterMedia {
  explicit GraphicsCharacterMedia(graphics::GraphicsState& graphics) : gs(graphics) {}
  ~GraphicsCharacterMedia() override { close_sequence(); }

  bool read_file(const char* name, std::vector<std::uint8_t>& out) override;
  int frame_count(const char* file) override;
  bool read_palette(const char* file, std::uint8_t palette_bgr0[1024]) override;
  bool open_sequence(const char* file, int& delay) override;
  bool next_frame(CharPixels& frame) override;
  void close_sequence() override;
  CharRect opaque_box(const CharPixels& frame) override;

  graphics::GraphicsState& gs;
  std::string folder;  // looked in first when set (the tool: the definition file's folder)

 private:
  std::string find(const char* file) const;
  graphics::AnimStream stream;
  bool open = false;
};

}  // namespace vexa::world
