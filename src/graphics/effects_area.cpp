// The area effects of the compositor's draw kinds: checkerboard shade, black fill, 8-bit grey
// shade and the darkened box, each clipped to the destination like the blits.
#include <algorithm>
#include <cstring>

#include "graphics/effects.h"

namespace vexa::graphics {
namespace {

// A rectangle already cut to the destination. Its width or height can be zero or negative when the
// two do not overlap, so empty() has to be tested before the rectangle is used.
struct Clipped {
  int x, y, w, h;
  bool empty() const { return w < 1 || h < 1; }
};

// Cutting the left or top edge shortens the size by the same amount: x = -3 with w = 10 becomes x
// = 0 with w = 7. This must come before the right and bottom tests, which rely on the corrected
// origin.
Clipped clip(const Surface& dst, int x, int y, int w, int h) {
  if (x < 0) { w += x; x = 0; }
  if (y < 0) { h += y; y = 0; }
  if (x + w > dst.clip_w) w = dst.clip_w - x;
  if (y + h > dst.clip_h) h = dst.clip_h - y;
  return {x, y, w, h};
}

std::uint8_t* at(const Surface& dst, int x, int y, int bpp) {
  return dst.pixels + static_cast<std::ptrdiff_t>(y) * dst.pitch + static_cast<std::ptrdiff_t>(x) * bpp;
}

}  // namespace

void checkerboard(const PixelFormat& f, const Surface& dst, int x, int y, int w, int h, int colour, int phase) {
  if (!dst.pixels) return;
  Clipped c = clip(dst, x, y, w, h);
  if (c.empty()) return;
  const int bpp = f.bytes_per_pixel;
  // Above 8 bits the parameter only selects between two fixed values; in 8-bit mode it is written
  // as the index itself.
  const std::uint16_t v16 = colour == 1 ? 0xDEFB : 1;
  const std::uint32_t v32 = colour == 1 ? 0xDEDEDEu : 1u;
  for (int row = c.y; row < c.y + c.h; ++row) {
    // The pattern is fixed to the destination (and the phase), so pieces drawn apart still match.
    int first = c.x + (((c.x + row + phase) & 1) ? 0 : 1);
    // Each row starts on its first odd cell and then steps by two. With c.x = 4, row = 2 and phase
    // = 0 the sum is 6, so the row starts at column 5.
    std::uint8_t* p = at(dst, first, row, bpp);
    for (int col = first; col < c.x + c.w; col += 2, p += 2 * bpp) {
      if (bpp == 1) *p = static_cast<std::uint8_t>(colour);
      else if (bpp == 2) std::memcpy(p, &v16, 2);
      else std::memcpy(p, &v32, 4);
    }
  }
}

void fill_rect(const PixelFormat& f, const Surface& dst, int x, int y, int w, int h, std::uint8_t value) {
  if (!dst.pixels) return;
  Clipped c = clip(dst, x, y, w, h);
  if (c.empty()) return;
  // The value is repeated in every byte, not every pixel: 0x12 gives 0x1212 in 16-bit mode. Zero
  // is black there and in 32-bit mode.
  for (int row = c.y; row < c.y + c.h; ++row)
    std::memset(at(dst, c.x, row, f.bytes_per_pixel), value, static_cast<std::size_t>(c.w) * f.bytes_per_pixel);
}

void build_grey_remap(std::uint8_t remap[256], const std::uint8_t* palette, int strength) {
  for (int i = 0; i < 256; ++i) {
    // The weights add up to 100, so white gives 25500 / 4 = 6375. At strength 60 that is 3825 /
    // 204 = 18, ramp entry 13, index 17; black stays at entry 31, index 32.
    int lum = (30 * palette[3 * i] + 59 * palette[3 * i + 1] + 11 * palette[3 * i + 2]) / 4;
    // A strength above 100 or below 0 would step off the ramp; keep it on the ends.
    int k = std::clamp(31 - (lum * strength / 100) / 204, 0, kGreyRampSize - 1);
    remap[i] = kGreyRamp[k];
  }
}

void grey_shade_8(const Surface& dst, int x, int y, int w, int h, int strength, const std::uint8_t* palette) {
  if (!dst.pixels || !palette) return;
  Clipped c = clip(dst, x, y, w, h);
  if (c.empty()) return;
  std::uint8_t remap[256];
  build_grey_remap(remap, palette, strength);
  for (int row = c.y; row < c.y + c.h; ++row) {
    std::uint8_t* p = at(dst, c.x, row, 1);
    // The remap works in place, so a pixel covered by two calls is shaded twice.
    for (int i = 0; i < c.w; ++i) p[i] = remap[p[i]];
  }
}

void darken_box(const PixelFormat& f, const Surface& dst, int x, int y, int w, int h, int percent) {
  if (!dst.pixels || f.bytes_per_pixel < 2) return;
  Clipped c = clip(dst, x, y, w, h);
  if (c.empty()) return;
  const int keep = 100 - std::clamp(percent, 0, 100);
  if (f.bytes_per_pixel == 4) {
    std::uint8_t table[256];
    // One table serves all three channels: at 25 percent keep is 75, and a value of 200 becomes
    // 150.
    for (int v = 0; v < 256; ++v) table[v] = static_cast<std::uint8_t>(v * keep / 100);
    for (int row = c.y; row < c.y + c.h; ++row) {
      std::uint8_t* p = at(dst, c.x, row, 4);
      for (int i = 0; i < c.w; ++i, p += 4) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        if (is_key32(f, v)) continue;
        p[0] = table[p[0]];
        p[1] = table[p[1]];
        p[2] = table[p[2]];
        p[3] = 0;
      }
    }
    return;
  }
  // 16 bits: scale the 5- or 6-bit channel values where they stand.
  const int green_bits = f.green_6bit ? 6 : 5;
  // Red starts at bit 11 in 5-6-5 and at bit 10 in 5-5-5; green starts at bit 5 in both.
  const int red_shift = f.green_6bit ? 11 : 10;
  const std::uint32_t green_mask = (1u << green_bits) - 1;
  for (int row = c.y; row < c.y + c.h; ++row) {
    std::uint8_t* p = at(dst, c.x, row, 2);
    for (int i = 0; i < c.w; ++i, p += 2) {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      if (is_key16(f, v)) continue;
      std::uint32_t r = (v >> red_shift) & 31, g = (v >> 5) & green_mask, b = v & 31;
      r = r * keep / 100;
      g = g * keep / 100;
      b = b * keep / 100;
      v = static_cast<std::uint16_t>((r << red_shift) | (g << 5) | b);
      std::memcpy(p, &v, 2);
    }
  }
}

}  // namespace vexa::graphics
