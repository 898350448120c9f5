// Rain: a table of falling drops drawn as short slanted streaks that brighten what lies below.
// The pixels under each streak are saved so the next frame can put them back first.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/effects.h"

namespace vexa::graphics {
namespace {

// Steps from a drop's x and y. dx falls as dy grows, so the streak leans along the drop's own
// path, down and to the left.
struct Offset {
  int dx, dy;
};
// dy does not decrease within a table or from one group to the next. draw_drop relies on this when
// it leaves at the first row beyond the area.
constexpr Offset kGroup1[9] = {{0, 0}, {0, 1}, {-1, 2}, {-1, 3}, {-2, 4}, {-1, 4}, {-2, 5}, {-1, 5}, {-2, 6}};
constexpr Offset kGroup2_16[5] = {{-3, 7}, {-3, 8}, {-4, 9}, {-4, 10}, {-5, 11}};
constexpr Offset kGroup3_16[4] = {{-4, 11}, {-5, 12}, {-4, 12}, {-5, 13}};
constexpr Offset kGroup2_32[5] = {{-3, 8}, {-3, 9}, {-4, 10}, {-4, 11}, {-5, 12}};
constexpr Offset kGroup3_32[4] = {{-4, 12}, {-5, 13}, {-4, 13}, {-5, 14}};
constexpr std::uint8_t kRainBase[3] = {0xB3, 0xA8, 0x4D};

void new_drop(RainState& rain, RainDrop& d, int w, int h) {
  d.x = core::random_below(rain.random, w);
  d.y = core::random_below(rain.random, h);
  d.speed = 8 + core::random_below(rain.random, 4);
  d.length = core::random_below(rain.random, 3);
  d.saved_count = 0;
}

void restart_drop(RainState& rain, RainDrop& d, int w) {
  d.y = core::random_below(rain.random, 10);
  d.x = core::random_below(rain.random, w);
  d.length = core::random_below(rain.random, 3);
  d.speed = 8 + core::random_below(rain.random, 6);
}

// Adds or removes drops toward the target count and moves every drop one frame.
void update_drops(RainState& rain, int w, int h) {
  const int target = std::min(rain.intensity * kRainDropsPerLevel, kMaxRainDrops);
  const bool adjust = static_cast<long long>(w) * h >= target;
  // The step is a percentage of the remaining gap, so the change slows near the target. With 200
  // drops to add and a rate of 10 the step is 20, and with 100 left it is 10. The floor of 1 keeps
  // the count moving even at rate 0.
  int step = std::max(1, std::abs(target - rain.count) * rain.rate / 100);
  if (adjust && rain.count < target) {
    int add = std::min(step, target - rain.count);
    for (int i = 0; i < add; ++i) new_drop(rain, rain.drops[rain.count++], w, h);
  }
  // Drops are taken away only as they fall past the bottom, so none vanishes in mid-air.
  int removable = adjust && rain.count > target ? step : 0;
  for (int i = 0; i < rain.count;) {
    RainDrop& d = rain.drops[i];
    if (d.speed == 0) new_drop(rain, d, w, h);
    d.y += d.speed;
    // Sideways travel is about two fifths of the fall: speed 8 gives 80 / 25 = 3 columns. A drop
    // leaving on the left comes back at the right.
    d.x -= d.speed * 10 / 25;
    if (d.x < 0) d.x += w;
    if (d.y >= h) {
      if (removable > 0 && rain.count > target) {
        --removable;
        d = rain.drops[--rain.count];  // the last drop takes this slot and is moved in turn
        continue;
      }
      restart_drop(rain, d, w);
    }
    ++i;
  }
}

void draw_drop(const PixelFormat& f, const Surface& dst, RainDrop& d, int ax, int ay, int w, int h,
               const int colour[3], int ox, int oy) {
  const bool wide = f.bytes_per_pixel == 4;
  const Offset* groups[3] = {kGroup1, wide ? kGroup2_32 : kGroup2_16, wide ? kGroup3_32 : kGroup3_16};
  const int sizes[3] = {9, 5, 4};
  // Lengths 0, 1 and 2 give streaks of 9, 14 and 18 pixels.
  const int group_count = 1 + std::clamp(d.length, 0, 2);
  d.saved_count = 0;
  for (int g = 0; g < group_count; ++g) {
    for (int k = 0; k < sizes[g]; ++k) {
      int col = d.x + groups[g][k].dx, row = d.y + groups[g][k].dy;
      if (row >= h) {  // at or beyond the end of the area
        if (wide) return;
        continue;
      }
      if (col < 0 || col >= w || row < 0) continue;
      int px = ax + col, py = ay + row;
      if (px < 0 || py < 0 || px >= dst.clip_w || py >= dst.clip_h) continue;
      // The clip test comes before the origin shift, so the wrapped position stays on the surface.
      px = (px + ox) % dst.clip_w;
      py = (py + oy) % dst.clip_h;
      std::uint8_t* p = dst.pixels + static_cast<std::ptrdiff_t>(py) * dst.pitch +
                        static_cast<std::ptrdiff_t>(px) * f.bytes_per_pixel;
      std::uint32_t v = 0;
      std::memcpy(&v, p, f.bytes_per_pixel);
      // The wrapped position is stored, so restore_drops needs no origin. The old value has to be
      // taken before the pixel is brightened.
      d.saved_x[d.saved_count] = px;
      d.saved_y[d.saved_count] = py;
      d.saved[d.saved_count] = v;
      ++d.saved_count;
      if (wide) {
        for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::min(255, p[c] + colour[c]));
      } else {
        std::uint32_t e = f.expand16[v & 0xFFFF];
        int r = static_cast<int>(e & 0xFF) + colour[0];
        int gr = static_cast<int>((e >> 8) & 0xFF) + colour[1];
        int b = static_cast<int>((e >> 16) & 0xFF) + colour[2];
        // A 16-bit pixel is left unchanged when one channel would pass 255, whereas the 32-bit
        // path clamps each channel by itself.
        if (r > 255 || gr > 255 || b > 255) continue;
        std::uint16_t out = pack16(f, r, gr, b);
        std::memcpy(p, &out, 2);
      }
    }
  }
}

void restore_drops(const PixelFormat& f, RainState& rain, const Surface& dst) {
  // Streaks may overlap, so undoing runs in reverse of drawing. If the first drop turns 100 into
  // 117 and the second saves 117, going backwards ends at 100, while going forwards would leave
  // 117.
  for (int i = rain.count - 1; i >= 0; --i) {
    RainDrop& d = rain.drops[i];
    for (int k = d.saved_count - 1; k >= 0; --k) {
      if (d.saved_x[k] >= dst.clip_w || d.saved_y[k] >= dst.clip_h) continue;
      std::uint8_t* p = dst.pixels + static_cast<std::ptrdiff_t>(d.saved_y[k]) * dst.pitch +
                        static_cast<std::ptrdiff_t>(d.saved_x[k]) * f.bytes_per_pixel;
      std::memcpy(p, &d.saved[k], f.bytes_per_pixel);
    }
    d.saved_count = 0;
  }
  rain.drawn = false;
}

}  // namespace

