// One-bit bitmaps (most significant bit leftmost, rows of width / 8 bytes): lines, diamonds,
// text in the built-in 8 x 16 font, and expansion of set bits onto a screen-depth buffer.
#pragma once

#include <cstdint>

namespace vexa::graphics {

struct GraphicsState;

constexpr int kBwGlyphWidth = 8;
constexpr int kBwGlyphHeight = 16;
constexpr int kBwFontHeader = 4;
constexpr int kBwFontSize = kBwFontHeader + 256 * kBwGlyphHeight;
extern const std::uint8_t kBwFont[kBwFontSize];

// The overlay colour 1 stands for the default light grey of the screen depth.
constexpr std::uint32_t kOverlayDefault = 1;
constexpr std::uint16_t kOverlayGrey16 = 0xDEFB;
constexpr std::uint32_t kOverlayGrey32 = 0xDEDEDE;

// Rows [first, end) of a bitmap that drawing may have set since it was last cleared. The
// drawing functions given one widen it, so that clearing touches only those rows.
struct BwRows {
  int first = 0, end = 0;
};
void bw_mark_rows(BwRows* rows, int first, int end);

// Coordinates are clamped into the bitmap first. `drawn`, when given, gains the rows drawn.
void bw_line(std::uint8_t* bitmap, int width, int height, int x0, int y0, int x1, int y1, BwRows* drawn = nullptr);
void bw_diamond(std::uint8_t* bitmap, int width, int height, int cx, int cy, int r, BwRows* drawn = nullptr);
void bw_text(std::uint8_t* bitmap, int x, int y, const char* text, int width, int height, BwRows* drawn = nullptr);
// Writes colour into every destination pixel whose bit is set in the clipped rectangle
// (source_x, source_y, w, h) of the bitmap, placed at (x, y).
void bw_expand(const GraphicsState& gs, std::uint8_t* dst, int pitch, int x, int y, int clip_width, int clip_height,
               const std::uint8_t* bitmap, int source_x, int source_y, int bitmap_width, int bitmap_height, int w,
               int h, std::uint32_t colour);
// Clears the rows of the BWWorkArea drawn since the last clear (the compositor does it at the
// end of every frame); with the reference blitters, the whole of it.
void bw_clear(GraphicsState& gs);

}  // namespace vexa::graphics
