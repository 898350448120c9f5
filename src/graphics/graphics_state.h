// GraphicsState: everything the picture readers and blitters share across a run.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/item_list.h"
#include "graphics/bw_overlay.h"
#include "graphics/picture.h"
#include "graphics/pixel_format.h"

namespace vexa::storage {
struct Archives;
}

namespace vexa::graphics {

constexpr int kResourceCapacity = 100;
constexpr int kResourceNameSize = 128;
constexpr int kIntensityEntries = 256;
constexpr int kBwScreensWide = 6;  // the one-bit overlay covers six screens across ...
constexpr int kBwScreensHigh = 4;  // ... and four down

struct ResourceItem : core::ListItem {
  Picture picture;  // owns its pixels, in screen format
  char name[kResourceNameSize];
  std::int32_t used;
};

// Whole-run state. The pixel format, LoadArea and BWWorkArea are rebuilt by set_display_mode
// whenever the display mode is set; the rest lives from start-up to shutdown.
struct GraphicsState {
  storage::Archives* archives = nullptr;  // the file layer every reader goes through
  PixelFormat format;
  std::vector<std::uint8_t> load_area;     // screen width x height x bytes per pixel
  std::vector<std::uint8_t> bw_work_area;  // one-bit overlay, bw_width x bw_height bits
  int bw_width = 0, bw_height = 0;
  // Rows of the overlay drawn since the end of the last frame: draw into it only with the bw_
  // functions given this, so that the end-of-frame clear finds what they set.
  BwRows bw_drawn;
  std::uint8_t palette[kPaletteBytes] = {};  // the current palette (R, G, B)
  int shadow_level = 0;                      // S: percent a shadow darkens what lies below
  std::uint8_t intensity[kIntensityEntries] = {};
  int intensity_level = 0;  // level the intensity table was built for (0: not built)
  bool reference_blitters = false;  // draw with the slow reference twins (for checking a fault)
  core::ItemList resources = {};
  bool resources_ready = false;
  // Nearest-index table over 5-5-5 colours for true-colour pictures shown in 8-bit modes,
  // rebuilt when the current palette differs from the one it was made for.
  std::vector<std::uint8_t> inverse_palette;
  std::uint8_t inverse_palette_source[kPaletteBytes] = {};
};

// Sets the geometry, packs the keys and bounds for the layout, and reallocates (zeroed) the
// LoadArea and the BWWorkArea. Without memory for them it logs "Fatal: out of memory allocating
// LoadArea\n" (or BWWorkArea) at level 1, leaves both empty (every reader then refuses) and
// gives false: the caller ends the start-up.
bool set_display_mode(GraphicsState& gs, int width, int height, int depth, bool green_6bit,
                      const core::Options& options);
inline std::uint8_t* load_area(GraphicsState& gs) { return gs.load_area.data(); }
inline std::size_t load_area_size(const GraphicsState& gs) { return gs.load_area.size(); }

inline int screen_width(const GraphicsState& gs) { return gs.format.width; }
inline int screen_height(const GraphicsState& gs) { return gs.format.height; }
inline int screen_depth(const GraphicsState& gs) { return gs.format.depth; }
inline int screen_bytes_per_pixel(const GraphicsState& gs) { return gs.format.bytes_per_pixel; }

// The nearest-index table for the current palette (rebuilt only when the palette changed);
// readers fetch it once per picture and look colours up with inverse_index.
const std::uint8_t* inverse_palette(GraphicsState& gs);
inline std::uint8_t inverse_index(const std::uint8_t* table, int r, int g, int b) {
  return table[((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)];
}

}  // namespace vexa::graphics
