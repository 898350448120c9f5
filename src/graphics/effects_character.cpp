// Treatments of a character's scratch copy before it is blitted: depth fog, the tint taken from
// the screen's tint map, and the screen's lights. Key and shadow pixels are never changed.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "graphics/effects.h"

namespace vexa::graphics {
namespace {

// Channels of a 16-bit pixel as blue, green, red (the memory order of a 32-bit pixel).
inline void unpack16(const PixelFormat& f, std::uint16_t v, int c[3]) {
  // The table is indexed by the raw pixel value and holds red in its low byte, so the order is
  // turned round here. Callers must first check that the table has its full size, as usable()
  // does.
  std::uint32_t e = f.expand16[v];
  c[2] = e & 0xFF;          // R8
  c[1] = (e >> 8) & 0xFF;   // G8
  c[0] = (e >> 16) & 0xFF;  // B8
}
inline std::uint16_t repack16(const PixelFormat& f, const int c[3]) { return pack16(f, c[2], c[1], c[0]); }

// True for pixels an effect must leave alone.
inline bool skip16(const PixelFormat& f, std::uint16_t v) { return is_key16(f, v) || in_shadow_range16(f, v); }
inline bool skip32(const PixelFormat& f, std::uint32_t v) { return is_key32(f, v) || in_shadow_range(f, v); }

// Calls change(c[3]) on the blue/green/red channels of one pixel of the copy unless it is key or shadow.
template <class Change>
inline void change_pixel(const PixelFormat& f, std::uint8_t* p, Change&& change) {
  int c[3];
  if (f.bytes_per_pixel == 4) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if (skip32(f, v)) return;
    c[0] = p[0]; c[1] = p[1]; c[2] = p[2];
    change(c);
    p[0] = static_cast<std::uint8_t>(c[0]);
    p[1] = static_cast<std::uint8_t>(c[1]);
    p[2] = static_cast<std::uint8_t>(c[2]);
  } else {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    if (skip16(f, v)) return;
    unpack16(f, v, c);
    change(c);
    v = repack16(f, c);
    std::memcpy(p, &v, 2);
  }
}

// Accepts only 16-bit and 32-bit copies, and 16-bit ones only once the expansion table is filled,
// since unpack16 reads it without a bounds check.
bool usable(const PixelFormat& f, const std::uint8_t* copy, int w, int h) {
  return copy && w > 0 && h > 0 && (f.bytes_per_pixel == 2 || f.bytes_per_pixel == 4) &&
         (f.bytes_per_pixel == 4 || f.expand16.size() == static_cast<std::size_t>(kExpand16Entries));
}

}  // namespace

// The weight falls linearly between the limits: near 100, far 300 and key 150 give 150 * 10000 /
// 200 = 7500. When the limits are equal or reversed, one of the two early returns catches every
// key, so the division never sees zero.
int fog_weight(int key, int near_limit, int far_limit) {
  if (key <= near_limit) return kFullWeight;
  if (key >= far_limit) return 0;
  return static_cast<int>(static_cast<long long>(far_limit - key) * kFullWeight / (far_limit - near_limit));
}

