// The software blitters: transparent (colour key, shadows, darkening level), opaque, the
// anchored nearest-pixel scaled copy and the drawing of zero-run packed 8-bit pictures, in
// 8, 16 and 32 bits. Each has a slow reference twin (blit_reference.cpp) used by the tests.
#pragma once

#include <cstdint>

#include "graphics/picture.h"

namespace vexa::graphics {

struct GraphicsState;

constexpr int kScaleMapSize = 1024;  // largest scaled width and height drawn
constexpr int kScaleUnit = 10000;    // scales in ten-thousandths

// Parameters of the transparent and opaque blits. The destination rectangle is
// 0 <= x < clip_width, 0 <= y < clip_height; x and y may be negative. The source is in the
// screen depth, or 8-bit with a per-picture palette (256 x B, G, R, 0) in 16/32-bit modes.
struct BlitParams {
  std::uint8_t* dst = nullptr;
  int pitch = 0;  // bytes
  int x = 0, y = 0;
  int clip_width = 0, clip_height = 0;
  std::uint8_t* src = nullptr;  // written only by shadow consumption (direct source, S > 0)
  int src_pitch = 0;            // pixels
  int sx = 0, sy = 0, w = 0, h = 0;
  const std::uint8_t* palette = nullptr;
  bool shadow = false;
  int level = 0;  // percent: 100 black, negative brightens
};

struct ScaleParams {
  std::uint8_t* dst = nullptr;
  int pitch = 0;
  int x = 0, y = 0;
  int clip_width = 0;  // the clip height is the screen height
  std::uint8_t* src = nullptr;
  int src_pitch = 0;  // pixels; 0 means w
  int sx = 0, sy = 0, w = 0, h = 0;
  int scale = kScaleUnit;
  bool transparent = false;
  const std::uint8_t* palette = nullptr;
  int anchor_x = 0, anchor_y = 0;
};

void blit_transparent(GraphicsState& gs, const BlitParams& p);
void blit_opaque(GraphicsState& gs, const BlitParams& p);
void blit_scaled(GraphicsState& gs, const ScaleParams& p);
// Draws a kind-1 picture at (x, y); the destination is 8-bit with pitch = clip width.
void blit_packed(GraphicsState& gs, std::uint8_t* dst, int pitch, int x, int y, int clip_width, int clip_height,
                 const Picture& picture);

// Row and column maps of a scaled copy (destination index -> source index), as the scaled
// blit builds them; exposed for tests and the character tool. size = W + 1 entries.
void build_scale_map(int* map, int size, int source_len, int anchor_src, int anchor_dst, int scale, bool rows);

// The slow, obviously-correct twins.
void blit_transparent_reference(GraphicsState& gs, const BlitParams& p);
void blit_opaque_reference(GraphicsState& gs, const BlitParams& p);
void blit_scaled_reference(GraphicsState& gs, const ScaleParams& p);
void blit_packed_reference(GraphicsState& gs, std::uint8_t* dst, int pitch, int x, int y, int clip_width,
                           int clip_height, const Picture& picture);

// Rebuilds the intensity table for level L when it was built for another level.
void prepare_intensity(GraphicsState& gs, int level);

}  // namespace vexa::graphics