void set_rain(RainState& rain, int intensity, int rate) {
  rain.intensity = std::clamp(intensity, 0, 100);
  rain.rate = std::clamp(rate, 0, 100);
}

// Integer division comes first: 0xB3 is 179, which becomes 17, and level 50 then makes it 8. At
// level 100 nothing is added.
void rain_colour(int level, int out[3]) {
  level = std::clamp(level, 0, 100);
  for (int c = 0; c < 3; ++c) out[c] = kRainBase[c] * 10 / 100 * (100 - level) / 100;
}

// A frame takes two calls: one with restore_only to put back the old pixels, then one that moves
// and draws the drops. The result is 1 only when the drawing step was reached.
int rain(const PixelFormat& f, RainState& rain, const Surface& dst, int x, int y, int w, int h, bool restore_only,
         int level, int origin_x, int origin_y) {
  if (!dst.pixels || (f.bytes_per_pixel != 2 && f.bytes_per_pixel != 4)) return 0;
  if (f.bytes_per_pixel == 2 && f.expand16.size() != static_cast<std::size_t>(kExpand16Entries)) return 0;
  if (restore_only) {
    if (rain.drawn) restore_drops(f, rain, dst);
    return 0;
  }
  // Pixels saved by a frame that was not restored (a full redraw) are stale: forget them.
  rain.drawn = false;
  if (w <= 0 || h <= 0) return 0;
  update_drops(rain, w, h);
  int colour[3];
  rain_colour(level, colour);
  // The second modulo brings negative origins into range: -5 on a width of 640 becomes 635.
  const int ox = dst.clip_w > 0 ? ((origin_x % dst.clip_w) + dst.clip_w) % dst.clip_w : 0;
  const int oy = dst.clip_h > 0 ? ((origin_y % dst.clip_h) + dst.clip_h) % dst.clip_h : 0;
  for (int i = 0; i < rain.count; ++i) draw_drop(f, dst, rain.drops[i], x, y, w, h, colour, ox, oy);
  rain.drawn = true;
  return 1;
}

}  // namespace vexa::graphics