void fog_blend(const PixelFormat& f, std::uint8_t* copy, int pitch, int w, int h, const Picture& fog, int scene_x,
               int scene_y, int weight) {
  if (weight >= kFullWeight || !usable(f, copy, w, h)) return;
  if (!fog.pixels || fog.depth != f.depth || fog.width <= 0 || fog.height <= 0) return;
  weight = std::max(weight, 0);
  const int bpp = f.bytes_per_pixel;
  // Fog rows are taken as tightly packed, with no padding between them.
  const int fog_pitch = fog.width * bpp;
  for (int i = 0; i < h; ++i) {
    // The copy row is moved into scene coordinates and then into the fog picture's own. Rows and
    // columns the picture does not cover keep their colour.
    int fy = scene_y + i - fog.y;
    if (fy < 0 || fy >= fog.height) continue;
    std::uint8_t* row = copy + static_cast<std::ptrdiff_t>(i) * pitch;
    const std::uint8_t* fog_row = fog.pixels + static_cast<std::ptrdiff_t>(fy) * fog_pitch;
    for (int j = 0; j < w; ++j) {
      int fx = scene_x + j - fog.x;
      if (fx < 0 || fx >= fog.width) continue;
      const std::uint8_t* q = fog_row + static_cast<std::ptrdiff_t>(fx) * bpp;
      int fc[3];
      if (bpp == 4) {
        std::uint32_t v;
        std::memcpy(&v, q, 4);
        // A key pixel in the fog picture means no fog at that spot.
        if (is_key32(f, v)) continue;
        fc[0] = q[0]; fc[1] = q[1]; fc[2] = q[2];
      } else {
        std::uint16_t v;
        std::memcpy(&v, q, 2);
        if (is_key16(f, v)) continue;
        unpack16(f, v, fc);
      }
      // At weight 7500 a channel of 200 over a fog value of 100 becomes (1500000 + 250000) / 10000
      // = 175.
      change_pixel(f, row + static_cast<std::ptrdiff_t>(j) * bpp, [&](int c[3]) {
        for (int k = 0; k < 3; ++k)
          c[k] = std::min(255, (weight * c[k] + (kFullWeight - weight) * fc[k]) / kFullWeight);
      });
    }
  }
}

void tint(const PixelFormat& f, TintTables& t, std::uint8_t* copy, int pitch, int w, int h,
          const std::uint8_t colour[3], int percent) {
  if (f.bytes_per_pixel != 4 || !copy || w <= 0 || h <= 0) return;
  // Clamped before the comparison below, so the stored percentage matches on the next call and the
  // tables are not rebuilt needlessly.
  percent = std::clamp(percent, 0, 100);
  // Each table entry mixes colour and old value: 25 percent of colour 200 with a value of 100
  // gives 125. The tables depend on nothing but colour and percentage, so both must be stored with
  // them.
  if (!t.built || t.percent != percent || std::memcmp(t.colour, colour, 3) != 0) {
    for (int k = 0; k < 3; ++k)
      for (int v = 0; v < 256; ++v)
        t.table[k][v] = static_cast<std::uint8_t>((percent * colour[k] + (100 - percent) * v) / 100);
    std::memcpy(t.colour, colour, 3);
    t.percent = percent;
    t.built = true;
  }
  for (int i = 0; i < h; ++i) {
    std::uint8_t* p = copy + static_cast<std::ptrdiff_t>(i) * pitch;
    for (int j = 0; j < w; ++j, p += 4) {
      std::uint32_t v;
      std::memcpy(&v, p, 4);
      if (skip32(f, v)) continue;
      p[0] = t.table[0][p[0]];
      p[1] = t.table[1][p[1]];
      p[2] = t.table[2][p[2]];
    }
  }
}

bool tint_from_map(const PixelFormat& f, TintTables& t, std::uint8_t* copy, int pitch, int w, int h,
                   const Picture* map, int char_x, int char_y, int percent) {
  if (!map || !map->pixels || map->depth != f.depth || f.bytes_per_pixel < 2) return false;
  // A single map pixel, the one under the character's position, supplies the tint for the whole
  // copy.
  int mx = char_x - map->x, my = char_y - map->y;
  if (mx < 0 || my < 0 || mx >= map->width || my >= map->height) return false;
  const std::uint8_t* q =
      map->pixels + (static_cast<std::ptrdiff_t>(my) * map->width + mx) * f.bytes_per_pixel;
  std::uint8_t colour[3];
  if (f.bytes_per_pixel == 4) {
    std::uint32_t v;
    std::memcpy(&v, q, 4);
    if (is_key32(f, v)) return false;
    colour[0] = q[0]; colour[1] = q[1]; colour[2] = q[2];
  } else {
    std::uint16_t v;
    std::memcpy(&v, q, 2);
    // The table size is checked here as well because this path reads the map without passing
    // through usable().
    if (is_key16(f, v) || f.expand16.size() != static_cast<std::size_t>(kExpand16Entries)) return false;
    int c[3];
    unpack16(f, v, c);
    colour[0] = static_cast<std::uint8_t>(c[0]);
    colour[1] = static_cast<std::uint8_t>(c[1]);
    colour[2] = static_cast<std::uint8_t>(c[2]);
  }
  tint(f, t, copy, pitch, w, h, colour, percent);  // acts in 32-bit mode only
  return f.bytes_per_pixel == 4;
}

