// Screen geometry, the 16-bit layouts, colour keys, shadow ranges and the expansion table,
// plus the row conversions from 8-bit pictures into the screen depth.
#pragma once

#include <cstdint>
#include <vector>

#include "core/options.h"

namespace vexa::graphics {

constexpr int kPaletteBytes = 768;   // 256 x R, G, B
constexpr int kExpand16Entries = 65536;
constexpr std::uint8_t kFourthByte = 100;  // fourth byte of 32-bit pixels made from 8 or 24 bits

// The screen's pixel format. Rebuilt by set_pixel_format whenever the display mode is set.
struct PixelFormat {
  int width = 640, height = 480, depth = 8, bytes_per_pixel = 1;
  bool green_6bit = false;  // 16-bit layout: 5-6-5 when set, else 5-5-5
  std::uint8_t key8 = 0;    // palette index
  std::uint16_t key16 = 0;  // packed in the layout above
  std::uint32_t key24 = 0;  // a | b << 8 | c << 16
  // Shadow bounds per component 0, 1, 2: as configured (32-bit and palette tests) and with the
  // bits that 16-bit pixels cannot hold cleared (16-bit tests).
  int shadow_min[3] = {0, 0, 0}, shadow_max[3] = {0, 0, 0};
  int shadow16_min[3] = {0, 0, 0}, shadow16_max[3] = {0, 0, 0};
  // 16-bit value -> R8 | G8 << 8 | B8 << 16 (bytes R8, G8, B8, 0).
  std::vector<std::uint32_t> expand16;
};

inline std::uint16_t pack16(bool green_6bit, int r, int g, int b) {
  return green_6bit ? static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                    : static_cast<std::uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}
inline std::uint16_t pack16(const PixelFormat& f, int r, int g, int b) { return pack16(f.green_6bit, r, g, b); }

// Fills every field from the mode, the layout and the transparency/shadow options.
void set_pixel_format(PixelFormat& format, int width, int height, int depth, bool green_6bit,
                      const core::Options& options);
// Logs the masked 16-bit shadow bounds ("rmin=%d, rmax=%d\n" ...) at level 0, as the start-up
// does once the keys are packed for the display's layout.
void log_shadow_bounds(const PixelFormat& format);
void build_expand16(PixelFormat& format);

// Transparency and shadow tests of one pixel.
inline bool is_key16(const PixelFormat& f, std::uint16_t v) { return v == f.key16; }
inline bool is_key32(const PixelFormat& f, std::uint32_t v) { return (v & 0xFFFFFFu) == f.key24; }
inline bool in_shadow_range(const PixelFormat& f, std::uint32_t word) {
  int c0 = word & 0xFF, c1 = (word >> 8) & 0xFF, c2 = (word >> 16) & 0xFF;
  return c0 >= f.shadow_min[0] && c0 <= f.shadow_max[0] && c1 >= f.shadow_min[1] && c1 <= f.shadow_max[1] &&
         c2 >= f.shadow_min[2] && c2 <= f.shadow_max[2];
}
inline bool in_shadow_range16(const PixelFormat& f, std::uint16_t v) {
  std::uint32_t e = f.expand16[v];
  int c0 = e & 0xFF, c1 = (e >> 8) & 0xFF, c2 = (e >> 16) & 0xFF;
  return c0 >= f.shadow16_min[0] && c0 <= f.shadow16_max[0] && c1 >= f.shadow16_min[1] &&
         c1 <= f.shadow16_max[1] && c2 >= f.shadow16_min[2] && c2 <= f.shadow16_max[2];
}
// A current-palette entry as the word R | G << 8 | B << 16.
inline std::uint32_t palette_word(const std::uint8_t* palette, int index) {
  return palette[3 * index] | (palette[3 * index + 1] << 8) | (palette[3 * index + 2] << 16);
}

void convert_row_8_to_16(const PixelFormat& format, std::uint16_t* dst, const std::uint8_t* src, int count,
                         const std::uint8_t* palette);
void convert_row_8_to_32(std::uint8_t* dst, const std::uint8_t* src, int count, const std::uint8_t* palette);

}  // namespace vexa::graphics
