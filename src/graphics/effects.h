// Screen effects: the area effects of the compositor's draw kinds (checkerboard shade, 8-bit grey
// shade, black fill, darkened box, rain) and the treatments of a character's scratch copy
// before it is blitted (depth fog, tint map, lights). Integer arithmetic except the light falloff.
#pragma once

#include <cstdint>

#include "core/random.h"
#include "graphics/picture.h"
#include "graphics/pixel_format.h"

namespace vexa::graphics {

// Palette indices of the 8-bit grey shade, darkest last.
constexpr int kGreyRampSize = 32;
constexpr std::uint8_t kGreyRamp[kGreyRampSize] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                   12, 14, 17, 19, 21, 23, 24, 24, 25, 25, 26,
                                                   27, 27, 28, 29, 29, 30, 31, 31, 32, 32};
constexpr int kGreyShadeStrength = 60;  // what the compositor passes for draw kind 4
constexpr int kFullWeight = 10000;      // fog weights are in ten-thousandths

// A destination: pixels in the screen depth, rows `pitch` bytes apart; drawing stays inside
// 0 <= x < clip_w, 0 <= y < clip_h.
struct Surface {
  std::uint8_t* pixels = nullptr;
  int pitch = 0;
  int clip_w = 0, clip_h = 0;
};

// Area effects (draw kinds 2, 4, 5, 10)
// Sets the pixels whose (column + row + phase) is odd; value: 8-bit the parameter as index,
// 16-bit 0xDEFB when it is 1 else 1, 32-bit 0xDEDEDE when it is 1 else 1. The phase lets a
// caller that draws one shade in pieces keep the pattern fixed to its own coordinates.
void checkerboard(const PixelFormat& format, const Surface& dst, int x, int y, int w, int h, int colour,
                  int phase = 0);
void fill_rect(const PixelFormat& format, const Surface& dst, int x, int y, int w, int h, std::uint8_t value);
// 8-bit only: every index of the rectangle replaced by a grey of the ramp (palette = 768 RGB bytes).
void grey_shade_8(const Surface& dst, int x, int y, int w, int h, int strength, const std::uint8_t* palette);
void build_grey_remap(std::uint8_t remap[256], const std::uint8_t* palette, int strength);
// 16/32-bit: every non-key pixel's channels scaled by (100 - percent) / 100.
void darken_box(const PixelFormat& format, const Surface& dst, int x, int y, int w, int h, int percent);

// Character scratch copy (screen depth, w x h pixels, `pitch` bytes per row)
// Fog weight of a character at order key `key` with the screen's near and far limits.
int fog_weight(int key, int near_limit, int far_limit);
// Blends every non-key, non-shadow pixel with the fog picture (screen depth) at the copy's
// scene position; weight 10000 leaves the copy alone, 0 replaces it by the fog.
void fog_blend(const PixelFormat& format, std::uint8_t* copy, int pitch, int w, int h, const Picture& fog,
               int scene_x, int scene_y, int weight);

// The three tables of the tint, kept between calls and rebuilt when the colour or percentage changes.
struct TintTables {
  bool built = false;
  std::uint8_t colour[3] = {0, 0, 0};  // components 0, 1, 2 (bytes blue, green, red)
  int percent = -1;
  std::uint8_t table[3][256] = {};
};
// 32-bit only: bytes 0..2 of every non-key, non-shadow pixel pulled toward the colour.
void tint(const PixelFormat& format, TintTables& tables, std::uint8_t* copy, int pitch, int w, int h,
          const std::uint8_t colour[3], int percent);
// Takes the tint map's pixel at the character position and tints the copy with it unless it is
// the key or the position lies outside the map; false when nothing was tinted.
bool tint_from_map(const PixelFormat& format, TintTables& tables, std::uint8_t* copy, int pitch, int w, int h,
                   const Picture* map, int char_x, int char_y, int percent);

// One light of the screen.
using RegionTest = bool (*)(const void* region, int x, int y);
struct Light {
  bool enabled = false;
  std::int32_t colour = 0;  // bytes 0..2 the colour; a negative value brightens by |colour|
  int x = 0, y = 0;
  int depth = 0;
  int radius = 0;
  int divisor = 100, multiplier = 100;
  const void* region = nullptr;  // limits the lit columns, tested with `inside`
  RegionTest inside = nullptr;
};
// Intensity 0..100 at horizontal distance dx, depth distance l and vertical value v.
int light_intensity(const Light& light, double dx, double l, double v);
// Lights the copy of a character whose feet are at (char_x, char_y) in a scene of `screen_h` rows.
void apply_lights(const PixelFormat& format, const Light* lights, int light_count, int screen_h,
                  std::uint8_t* copy, int pitch, int w, int h, int char_x, int char_y);

// Rain (draw kind 7)
constexpr int kRainDropsPerLevel = 18;
constexpr int kMaxRainDrops = 100 * kRainDropsPerLevel;  // intensity is 0..100
constexpr int kMaxStreakPixels = 18;
constexpr int kDefaultRainRate = 100;

struct RainDrop {
  int x, y, speed, length;  // length class 0..2
  int saved_count;
  std::int32_t saved_x[kMaxStreakPixels], saved_y[kMaxStreakPixels];  // destination coordinates
  std::uint32_t saved[kMaxStreakPixels];
};

// Rain of one screen: reset with the screen; its own random source so the game's stays untouched.
struct RainState {
  int intensity = 0;  // 0..100
  int rate = kDefaultRainRate;
  int count = 0;
  bool drawn = false;  // saved pixels are waiting to be restored
  core::Random random;
  RainDrop drops[kMaxRainDrops];
};
// Sets intensity and rate together (both 0..100, checked by the caller).
void set_rain(RainState& rain, int intensity, int rate);
// Moves the drops and draws them over the area (x, y, w, h) of dst, or with restore_only writes
// the saved pixels back. Returns 1 when it drew. With a torus origin, the pixel at (x, y) of
// the clip lives at ((x + origin_x) mod clip width, (y + origin_y) mod clip height).
int rain(const PixelFormat& format, RainState& rain, const Surface& dst, int x, int y, int w, int h,
         bool restore_only, int level, int origin_x = 0, int origin_y = 0);
// The rain colour added to each streak pixel at a darkness level.
void rain_colour(int level, int out[3]);

}  // namespace vexa::graphics
