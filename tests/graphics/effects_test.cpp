// Screen effects against slow per-pixel references written here, in 16 (both layouts) and 32
// bits, plus the fixed cases a player would notice (patterns, exact colours, streak shapes).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/options.h"
#include "core/random.h"
#include "graphics/effects.h"

namespace vexa::graphics {
namespace {

// Applies each effect to a small in-memory image and compares it with a second copy changed by a
// plain formula, or with values worked out by hand. make_format() supplies fixed key and shadow
// colours, and random_image() fills images from a fixed seed, so runs repeat exactly. channels()
// and with_channels() split a pixel into blue, green and red and join it again, which lets one
// reference serve 16 and 32 bits. The rain tests also follow state that lasts from call to call,
// as drops move and put back the pixels they covered.
struct Mode {
  int depth;
  bool green6;
  const char* name;
};
const Mode kModes[] = {{16, true, "565"}, {16, false, "555"}, {32, false, "32"}};

PixelFormat make_format(int depth, bool green6, int w = 40, int h = 30) {
  core::Options o;
  o.transparency = {255, 0, 255};
  // The 20, 20, 20 pixels that random_image() mixes in lie between these two limits, so effects
  // that spare shadows have some to spare.
  o.shadow_min = {8, 8, 8};
  o.shadow_max = {40, 40, 40};
  PixelFormat f;
  set_pixel_format(f, w, h, depth, green6, o);
  return f;
}

// A w x h image of the format: random colours with some key and shadow pixels mixed in.
struct Image {
  int w, h, bpp;
  std::vector<std::uint8_t> px;
  int pitch() const { return w * bpp; }
  std::uint32_t get(int x, int y) const {
    // Cleared first because the copy fills only bpp bytes; at 8 and 16 bits the rest must read as
    // 0 for comparisons to hold.
    std::uint32_t v = 0;
    std::memcpy(&v, &px[(y * w + x) * bpp], bpp);
    return v;
  }
  // Copies the low bpp bytes of v, so a wider value is cut to the pixel size. This and get() count
  // on little-endian order.
  void set(int x, int y, std::uint32_t v) { std::memcpy(&px[(y * w + x) * bpp], &v, bpp); }
  // The surface points into px, so the image must outlive it and px must not be resized meanwhile.
  Surface surface() { return {px.data(), pitch(), w, h}; }
};

std::uint32_t make_pixel(const PixelFormat& f, int r, int g, int b) {
  // The fourth byte is 100 rather than 0, which shows whether an effect keeps it (fog, tint,
  // lights) or clears it (darken_box).
  if (f.bytes_per_pixel == 4) return static_cast<std::uint32_t>(b | (g << 8) | (r << 16) | (100u << 24));
  return pack16(f, r, g, b);
}

Image random_image(const PixelFormat& f, int w, int h, std::uint32_t seed) {
  Image im{w, h, f.bytes_per_pixel, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * f.bytes_per_pixel)};
  core::Random rnd;
  core::random_seed(rnd, seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // About one pixel in ten becomes the key colour and one in ten a shadow, so the rules for
      // skipped pixels are exercised along with the mixing.
      int pick = core::random_below(rnd, 10);
      if (pick == 0) im.set(x, y, f.bytes_per_pixel == 4 ? f.key24 : f.key16);
      else if (pick == 1) im.set(x, y, make_pixel(f, 20, 20, 20));  // shadow colour
      else
        im.set(x, y, make_pixel(f, core::random_below(rnd, 256), core::random_below(rnd, 256),
                                core::random_below(rnd, 256)));
    }
  return im;
}

// Channels as blue, green, red, whatever the depth.
void channels(const PixelFormat& f, std::uint32_t v, int c[3]) {
  if (f.bytes_per_pixel == 4) {
    c[0] = v & 0xFF; c[1] = (v >> 8) & 0xFF; c[2] = (v >> 16) & 0xFF;
  } else {
    // The expanded value has red in its lowest byte and blue in its third, the reverse of a 32-bit
    // pixel, hence the swapped indexes.
    std::uint32_t e = f.expand16[v];
    c[2] = e & 0xFF; c[1] = (e >> 8) & 0xFF; c[0] = (e >> 16) & 0xFF;
  }
}
std::uint32_t with_channels(const PixelFormat& f, std::uint32_t old, const int c[3]) {
  // Keeps the fourth byte of the old pixel. In 16 bits the old value is not used, and pack16 takes
  // red first while c starts with blue.
  if (f.bytes_per_pixel == 4) return (old & 0xFF000000u) | c[0] | (c[1] << 8) | (c[2] << 16);
  return pack16(f, c[2], c[1], c[0]);
}
bool is_key(const PixelFormat& f, std::uint32_t v) { return f.bytes_per_pixel == 4 ? is_key32(f, v) : is_key16(f, v); }
bool is_shadow(const PixelFormat& f, std::uint32_t v) {
  return f.bytes_per_pixel == 4 ? in_shadow_range(f, v) : in_shadow_range16(f, static_cast<std::uint16_t>(v));
}

// ASSERT_EQ ends this helper at the first differing pixel but not the calling test, which goes on
// to its next check. The size is taken from a, so b must be at least as large.
void expect_same(const Image& a, const Image& b, const char* what) {
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x)
      ASSERT_EQ(a.get(x, y), b.get(x, y)) << what << " at " << x << "," << y;
}

