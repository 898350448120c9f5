// The screen's pixel format: keys and shadow bounds packed for the layout, the expansion table
// and the 8-bit row conversions.
#include "graphics/pixel_format.h"

#include "core/log.h"

namespace vexa::graphics {

// Keeps the values derived from the display mode in step, so that pixel tests and row conversions
// need no layout arithmetic of their own. set_pixel_format packs the key and shadow bounds, then
// rebuilds the 65536-entry expansion table. The table depends on green_6bit, so changing that flag
// alone would leave table, key and bounds stale.
void build_expand16(PixelFormat& f) {
  f.expand16.assign(kExpand16Entries, 0);
  for (std::uint32_t v = 0; v < kExpand16Entries; ++v) {
    std::uint32_t r, g, b = (v << 3) & 0xFF;
    // Components keep their high bits and get zeros below: 0xFFFF gives 248, 252, 248 in 5-6-5. In
    // 5-5-5 the top bit is ignored.
    if (f.green_6bit) {
      r = (v & 0xF800) >> 8;
      g = (v & 0x07E0) >> 3;
    } else {
      r = (v & 0x7C00) >> 7;
      g = (v & 0x03E0) >> 2;
    }
    f.expand16[v] = r | (g << 8) | (b << 16);
  }
}

void set_pixel_format(PixelFormat& f, int width, int height, int depth, bool green_6bit, const core::Options& o) {
  f.width = width;
  f.height = height;
  f.depth = depth;
  f.bytes_per_pixel = depth / 8;
  f.green_6bit = green_6bit;
  const core::Rgb& t = o.transparency;
  // In 8-bit modes the first component of the transparency option serves as a palette index.
  f.key8 = static_cast<std::uint8_t>(t.r);
  f.key24 = static_cast<std::uint32_t>((t.r & 0xFF) | ((t.g & 0xFF) << 8) | ((t.b & 0xFF) << 16));
  f.key16 = pack16(green_6bit, t.r & 0xFF, t.g & 0xFF, t.b & 0xFF);
  const int mins[3] = {o.shadow_min.r, o.shadow_min.g, o.shadow_min.b};
  const int maxs[3] = {o.shadow_max.r, o.shadow_max.g, o.shadow_max.b};
  for (int i = 0; i < 3; ++i) {
    f.shadow_min[i] = mins[i];
    f.shadow_max[i] = maxs[i];
    // Expanded 16-bit pixels have these low bits clear, so the bounds must too: a minimum of 100
    // becomes 96, or a component of 100, stored as 96, would fall outside.
    int mask = (i == 1 && green_6bit) ? ~3 : ~7;
    f.shadow16_min[i] = mins[i] & mask;
    f.shadow16_max[i] = maxs[i] & mask;
  }
  build_expand16(f);
}

void log_shadow_bounds(const PixelFormat& f) {
  core::log_printf(0, "rmin=%d, rmax=%d\n", f.shadow16_min[0], f.shadow16_max[0]);
  core::log_printf(0, "gmin=%d, gmax=%d\n", f.shadow16_min[1], f.shadow16_max[1]);
  core::log_printf(0, "bmin=%d, bmax=%d\n", f.shadow16_min[2], f.shadow16_max[2]);
}

// Uses the same packing as key16, so a palette entry of the key colour stays transparent.
void convert_row_8_to_16(const PixelFormat& f, std::uint16_t* dst, const std::uint8_t* src, int count,
                         const std::uint8_t* pal) {
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* e = pal + 3 * src[i];
    dst[i] = pack16(f, e[0], e[1], e[2]);
  }
}

void convert_row_8_to_32(std::uint8_t* dst, const std::uint8_t* src, int count, const std::uint8_t* pal) {
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* e = pal + 3 * src[i];
    dst[4 * i] = e[2];
    dst[4 * i + 1] = e[1];
    dst[4 * i + 2] = e[0];
    dst[4 * i + 3] = kFourthByte;
  }
}

}  // namespace vexa::graphics
