// Pixel helpers shared by the fast blitters and their reference twins (internal header).
#pragma once

#include <cstdint>
#include <cstring>

#include "graphics/graphics_state.h"

namespace vexa::graphics::detail {

// Going through memcpy lets p have any alignment; the bytes are taken in the machine's order.
inline std::uint16_t load16(const std::uint8_t* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline std::uint32_t load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void store16(std::uint8_t* p, std::uint16_t v) { std::memcpy(p, &v, 2); }
inline void store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// A per-picture palette entry (B, G, R, 0) as a 32-bit pixel and as a 16-bit pixel.
inline std::uint32_t entry32(const std::uint8_t* pal, int i) { return load32(pal + 4 * i); }
inline std::uint16_t entry16(const PixelFormat& f, const std::uint8_t* pal, int i) {
  return pack16(f, pal[4 * i + 2], pal[4 * i + 1], pal[4 * i]);
}

// At -1000 the factor is 11, so a channel of 24 already saturates. A non-zero level never becomes
// 0 here, so testing the level before or after gives the same answer.
inline int clamp_level(int level) { return level > 100 ? 100 : level < -1000 ? -1000 : level; }
// Turns a strength in percent into the share that remains, in ten-thousandths: 0 gives 10000, 40
// gives 6000, 100 gives 0.
inline int shadow_factor(int s) { return 10000 - 100 * (s < 0 ? 0 : s > 100 ? 100 : s); }

// With k = 6000 a channel of 200 becomes 120; the top byte is kept.
inline std::uint32_t darken32(std::uint32_t d, int k) {
  std::uint32_t b = (d & 0xFF) * k / 10000, g = ((d >> 8) & 0xFF) * k / 10000, r = ((d >> 16) & 0xFF) * k / 10000;
  return (d & 0xFF000000u) | (r << 16) | (g << 8) | b;
}
// expand16 holds red in the low byte, the reverse of a 32-bit pixel, where blue is lowest.
inline std::uint16_t darken16(const PixelFormat& f, std::uint16_t d, int k) {
  std::uint32_t e = f.expand16[d];
  int r = (e & 0xFF) * k / 10000, g = ((e >> 8) & 0xFF) * k / 10000, b = ((e >> 16) & 0xFF) * k / 10000;
  return pack16(f, r, g, b);
}
// t must already be prepared for the wanted level.
inline std::uint32_t through32(const std::uint8_t* t, std::uint32_t v) {
  return (v & 0xFF000000u) | (t[(v >> 16) & 0xFF] << 16) | (t[(v >> 8) & 0xFF] << 8) | t[v & 0xFF];
}
inline std::uint16_t through16(const PixelFormat& f, const std::uint8_t* t, std::uint16_t v) {
  std::uint32_t e = f.expand16[v];
  return pack16(f, t[e & 0xFF], t[(e >> 8) & 0xFF], t[(e >> 16) & 0xFF]);
}

}  // namespace vexa::graphics::detail