TEST(AreaEffects, CheckerboardSetsEveryOtherPixelShiftedPerRow) {
  PixelFormat f = make_format(32, false);
  Image im{8, 3, 4, std::vector<std::uint8_t>(8 * 3 * 4, 0xAA)};
  // The rectangle covers columns 1..4 of rows 0 and 1. The pixels set are those whose x + y is odd
  // on the surface: 1 and 3, then 2 and 4.
  checkerboard(f, im.surface(), 1, 0, 4, 2, 0);
  const std::uint32_t untouched = 0xAAAAAAAA;
  std::vector<int> row0, row1;
  for (int x = 0; x < 8; ++x) {
    if (im.get(x, 0) != untouched) row0.push_back(x);
    if (im.get(x, 1) != untouched) row1.push_back(x);
    EXPECT_EQ(im.get(x, 2), untouched);
  }
  EXPECT_EQ(row0, (std::vector<int>{1, 3}));
  EXPECT_EQ(row1, (std::vector<int>{2, 4}));
  EXPECT_EQ(im.get(1, 0), 1u);  // parameter 0: the near-black value 1
}

TEST(AreaEffects, CheckerboardValueByDepthAndClipping) {
  struct Case { int depth; int colour; std::uint32_t value; };
  // In 8 bits the parameter is written as the palette index itself. In 16 and 32 bits 1 selects a
  // light grey, and the other parameters tried, 0 and 5, give the value 1.
  const Case cases[] = {{8, 7, 7}, {16, 1, 0xDEFB}, {16, 0, 1}, {32, 1, 0xDEDEDE}, {32, 5, 1}};
  for (const Case& c : cases) {
    PixelFormat f = make_format(c.depth, true);
    Image im{6, 6, f.bytes_per_pixel, std::vector<std::uint8_t>(36 * f.bytes_per_pixel, 0)};
    // Partly outside on every side: only the visible part changes, with the same parity.
    checkerboard(f, im.surface(), -3, -3, 20, 20, c.colour);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) EXPECT_EQ(im.get(x, y), ((x + y) & 1) ? c.value : 0u) << c.depth << " " << x << "," << y;
  }
}

TEST(AreaEffects, FillClipsToTheDestination) {
  for (int depth : {8, 16, 32}) {
    PixelFormat f = make_format(depth, true);
    Image im{5, 4, f.bytes_per_pixel, std::vector<std::uint8_t>(20 * f.bytes_per_pixel, 0x11)};
    // The rectangle spans columns 3..11 and rows -1..1, of which columns 3 and 4 in rows 0 and 1
    // are visible.
    fill_rect(f, im.surface(), 3, -1, 9, 3, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        std::uint32_t expect = (x >= 3 && y < 2) ? 0u : (depth == 8 ? 0x11u : depth == 16 ? 0x1111u : 0x11111111u);
        EXPECT_EQ(im.get(x, y), expect) << depth << " " << x << "," << y;
      }
  }
}

