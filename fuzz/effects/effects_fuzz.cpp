// Calls every screen effect with arbitrary depths, surface sizes, rectangles, weights, lights
// and rain settings; the sanitizers report any access outside the surfaces.
#include <cstdint>
#include <vector>

#include "core/options.h"
#include "graphics/effects.h"

namespace {

using namespace vexa::graphics;

// range() spends two bytes, because spans such as the fog weight's 10201 values do not fit in one.
// Past the end of the data byte() gives 0, so range() gives lo.
struct Input {
  const std::uint8_t* data;
  std::size_t size, pos = 0;
  int byte() { return pos < size ? data[pos++] : 0; }
  int range(int lo, int hi) { return lo + (byte() | (byte() << 8)) % (hi - lo + 1); }
};

}  // namespace

// The first bytes fix the depth, options, surface and lights; what remains drives up to 64 effects
// on that one surface, each working on what the earlier ones left.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  const int depths[3] = {8, 16, 32};
  const int depth = depths[in.byte() % 3];
  vexa::core::Options options;
  options.transparency = {in.byte(), in.byte(), in.byte()};
  options.shadow_min = {in.byte(), in.byte(), in.byte()};
  options.shadow_max = {in.byte(), in.byte(), in.byte()};
  PixelFormat f;
  const int w = in.range(1, 64), h = in.range(1, 48);
  set_pixel_format(f, w, h, depth, in.byte() & 1, options);
  const int bpp = f.bytes_per_pixel;
  // The buffer has exactly the surface's size, with no padding in the pitch, so a write past the
  // last row leaves the allocation and is reported.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * bpp);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(in.byte());
  Surface s{pixels.data(), w * bpp, w, h};
  std::uint8_t palette[768];
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>(i * 7);
  // The fog picture has its own copy of the pixels, so effects that change the surface leave it
  // alone. It only borrows the vector's storage, which must not be resized.
  std::vector<std::uint8_t> fog_pixels(pixels);
  Picture fog;
  fog.width = w;
  fog.height = h;
  fog.depth = depth;
  fog.x = in.range(-8, 8);
  fog.y = in.range(-8, 8);
  fog.pixels = fog_pixels.data();
  // The tint tables and the rain state live across steps, so an effect can meet what an earlier
  // one stored with other settings.
  TintTables tint_tables;
  RainState rain_state;
  Light lights[3];
  for (Light& l : lights) {
    l.enabled = in.byte() & 1;
    l.colour = static_cast<std::int32_t>(in.byte() | (in.byte() << 8) | (in.byte() << 16) | (in.byte() << 24));
    l.x = in.range(-200, 200);
    l.y = in.range(-200, 200);
    l.depth = in.range(-500, 500);
    l.radius = in.range(-5, 400);
    // The divisor's range includes zero and negative values, as the radius's does, so apply_lights
    // has to cope with both.
    l.divisor = in.range(-3, 200);
    l.multiplier = in.range(-200, 200);
  }
  for (int step = 0; step < 64 && in.pos < in.size; ++step) {
    // The surface is at most 64 by 48, so these rectangles often lie partly or wholly outside it,
    // and their sizes can be zero or negative.
    int x = in.range(-100, 100), y = in.range(-100, 100), rw = in.range(-10, 200), rh = in.range(-10, 200);
    switch (in.byte() % 9) {
      case 0: checkerboard(f, s, x, y, rw, rh, in.byte() % 3); break;
      case 1: fill_rect(f, s, x, y, rw, rh, static_cast<std::uint8_t>(in.byte())); break;
      // Runs for 8-bit surfaces only; at other depths the step does nothing, though its rectangle
      // bytes are spent.
      case 2: if (depth == 8) grey_shade_8(s, x, y, rw, rh, in.range(-50, 300), palette); break;
      case 3: darken_box(f, s, x, y, rw, rh, in.range(-50, 150)); break;
      case 4: fog_blend(f, pixels.data(), s.pitch, w, h, fog, x, y, in.range(-100, 10100)); break;
      case 5: {
        std::uint8_t colour[3] = {static_cast<std::uint8_t>(in.byte()), static_cast<std::uint8_t>(in.byte()),
                                  static_cast<std::uint8_t>(in.byte())};
        // Both tints share one set of tables within the step, the second taking the fog picture as
        // its map.
        tint(f, tint_tables, pixels.data(), s.pitch, w, h, colour, in.range(-20, 120));
        tint_from_map(f, tint_tables, pixels.data(), s.pitch, w, h, &fog, x, y, in.range(-20, 120));
        break;
      }
      case 6: apply_lights(f, lights, 3, in.range(0, 800), pixels.data(), s.pitch, w, h, x, y); break;
      case 7: set_rain(rain_state, in.range(-10, 110), in.range(-10, 110)); break;
      default: rain(f, rain_state, s, x, y, rw, rh, in.byte() & 1, in.range(-20, 120)); break;
    }
  }
  return 0;
}
