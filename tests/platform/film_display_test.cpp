// Film frames on the displays: the scaled drawing into a surface (formats, clipping at every
// edge, nothing written outside), and the SDL display's own streaming texture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/film.h"

namespace vexa::platform {
namespace {

// A 4 x 2 picture of 32-bit pixels: left half red, right half blue.
struct Bgrx {
  std::vector<std::uint8_t> px = std::vector<std::uint8_t>(4 * 2 * 4);
  FilmImage image;
  Bgrx() {
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        std::uint8_t* p = &px[(y * 4 + x) * 4];
        p[x < 2 ? 2 : 0] = 255;
      }
    image.format = FilmImage::kBgrx;
    image.width = 4;
    image.height = 2;
    image.planes[0] = px.data();
    image.pitches[0] = 16;
  }
};

TEST(FilmDraw, ScalesIntoTheRectangleAndNeverPastTheSurface) {
  constexpr int kW = 40, kH = 30, kGuard = 64;
  const struct {
    int depth;
    Rect rect;
  } cases[] = {
      {32, {10, 5, 20, 10}},  {16, {10, 5, 20, 10}},     // inside
      {32, {-30, -20, 100, 80}}, {16, {-30, -20, 100, 80}},  // larger than the surface on every side
      {32, {30, 25, 40, 40}},  {32, {-100, 0, 50, 10}},  // over the far corner; wholly outside
  };
  Bgrx film;
  FilmScaler scaler;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << " bits at " << c.rect.x << "," << c.rect.y);
    const int bpp = c.depth / 8, pitch = kW * bpp + 8;  // rows with a gap after them
    std::vector<std::uint8_t> memory(kGuard + static_cast<std::size_t>(pitch) * kH + kGuard, 0xAB);
    Surface s{memory.data() + kGuard, pitch, kW, kH, c.depth, true};
    for (int y = 0; y < kH; ++y) std::memset(s.pixels + y * pitch, 0, kW * bpp);
    ASSERT_TRUE(film_draw_scaled(scaler, film.image, s, c.rect));
    for (int i = 0; i < kGuard; ++i) {
      ASSERT_EQ(memory[i], 0xAB);
      ASSERT_EQ(memory[memory.size() - 1 - i], 0xAB);
    }
    for (int y = 0; y < kH; ++y)
      for (int g = kW * bpp; g < pitch; ++g) ASSERT_EQ(s.pixels[y * pitch + g], 0xAB) << "row gap " << y;
    // Inside the rectangle: red on its left quarter, blue on its right quarter; outside: untouched.
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const std::uint8_t* p = s.pixels + y * pitch + x * bpp;
        std::uint32_t v = bpp == 4 ? (p[0] | p[1] << 8 | p[2] << 16) : (p[0] | p[1] << 8);
        bool in = x >= c.rect.x && x < c.rect.x + c.rect.w && y >= c.rect.y && y < c.rect.y + c.rect.h;
        if (!in) {
          ASSERT_EQ(v, 0u) << x << "," << y;
          continue;
        }
        int u = (x - c.rect.x) * 4 / c.rect.w;
        std::uint32_t red = bpp == 4 ? 0xFF0000u : 0xF800u, blue = bpp == 4 ? 0x0000FFu : 0x001Fu;
        if (u == 0) {
          ASSERT_EQ(v, red) << x << "," << y;
        }
        if (u == 3) {
          ASSERT_EQ(v, blue) << x << "," << y;
        }
      }
  }
  Surface eight{nullptr, 0, 0, 0, 8, false};
  EXPECT_FALSE(film_draw_scaled(scaler, film.image, eight, {0, 0, 4, 4}));
}

TEST(FilmDraw, SdlDisplayShowsFramesOnItsOwnTexture) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  auto p = make_sdl2_platform();
  DisplayConfig config;
  config.width = 64;
  config.height = 48;
  config.depth = 16;
  ASSERT_TRUE(p->open_window("film", config));
  Bgrx bgrx;
  EXPECT_TRUE(p->show_film_frame(bgrx.image, {8, 8, 48, 24}));
  std::vector<std::uint8_t> y(16 * 8, 120), uv(8 * 4, 128);
  FilmImage yuv;
  yuv.format = FilmImage::kYuv420;
  yuv.width = 16;
  yuv.height = 8;
  yuv.full_range = true;
  yuv.planes[0] = y.data();
  yuv.planes[1] = yuv.planes[2] = uv.data();
  yuv.pitches[0] = 16;
  yuv.pitches[1] = yuv.pitches[2] = 8;
  EXPECT_TRUE(p->show_film_frame(yuv, {-10, -10, 100, 80}));
  p->close_window();
  EXPECT_FALSE(p->show_film_frame(yuv, {0, 0, 16, 8}));
}

}  // namespace
}  // namespace vexa::platform