TEST(AreaEffects, GreyShadeMapsThroughTheRamp) {
  std::uint8_t palette[768];
  // Palette entry i is the grey of brightness i, so an index can be read directly as its
  // brightness.
  for (int i = 0; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<std::uint8_t>(i);
  std::uint8_t remap[256];
  build_grey_remap(remap, palette, 100);
  EXPECT_EQ(remap[0], kGreyRamp[31]);   // black: the darkest end
  EXPECT_EQ(remap[255], kGreyRamp[0]);  // white at full strength: the lightest end
  build_grey_remap(remap, palette, 1000);  // out-of-range strength stays on the ramp
  for (int i = 0; i < 256; ++i) EXPECT_GE(remap[i], 1);
  Image im{4, 2, 1, {0, 255, 128, 9, 0, 255, 128, 9}};
  // Both rows hold the same values, so the unchanged 255 above the rectangle shows that the
  // starting row is respected.
  grey_shade_8(im.surface(), 1, 1, 2, 1, 60, palette);
  // The table still holds strength 1000 from above; it is rebuilt with the strength the call used
  // before being compared.
  build_grey_remap(remap, palette, 60);
  EXPECT_EQ(im.get(1, 0), 255u);  // outside the rectangle
  EXPECT_EQ(im.get(1, 1), remap[255]);
  EXPECT_EQ(im.get(2, 1), remap[128]);
  EXPECT_EQ(im.get(3, 1), 9u);
}

TEST(AreaEffects, DarkenBoxMatchesReference) {
  PixelFormat f32 = make_format(32, false);
  Image one{1, 1, 4, std::vector<std::uint8_t>(4)};
  // Blue 200, green 100 and red 50 are halved to 100, 50 and 25.
  one.set(0, 0, 0x64000000u | 200 | (100 << 8) | (50 << 16));
  darken_box(f32, one.surface(), 0, 0, 1, 1, 50);
  EXPECT_EQ(one.get(0, 0), static_cast<std::uint32_t>(100 | (50 << 8) | (25 << 16)));  // fourth byte 0

  for (const Mode& m : kModes)
    for (int p : {0, 30, 100}) {
      PixelFormat f = make_format(m.depth, m.green6);
      Image im = random_image(f, 20, 10, 7 + p), ref = im;
      // The width runs past the right edge, so columns 2..19 and rows 1..7 change, the same range
      // the reference walks.
      darken_box(f, im.surface(), 2, 1, 30, 7, p);
      for (int y = 1; y < 8; ++y)
        for (int x = 2; x < 20; ++x) {
          std::uint32_t v = ref.get(x, y);
          if (is_key(f, v)) continue;
          if (f.bytes_per_pixel == 4) {
            int c[3];
            channels(f, v, c);
            for (int& k : c) k = k * (100 - p) / 100;
            // with_channels() carries the old fourth byte over, so it is masked off here. Key
            // pixels were skipped above and keep theirs.
            ref.set(x, y, with_channels(f, v, c) & 0x00FFFFFF);
          } else {
            // The 16-bit reference scales the raw 5- or 6-bit fields, without expanding them to 8
            // bits, so the rounding happens there: red 31 at 30 percent gives 31 * 70 / 100 = 21.
            int rs = m.green6 ? 11 : 10, gm = m.green6 ? 63 : 31;
            int r = (v >> rs) & 31, g = (v >> 5) & gm, b = v & 31;
            ref.set(x, y, ((r * (100 - p) / 100) << rs) | ((g * (100 - p) / 100) << 5) | (b * (100 - p) / 100));
          }
        }
      expect_same(im, ref, m.name);
    }
  PixelFormat f8 = make_format(8, false);
  Image eight{2, 1, 1, {200, 100}};
  darken_box(f8, eight.surface(), 0, 0, 2, 1, 50);
  EXPECT_EQ(eight.get(0, 0), 200u);  // nothing in 8-bit mode
}

TEST(CharacterEffects, FogWeightByDepth) {
  struct Case { int key, near_limit, far_limit, weight; };
  // Weight 10000 is all character and 0 all fog, falling evenly between the limits: key 60 between
  // 10 and 110 gives (110 - 60) / 100, or 5000. With key and both limits at 20 the near limit
  // decides.
  const Case cases[] = {{5, 10, 110, 10000}, {10, 10, 110, 10000}, {60, 10, 110, 5000}, {110, 10, 110, 0}, {500, 10, 110, 0}, {20, 20, 20, 10000}};
  for (const Case& c : cases) EXPECT_EQ(fog_weight(c.key, c.near_limit, c.far_limit), c.weight) << c.key;
}

TEST(CharacterEffects, FogMixesRedAndBlueHalfway) {
  PixelFormat f = make_format(32, false);
  std::uint32_t red = 0x64FF0000u, blue = 0x640000FFu;
  Picture fog;
  std::vector<std::uint32_t> fog_px(4, blue);
  fog.width = 2; fog.height = 2; fog.depth = 32; fog.pixels = reinterpret_cast<std::uint8_t*>(fog_px.data());
  std::uint32_t copy = red;
  fog_blend(f, reinterpret_cast<std::uint8_t*>(&copy), 4, 1, 1, fog, 1, 1, 5000);
  // Each of red and blue keeps 255 * 5000 / 10000 = 127, which is 0x7F.
  EXPECT_EQ(copy & 0xFFFFFF, 0x7F007Fu);
  copy = red;
  fog_blend(f, reinterpret_cast<std::uint8_t*>(&copy), 4, 1, 1, fog, 2, 2, 0);  // outside the fog picture
  // The fog picture is 2 x 2, so position 2, 2 has no fog pixel and even weight 0 leaves the copy
  // alone.
  EXPECT_EQ(copy, red);
}

TEST(CharacterEffects, FogAtSeveralDepthsMatchesReference) {
  for (const Mode& m : kModes)
    for (int weight : {0, 2500, 5000, 9999, 10000}) {
      PixelFormat f = make_format(m.depth, m.green6);
      Image copy = random_image(f, 12, 9, 11), ref = copy, fog_im = random_image(f, 16, 12, 99);
      Picture fog;
      fog.width = 16; fog.height = 12; fog.depth = m.depth; fog.pixels = fog_im.px.data();
      const int sx = 6, sy = 5;  // the copy reaches past the fog's right and bottom edges
      fog_blend(f, copy.px.data(), copy.pitch(), 12, 9, fog, sx, sy, weight);
      for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 12; ++j) {
          std::uint32_t v = ref.get(j, i);
          if (weight == 10000 || is_key(f, v) || is_shadow(f, v)) continue;
          // With the copy placed at 6, 5 in a 16 x 12 fog, its columns 10 and 11 and its rows 7
          // and 8 find no fog and stay as they were.
          if (sx + j >= 16 || sy + i >= 12) continue;
          std::uint32_t q = fog_im.get(sx + j, sy + i);
          // Key pixels in the fog picture are holes, through which the character shows unmixed.
          if (is_key(f, q)) continue;
          int a[3], b[3];
          channels(f, v, a);
          channels(f, q, b);
          for (int k = 0; k < 3; ++k)
            a[k] = static_cast<int>(std::min<long>(255, (long(weight) * a[k] + long(10000 - weight) * b[k]) / 10000));
          ref.set(j, i, with_channels(f, v, a));
        }
      expect_same(copy, ref, m.name);
    }
}

