// Display-mode set-up of the shared buffers and the inverse palette used by 8-bit modes.
#include "graphics/graphics_state.h"

#include <cstring>
#include <new>

#include "core/log.h"

namespace vexa::graphics {

void set_display_mode(GraphicsState& gs, int width, int height, int depth, bool green_6bit,
                      const core::Options& options) {
  set_pixel_format(gs.format, width, height, depth, green_6bit, options, depth == 16);
  std::size_t load_size = static_cast<std::size_t>(width) * height * (depth / 8);
  try {
    gs.load_area.assign(load_size, 0);
  } catch (const std::bad_alloc&) {
    core::fatal_error("Fatal: out of memory allocating LoadArea\n");
  }
  gs.bw_width = kBwScreensWide * width;
  gs.bw_height = kBwScreensHigh * height;
  try {
    gs.bw_work_area.assign(static_cast<std::size_t>(gs.bw_width / 8) * gs.bw_height, 0);
  } catch (const std::bad_alloc&) {
    core::fatal_error("Fatal: out of memory allocating BWWorkArea\n");
  }
}

const std::uint8_t* inverse_palette(GraphicsState& gs) {
  if (gs.inverse_palette.empty() || std::memcmp(gs.inverse_palette_source, gs.palette, kPaletteBytes) != 0) {
    gs.inverse_palette.assign(32768, 0);
    std::memcpy(gs.inverse_palette_source, gs.palette, kPaletteBytes);
    for (int c = 0; c < 32768; ++c) {
      int cr = ((c >> 10) & 31) * 255 / 31, cg = ((c >> 5) & 31) * 255 / 31, cb = (c & 31) * 255 / 31;
      int best = 0, best_d = 1 << 30;
      for (int i = 0; i < 256 && best_d; ++i) {
        int dr = cr - gs.palette[3 * i], dg = cg - gs.palette[3 * i + 1], db = cb - gs.palette[3 * i + 2];
        int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        if (d < best_d) best_d = d, best = i;
      }
      gs.inverse_palette[c] = static_cast<std::uint8_t>(best);
    }
  }
  return gs.inverse_palette.data();
}

}  // namespace vexa::graphics