int light_intensity(const Light& light, double dx, double l, double v) {
  if (light.radius <= 0) return 0;  // no falloff distance: the light reaches nothing
  double d = std::sqrt(dx * dx + l * l + v * v);
  // The falloff is exponential: 100 at distance 0, 36 at one radius, and 0 from a little over 4.6
  // radii, where the value drops below 1 and is floored.
  return static_cast<int>(std::floor(100.0 * std::exp(-d / light.radius)));
}

void apply_lights(const PixelFormat& f, const Light* lights, int light_count, int screen_h, std::uint8_t* copy,
                  int pitch, int w, int h, int char_x, int char_y) {
  if (!lights || !usable(f, copy, w, h)) return;
  const int bpp = f.bytes_per_pixel;
  // Depth is measured upward from the bottom of the scene. With 480 rows and feet at row 400 it is
  // 80, and lights at depth 80 or more are skipped.
  const int char_depth = screen_h - char_y;
  const int left = char_x - w / 2;
  // Lights act one after another on the same copy, each starting from the result of the one
  // before, so their order in the list can change the outcome.
  for (int n = 0; n < light_count; ++n) {
    const Light& light = lights[n];
    if (!light.enabled || light.depth >= char_depth) continue;
    // A zero divisor falls back to 100, which also keeps the division below defined.
    const int divisor = light.divisor != 0 ? light.divisor : 100;
    const double l = static_cast<double>(static_cast<long long>(light.depth - char_depth) * light.multiplier / divisor);
    // Rows are counted from the bottom of the copy: r is the height above the character's feet.
    auto intensity_at = [&](int j, int r) {
      // Height counts double against the light's y, so a light with y = 100 is level with the row
      // 50 pixels above the feet.
      return light_intensity(light, static_cast<double>(left + j - light.x), l, 2.0 * r - light.y);
    };
    if (intensity_at(0, 0) == 0 && intensity_at(w - 1, 0) == 0 && intensity_at(0, h - 1) == 0 &&
        intensity_at(w - 1, h - 1) == 0)
      continue;
    const bool brighten = light.colour < 0;
    // Widened before taking the absolute value, since the lowest 32-bit number has no positive
    // counterpart in 32 bits.
    const long long amount = std::llabs(static_cast<long long>(light.colour));
    const int lc[3] = {light.colour & 0xFF, (light.colour >> 8) & 0xFF, (light.colour >> 16) & 0xFF};
    for (int j = 0; j < w; ++j) {
      // The region is tested at the row of the feet, so a column is lit or left alone as a whole.
      if (light.region && light.inside && !light.inside(light.region, left + j, char_y)) continue;
      for (int r = 0; r < h; ++r) {
        int intensity = intensity_at(j, r);
        if (intensity == 0) continue;
        std::uint8_t* p = copy + static_cast<std::ptrdiff_t>(h - 1 - r) * pitch + static_cast<std::ptrdiff_t>(j) * bpp;
        change_pixel(f, p, [&](int c[3]) {
          for (int k = 0; k < 3; ++k) {
            // With intensity 25, a colour of -2 scales a channel of 100 by 150 / 100 to 150. A
            // positive colour mixes instead: 100 moves toward a light channel of 200 and becomes
            // 125.
            long long v = brighten ? c[k] * (100 + amount * intensity) / 100
                                   : (c[k] * (100LL - intensity) + intensity * lc[k]) / 100;
            // Only brightening can pass 255; the mix stays between its two inputs.
            c[k] = static_cast<int>(std::min<long long>(255, v));
          }
        });
      }
    }
  }
}

}  // namespace vexa::graphics