TEST(CharacterEffects, TintFromMapActsIn32BitsOnly) {
  PixelFormat f = make_format(32, false);
  // The first map pixel is red, the second the key colour, so one map serves both the tinted and
  // the refused case.
  std::vector<std::uint32_t> map_px = {0x00FF0000u, f.key24};
  Picture map;
  map.width = 2; map.height = 1; map.depth = 32; map.pixels = reinterpret_cast<std::uint8_t*>(map_px.data());
  Image copy = random_image(f, 8, 6, 3), ref = copy;
  TintTables t;
  EXPECT_TRUE(tint_from_map(f, t, copy.px.data(), copy.pitch(), 8, 6, &map, 0, 0, 25));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      std::uint32_t v = ref.get(x, y);
      if (is_key(f, v) || is_shadow(f, v)) continue;
      const int col[3] = {0, 0, 255};
      int c[3];
      channels(f, v, c);
      // At 25 percent of red, a blue value of 200 drops to 150 while a red value of 200 rises to
      // (6375 + 15000) / 100 = 213.
      for (int k = 0; k < 3; ++k) c[k] = (25 * col[k] + 75 * c[k]) / 100;
      ref.set(x, y, with_channels(f, v, c));
    }
  expect_same(copy, ref, "tint");
  Image again = copy;
  EXPECT_FALSE(tint_from_map(f, t, copy.px.data(), copy.pitch(), 8, 6, &map, 1, 0, 25));  // key pixel
  EXPECT_FALSE(tint_from_map(f, t, copy.px.data(), copy.pitch(), 8, 6, &map, 5, 0, 25));  // outside
  expect_same(copy, again, "untinted");
  // A changed percentage rebuilds the tables.
  tint(f, t, copy.px.data(), copy.pitch(), 8, 6, t.colour, 0);
  // At 0 percent the formula returns each channel as it was. Tables still holding 25 percent would
  // change the pixels here.
  expect_same(copy, again, "0 percent");
  PixelFormat f16 = make_format(16, true);
  // The position is inside the map and the pixel is not the key colour, so the refusal can only
  // come from the depth.
  std::vector<std::uint16_t> map16 = {0x1234};
  map.depth = 16; map.width = 1; map.pixels = reinterpret_cast<std::uint8_t*>(map16.data());
  Image c16 = random_image(f16, 4, 4, 5), r16 = c16;
  EXPECT_FALSE(tint_from_map(f16, t, c16.px.data(), c16.pitch(), 4, 4, &map, 0, 0, 50));
  expect_same(c16, r16, "16-bit tint");
}

