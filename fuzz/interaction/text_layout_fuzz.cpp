// Fuzzes the text layouts: layout_text with a random mask, and make_text with a random font
// (glyph sizes from the input), alignment and wrapping width on a screen of a 32- or 16-bit
// mode. Nothing may be written outside the picture or the text, and the picture must hold the
// laid-out lines.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/log.h"
#include "graphics/font.h"
#include "graphics/graphics_state.h"
#include "interaction/tell.h"
#include "script/script.h"
#include "world/world.h"

namespace {

using namespace vexa;

struct Input {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  int byte() { return at < size ? data[at++] : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  core::log_state().loglevel = -1;
  if (size < 8 || size > 4000) return 0;
  Input in{data, size};
  const int depth = in.byte() & 1 ? 16 : 32;
  std::int32_t mask = 0;
  for (int i = 0; i < 4; ++i) mask = static_cast<std::int32_t>((static_cast<std::uint32_t>(mask) << 8) | in.byte());
  const int alignment = in.byte() % 6;
  const int max_width = in.byte() % 4 == 0 ? -1 : in.byte() * 2;
  const int glyph_bytes = 24;  // widths and heights of 12 glyphs, shared round the table
  std::uint8_t sizes[glyph_bytes];
  for (std::uint8_t& b : sizes) b = static_cast<std::uint8_t>(in.byte());
  std::string text(reinterpret_cast<const char*>(data + in.at), size - in.at);
  text = text.c_str();  // the texts of the game end at their first zero byte

  std::string lines = text;
  std::int8_t options[interaction::kMenuLines];
  interaction::LayoutSize s = interaction::layout_text(lines.data(), 8, 16, options, mask);
  if (std::strlen(lines.c_str()) > text.size() || s.lines > interaction::kMenuLines || s.width < 0) std::abort();

  core::Options options_cfg;
  graphics::GraphicsState gs;
  if (!graphics::set_display_mode(gs, 320, 200, depth, true, options_cfg)) return 0;
  graphics::FontTable fonts;
  graphics::init_fonts(fonts, 1250);
  graphics::Font& font = fonts.fonts[5];
  font.height = 1 + sizes[0] % 24;
  font.colour = 0x00FF00;
  for (int c = 0; c < graphics::kGlyphCount; ++c) {
    const int w = sizes[(2 * c) % glyph_bytes] % 20, h = 1 + sizes[(2 * c + 1) % glyph_bytes] % 30;
    if (w == 0) continue;  // a missing glyph
    graphics::Picture& g = font.glyphs[c];
    g.width = w;
    g.height = h;  // taller than the font: the top is cut
    g.depth = depth;
    g.pixels = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(w) * h, depth / 8));
  }
  auto script = script::make_script_state();
  auto world = world::make_world_state(script.get(), options_cfg, 320, 200, depth);
  world->screen = world::create_screen(*world, "fuzz", "");
  interaction::Texts texts;
  texts.script = script.get();
  texts.world = world.get();
  texts.graphics = &gs;
  texts.fonts = &fonts;
  world::SceneItem* item = interaction::make_text(texts, nullptr, 10, 10, alignment, text.c_str(), 5, max_width);
  if (item) {
    const world::PictureDesc& p = item->picture;
    if (p.width <= 0 || p.height <= 0 || p.height % font.height != 0) std::abort();
    world::remove_sprite(*world, *world->screen, item);
  }
  world::free_screen(*world, world->screen);
  graphics::free_fonts(fonts);
  return 0;
}
