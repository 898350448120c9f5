// Display-mode set-up of the shared buffers and the inverse palette used by 8-bit modes.
#include "graphics/graphics_state.h"

#include <cstring>
#include <new>

#include "core/log.h"

namespace vexa::graphics {

// Rebuilds the screen-sized buffers for a display mode and, separately, keeps a table from 15-bit
// colours to the nearest palette index. Both old areas are released before either new one is
// allocated, which keeps peak memory down, and a failure empties both. inverse_palette compares
// the current palette with the copy it last built from, so callers need not report palette
// changes.
bool set_display_mode(GraphicsState& gs, int width, int height, int depth, bool green_6bit,
                      const core::Options& options) {
  set_pixel_format(gs.format, width, height, depth, green_6bit, options);
  std::size_t load_size = static_cast<std::size_t>(width) * height * (depth / 8);
  gs.bw_width = kBwScreensWide * width;
  gs.bw_height = kBwScreensHigh * height;
  gs.bw_drawn = {};
  const char* failed = "LoadArea";
  try {
    std::vector<std::uint8_t>().swap(gs.load_area);  // free the old areas first
    std::vector<std::uint8_t>().swap(gs.bw_work_area);
    gs.load_area.assign(load_size, 0);
    failed = "BWWorkArea";
    gs.bw_work_area.assign(static_cast<std::size_t>(gs.bw_width / 8) * gs.bw_height, 0);
  } catch (const std::bad_alloc&) {
    std::vector<std::uint8_t>().swap(gs.load_area);
    std::vector<std::uint8_t>().swap(gs.bw_work_area);
    core::log_printf(1, "Fatal: out of memory allocating %s\n", failed);
    return false;
  }
  return true;
}

const std::uint8_t* inverse_palette(GraphicsState& gs) {
  if (gs.inverse_palette.empty() || std::memcmp(gs.inverse_palette_source, gs.palette, kPaletteBytes) != 0) {
    gs.inverse_palette.assign(32768, 0);
    std::memcpy(gs.inverse_palette_source, gs.palette, kPaletteBytes);
    for (int c = 0; c < 32768; ++c) {
      // Stretches each 5-bit channel to 0..255, so 31 becomes 255 and 16 becomes 131.
      int cr = ((c >> 10) & 31) * 255 / 31, cg = ((c >> 5) & 31) * 255 / 31, cb = (c & 31) * 255 / 31;
      int best = 0, best_d = 1 << 30;
      for (int i = 0; i < 256 && best_d; ++i) {
        int dr = cr - gs.palette[3 * i], dg = cg - gs.palette[3 * i + 1], db = cb - gs.palette[3 * i + 2];
        int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        // The strict compare keeps the lowest index among equally near colours; an exact match
        // makes best_d 0 and ends the search.
        if (d < best_d) best_d = d, best = i;
      }
      gs.inverse_palette[c] = static_cast<std::uint8_t>(best);
    }
  }
  return gs.inverse_palette.data();
}

}  // namespace vexa::graphics