// Slow light reference: straight from the formula, rows walked top down.
void ref_lights(const PixelFormat& f, const Light& light, int screen_h, Image& im, int cx, int cy) {
  // A character's depth is the distance of its feet from the bottom of the screen: 480 - 400 = 80
  // in the test. Lights need a smaller depth, so one at 80 does nothing.
  int cd = screen_h - cy;
  if (!light.enabled || light.depth >= cd) return;
  int left = cx - im.w / 2;
  // The depth gap, scaled by multiplier over divisor; a zero divisor counts as 100. Its sign does
  // not matter, as it is squared below.
  double l = (light.depth - cd) * light.multiplier / (light.divisor ? light.divisor : 100);
  auto I = [&](int j, int r) {
    double dx = left + j - light.x, v = 2.0 * r - light.y;
    // r counts rows upwards from the feet, each worth two units. For the first light at column 7
    // and r = 5, dx and v are 0 and l is -10, so the result is floor(100 * exp(-10 / 30)) = 71.
    return static_cast<int>(std::floor(100.0 * std::exp(-std::sqrt(dx * dx + l * l + v * v) / light.radius)));
  };
  int w = im.w, h = im.h;
  // A light that is zero at all four corners is dropped for the whole copy, even if it would reach
  // pixels in the middle. The reference needs the same shortcut to agree.
  if (I(0, 0) == 0 && I(w - 1, 0) == 0 && I(0, h - 1) == 0 && I(w - 1, h - 1) == 0) return;
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      // The region is asked about the row of the feet, cy, for each pixel, so it accepts or
      // rejects whole columns.
      if (light.inside && !light.inside(light.region, left + j, cy)) continue;
      std::uint32_t v = im.get(j, i);
      if (is_key(f, v) || is_shadow(f, v)) continue;
      // Image rows run from the top but intensity counts from the feet, so the row is turned over.
      int in = I(j, h - 1 - i);
      int c[3];
      channels(f, v, c);
      for (int k = 0; k < 3; ++k) {
        // A colour of 0 or more pulls each channel towards its own byte, blue being the lowest. A
        // negative one brightens: -2 at intensity 50 doubles the channel, and the next line caps
        // it at 255.
        long long n = light.colour >= 0 ? (c[k] * (100LL - in) + in * ((light.colour >> (8 * k)) & 0xFF)) / 100
                                        : c[k] * (100LL + std::llabs(light.colour) * in) / 100;
        c[k] = static_cast<int>(std::min<long long>(255, n));
      }
      im.set(j, i, with_channels(f, v, c));
    }
}

