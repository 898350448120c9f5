// One-bit overlay drawing: lines (byte masks for horizontal runs, Bresenham otherwise),
// text from the built-in font, and the expansion of set bits onto the WorkArea.
#include "graphics/bw_overlay.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/graphics_state.h"

namespace vexa::graphics {

namespace {

// Sets bits in one-bit bitmaps for lines, diamonds and text, then paints those bits as coloured
// pixels on a screen-depth buffer. Drawing only ORs or fills bits in, so shapes pile up until
// bw_clear zeroes them. The drawing functions report the rows they touch through bw_mark_rows, and
// bw_clear relies on that record. Drawing into the BWWorkArea without passing gs.bw_drawn can
// therefore leave bits behind after a clear.
inline void set_bit(std::uint8_t* bm, int stride, int x, int y) {
  bm[static_cast<std::ptrdiff_t>(y) * stride + (x >> 3)] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
}

}  // namespace

void bw_mark_rows(BwRows* rows, int first, int end) {
  if (!rows || end <= first) return;
  // An empty range is replaced, not widened: joining {0, 0} with rows 5 to 10 would wrongly give 0
  // to 10.
  if (rows->end <= rows->first) {
    *rows = {first, end};
    return;
  }
  rows->first = std::min(rows->first, first);
  rows->end = std::max(rows->end, end);
}

void bw_line(std::uint8_t* bm, int width, int height, int x0, int y0, int x1, int y1, BwRows* drawn) {
  if (!bm || width < 8 || height < 1) return;
  // Each coordinate is clamped by itself, so a line that leaves the bitmap changes slope, and one
  // wholly outside is drawn along the edge.
  auto cx = [&](int v) { return std::clamp(v, 0, width - 1); };
  auto cy = [&](int v) { return std::clamp(v, 0, height - 1); };
  x0 = cx(x0), x1 = cx(x1), y0 = cy(y0), y1 = cy(y1);
  bw_mark_rows(drawn, std::min(y0, y1), std::max(y0, y1) + 1);
  const int stride = width / 8;
  if (y0 == y1) {
    if (x0 > x1) std::swap(x0, x1);
    std::uint8_t* row = bm + static_cast<std::ptrdiff_t>(y0) * stride;
    int b0 = x0 >> 3, b1 = x1 >> 3;
    // The masks keep the bits from x0 rightwards and up to x1 inclusive. For x0 = 3 and x1 = 12
    // they are 0x1F in byte 0 and 0xF8 in byte 1.
    std::uint8_t first = static_cast<std::uint8_t>(0xFF >> (x0 & 7));
    std::uint8_t last = static_cast<std::uint8_t>(0xFF << (7 - (x1 & 7)));
    // Within one byte both limits apply at once: x0 = 2 and x1 = 5 give 0x3F & 0xFC = 0x3C.
    if (b0 == b1) {
      row[b0] |= first & last;
    } else {
      row[b0] |= first;
      for (int b = b0 + 1; b < b1; ++b) row[b] = 0xFF;
      row[b1] |= last;
    }
    return;
  }
  if (x0 == x1) {
    if (y0 > y1) std::swap(y0, y1);
    for (int y = y0; y < y1; ++y) set_bit(bm, stride, x0, y);
    return;
  }
  // Both ends are swapped together, so x only ever grows and sy alone carries the vertical
  // direction.
  if (x0 > x1) std::swap(x0, x1), std::swap(y0, y1);
  int dx = x1 - x0, dy = std::abs(y1 - y0), sy = y1 > y0 ? 1 : -1;
  int x = x0, y = y0;
  if (dx >= dy) {
    // Starting at half the longer side centres the steps. With dx = 4 and dy = 2 the loop sets
    // (0,0), (1,0), (2,1) and (3,1), relative to the start.
    int err = dx / 2;
    for (int i = 0; i < dx; ++i) {
      set_bit(bm, stride, x, y);
      ++x;
      err -= dy;
      if (err < 0) y += sy, err += dx;
    }
  } else {
    int err = dy / 2;
    for (int i = 0; i < dy; ++i) {
      set_bit(bm, stride, x, y);
      y += sy;
      err -= dx;
      if (err < 0) ++x, err += dy;
    }
  }
  // Both loops stop one step short, so the end point is set here.
  set_bit(bm, stride, x1, y1);
}

// Corners are clamped separately by bw_line, so a diamond over the edge is flattened against it,
// not cut off. A radius of 0 sets a single bit.
void bw_diamond(std::uint8_t* bm, int width, int height, int cx, int cy, int r, BwRows* drawn) {
  bw_line(bm, width, height, cx - r, cy, cx, cy - r, drawn);
  bw_line(bm, width, height, cx, cy - r, cx + r, cy, drawn);
  bw_line(bm, width, height, cx + r, cy, cx, cy + r, drawn);
  bw_line(bm, width, height, cx, cy + r, cx - r, cy, drawn);
}

void bw_text(std::uint8_t* bm, int x, int y, const char* text, int width, int height, BwRows* drawn) {
  if (!bm || !text || width < 8) return;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // Text that does not fit in height is dropped whole, before any row is marked.
  if (y + kBwGlyphHeight > height) return;
  bw_mark_rows(drawn, y, y + kBwGlyphHeight);
  // The shift holds for the whole string because each glyph is exactly one byte wide.
  const int stride = width / 8, shift = x & 7;
  for (const char* c = text; *c; ++c, x += kBwGlyphWidth) {
    int col = x >> 3;
    if (col >= stride) break;
    // Without the unsigned cast, characters above 127 could index before the glyphs where char is
    // signed.
    const std::uint8_t* glyph = kBwFont + kBwFontHeader + kBwGlyphHeight * static_cast<unsigned char>(*c);
    for (int r = 0; r < kBwGlyphHeight && y + r < height; ++r) {
      std::uint8_t* row = bm + static_cast<std::ptrdiff_t>(y + r) * stride;
      row[col] |= static_cast<std::uint8_t>(glyph[r] >> shift);
      // At shift 5 the first byte takes the glyph's left 3 bits and the next byte the other 5. The
      // stride test keeps the right edge from spilling into the next row.
      if (shift && col + 1 < stride) row[col + 1] |= static_cast<std::uint8_t>(glyph[r] << (8 - shift));
    }
  }
}

void bw_expand(const GraphicsState& gs, std::uint8_t* dst, int pitch, int x, int y, int clip_width, int clip_height,
               const std::uint8_t* bm, int sx, int sy, int bw, int bh, int w, int h, std::uint32_t colour) {
  if (!dst || !bm || bw < 8) return;
  // Clip to the bitmap, then to the destination.
  if (sx < 0) x -= sx, w += sx, sx = 0;
  if (sy < 0) y -= sy, h += sy, sy = 0;
  if (sx + w > bw) w = bw - sx;
  if (sy + h > bh) h = bh - sy;
  // Cutting the left of the destination moves the source along: x = -5, sx = 0, w = 20 becomes x =
  // 0, sx = 5, w = 15.
  if (x < 0) sx -= x, w += x, x = 0;
  if (y < 0) sy -= y, h += y, y = 0;
  if (x + w > clip_width) w = clip_width - x;
  if (y + h > clip_height) h = clip_height - y;
  if (w < 1 || h < 1) return;
  const int depth = gs.format.depth, stride = bw / 8;
  std::uint32_t value = colour;
  if (colour == kOverlayDefault) value = depth == 16 ? kOverlayGrey16 : depth == 32 ? kOverlayGrey32 : 1;
  for (int r = 0; r < h; ++r) {
    const std::uint8_t* src = bm + static_cast<std::ptrdiff_t>(sy + r) * stride;
    std::uint8_t* d = dst + static_cast<std::ptrdiff_t>(y + r) * pitch;
    for (int j = 0; j < w;) {
      int bit = sx + j;
      std::uint8_t byte = src[bit >> 3];
      // Skipping is allowed only from a byte's first bit; from the middle, a step of 8 would pass
      // over bits of the next byte unread.
      if (byte == 0 && (bit & 7) == 0 && j + 8 <= w) {
        j += 8;  // a clear byte: nothing to write
        continue;
      }
      if (byte & (0x80 >> (bit & 7))) {
        int px = x + j;
        if (depth == 8) d[px] = static_cast<std::uint8_t>(value);
        else if (depth == 16) {
          std::uint16_t v = static_cast<std::uint16_t>(value);
          std::memcpy(d + 2 * px, &v, 2);
        } else {
          std::memcpy(d + 4 * px, &value, 4);
        }
      }
      ++j;
    }
  }
}

void bw_clear(GraphicsState& gs) {
  // A width below 8 gives a stride of 0, which the next line tests before dividing.
  const std::size_t stride = static_cast<std::size_t>(std::max(gs.bw_width / 8, 0));
  const std::size_t rows = stride ? gs.bw_work_area.size() / stride : 0;
  std::size_t first = 0, end = rows;
  if (!gs.reference_blitters) {
    // The recorded rows are limited to those the buffer really has, so the memset stays inside it
    // even if the record reaches further.
    first = std::min(static_cast<std::size_t>(std::max(gs.bw_drawn.first, 0)), rows);
    end = std::clamp(static_cast<std::size_t>(std::max(gs.bw_drawn.end, 0)), first, rows);
  }
  if (end > first) std::memset(gs.bw_work_area.data() + first * stride, 0, (end - first) * stride);
  gs.bw_drawn = {};
}

}  // namespace vexa::graphics