// The character covers columns 93..106, so this region lights 93..99 and leaves the rest dark.
bool left_half(const void*, int x, int) { return x < 100; }

TEST(CharacterEffects, LightsAtSeveralDepthsMatchReference) {
  const int screen_h = 480, cx = 100, cy = 400;  // character depth 80
  struct Case { std::int32_t colour; int depth, radius, x, y; bool region; bool lit; };
  const Case cases[] = {
      {0xFF0000, 70, 30, 100, 10, false, true},  // in front: red light near the feet
      {0xFFFFFF, 60, 200, 90, 40, false, true},  // further in front, wide
      {-2, 40, 80, 110, 0, false, true},         // brightening light
      {0x00FF00, 70, 50, 100, 20, true, true},   // limited to a region
      {0xFF0000, 79, 1, 5000, 0, false, false},  // far away: zero at every corner, skipped
      {0xFF0000, 80, 50, 100, 0, false, false},  // not in front of the character: ignored
  };
  for (const Mode& m : kModes)
    for (const Case& c : cases) {
      PixelFormat f = make_format(m.depth, m.green6);
      Light light;
      light.enabled = true; light.colour = c.colour; light.depth = c.depth; light.radius = c.radius;
      light.x = c.x; light.y = c.y; light.divisor = 100; light.multiplier = 100;
      // The region only has to be some pointer that is passed back; left_half does not look at it.
      if (c.region) { light.region = &light; light.inside = left_half; }
      Image im = random_image(f, 14, 20, 21), ref = im, before = im;
      apply_lights(f, &light, 1, screen_h, im.px.data(), im.pitch(), im.w, im.h, cx, cy);
      ref_lights(f, light, screen_h, ref, cx, cy);
      expect_same(im, ref, m.name);
      // Comparing with the untouched image makes sure that the effect and the reference did not
      // agree merely because both did nothing.
      EXPECT_EQ(im.px != before.px, c.lit) << m.name << " colour " << c.colour;
    }
  Light zero_radius;
  zero_radius.enabled = true;
  EXPECT_EQ(light_intensity(zero_radius, 0, 0, 0), 0);
}

TEST(Rain, StreakLengthsAndRowsByDepth) {
  struct Case { int depth; int length; int pixels; int lowest_row; };
  // A drop at (10, 0): its lowest streak pixel is row 6, 11 or 13 in 16 bits and one lower in 32.
  const Case cases[] = {{16, 0, 9, 6}, {16, 1, 14, 11}, {16, 2, 18, 13}, {32, 0, 9, 6}, {32, 1, 14, 12}, {32, 2, 18, 14}};
  for (const Case& c : cases) {
    PixelFormat f = make_format(c.depth, true);
    Image im{24, 24, f.bytes_per_pixel, std::vector<std::uint8_t>(24 * 24 * f.bytes_per_pixel, 0)};
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) im.set(x, y, make_pixel(f, 64, 64, 64));
    Image before = im;
    RainState rs;
    rs.intensity = 0;
    rs.count = 1;
    rs.drops[0] = RainDrop{10, 0, 0, c.length, 0, {}, {}, {}};
    rs.drops[0].speed = 25;  // moves to y = 25 - wraps? keep it inside by starting above
    rs.drops[0].y = -25;
    rs.drops[0].x = 10 + 10;  // x -= 25 * 10 / 25
    ASSERT_EQ(rain(f, rs, im.surface(), 0, 0, 24, 24, false, 0), 1);
    ASSERT_EQ(rs.count, 1);
    EXPECT_EQ(rs.drops[0].saved_count, c.pixels) << c.depth << " " << c.length;
    int changed = 0, lowest = -1;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x)
        if (im.get(x, y) != before.get(x, y)) { ++changed; lowest = std::max(lowest, y); }
    // Equal to the saved count, so the streak covers no pixel twice and each saved pixel really
    // changed.
    EXPECT_EQ(changed, c.pixels);
    EXPECT_EQ(lowest, c.lowest_row);
    // With this flag set the call puts the saved pixels back, draws nothing new and returns 0.
    EXPECT_EQ(rain(f, rs, im.surface(), 0, 0, 24, 24, true, 0), 0);
    expect_same(im, before, "restored");
  }
}

TEST(Rain, ColourAndLevels) {
  int c[3];
  rain_colour(0, c);
  EXPECT_EQ(c[0], 17); EXPECT_EQ(c[1], 16); EXPECT_EQ(c[2], 7);
  rain_colour(100, c);
  EXPECT_EQ(c[0] + c[1] + c[2], 0);
  for (const Mode& m : kModes) {
    PixelFormat f = make_format(m.depth, m.green6);
    Image im = random_image(f, 40, 30, 8), before = im;
    RainState rs;
    // Each step of intensity asks for 18 drops, so 5 aims at 90, and a rate of 100 closes the
    // whole gap in one frame.
    set_rain(rs, 5, 100);
    // At level 100 the rain colour is zero in all channels, so drops are still added and moved but
    // the image does not change.
    ASSERT_EQ(rain(f, rs, im.surface(), 0, 0, 40, 30, false, 100), 1);
    EXPECT_EQ(rs.count, 90);
    expect_same(im, before, "level 100");
  }
  // 32 bits: blue, green, red bytes gain 17, 16, 7 and saturate.
  PixelFormat f = make_format(32, false);
  Image im{1, 1, 4, std::vector<std::uint8_t>{250, 10, 10, 100}};
  RainState rs;
  rs.count = 1;
  rs.drops[0] = RainDrop{0, -8, 8, 0, 0, {}, {}, {}};
  rs.drops[0].x = 3;  // 3 - 8 * 10 / 25 = 0
  rain(f, rs, im.surface(), 0, 0, 1, 1, false, 0);
  // Blue 250 + 17 stops at 0xFF, green 10 + 16 is 0x1A, red 10 + 7 is 0x11, and the fourth byte
  // stays 100.
  EXPECT_EQ(im.get(0, 0), 0x64111AFFu);
}

TEST(Rain, DropCountFollowsIntensityAndStaysInsideArea) {
  PixelFormat f = make_format(32, false, 64, 48);
  Image im = random_image(f, 64, 48, 4);
  RainState rs;
  core::random_seed(rs.random, 42);
  set_rain(rs, 10, 50);  // target 180, half the gap per frame
  rain(f, rs, im.surface(), 8, 4, 40, 30, false, 0);
  // Half of the gap from 0 to 180. The later frames halve what is left until the target is met.
  EXPECT_EQ(rs.count, 90);
  for (int i = 0; i < 20; ++i) rain(f, rs, im.surface(), 8, 4, 40, 30, false, 0);
  EXPECT_EQ(rs.count, 180);
  for (int i = 0; i < rs.count; ++i) {
    // The saved positions are the pixels the streaks wrote, so they must lie in columns 8..47 and
    // rows 4..33.
    for (int k = 0; k < rs.drops[i].saved_count; ++k) {
      EXPECT_GE(rs.drops[i].saved_x[k], 8); EXPECT_LT(rs.drops[i].saved_x[k], 48);
      EXPECT_GE(rs.drops[i].saved_y[k], 4); EXPECT_LT(rs.drops[i].saved_y[k], 34);
    }
  }
  set_rain(rs, 0, 100);
  // Lowering the intensity does not remove drops at once, so several frames are needed; the limit
  // of 200 ends the loop if the count stops falling.
  for (int i = 0; i < 200 && rs.count > 0; ++i) rain(f, rs, im.surface(), 8, 4, 40, 30, false, 0);
  EXPECT_EQ(rs.count, 0);  // drops leave at the bottom until none is left
  // An area smaller than the target count keeps the count as it is.
  RainState small;
  set_rain(small, 1, 100);
  // The area has 16 pixels and the target is 18 drops, so none are added.
  rain(f, small, im.surface(), 0, 0, 4, 4, false, 0);
  EXPECT_EQ(small.count, 0);
  // 8-bit mode draws nothing.
  PixelFormat f8 = make_format(8, false);
  Image eight{4, 4, 1, std::vector<std::uint8_t>(16)};
  EXPECT_EQ(rain(f8, rs, eight.surface(), 0, 0, 4, 4, false, 0), 0);
}

}  // namespace
}  // namespace vexa::graphics
