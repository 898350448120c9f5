// Frame pixels worked out by hand from the darkness, fade and effect arithmetic: the screen
// fade and the engine's base darkness in a window (drawn by the compositor) and full screen
// (the display's ramp), fades of single items, and the area effects' colours.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/log.h"
#include "graphics/compositor.h"
#include "graphics/graphics_state.h"
#include "platform/headless/headless_platform.h"
#include "script/script.h"
#include "world/object_fade.h"
#include "world/screen.h"
#include "world/screen_draw.h"
#include "world/world.h"

using namespace vexa;

namespace {

constexpr int kW = 64, kH = 48;
using Rgb = std::array<int, 3>;

// One small screen with a background of one colour, composed and shown headless.
struct OneScreen {
  std::unique_ptr<script::ScriptState> script = script::make_script_state();
  std::unique_ptr<world::WorldState> world;
  graphics::GraphicsState gs;
  graphics::Compositor compositor;
  platform::HeadlessPlatform display;
  world::SceneItem* background = nullptr;
  int depth;

  OneScreen(int depth_, bool windowed, Rgb colour = {200, 100, 50}) : depth(depth_) {
    core::Options options;
    options.optimizedraw = 1;
    options.widevideo = 0;
    options.transparency = {255, 0, 255};
    world = world::make_world_state(script.get(), options, kW, kH, depth);
    world->screen = world::create_screen(*world, "test", "");
    // The 16-bit layout follows the display: 5-6-5 full screen, 5-5-5 in a window.
    graphics::set_display_mode(gs, kW, kH, depth, !windowed, options);
    platform::DisplayConfig config;
    config.width = kW;
    config.height = kH;
    config.depth = depth;
    config.windowed = windowed;
    EXPECT_TRUE(display.open_window("test", config));
    const int bpp = depth / 8;
    auto* pixels = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(kW) * kH * bpp));
    const std::uint32_t v = pixel(colour);
    for (int i = 0; i < kW * kH; ++i) std::memcpy(pixels + static_cast<std::size_t>(i) * bpp, &v, static_cast<std::size_t>(bpp));
    world::PictureDesc bg{kW, kH, depth, 0, 0, pixels, 0, nullptr, 0};
    background = world::add_sprite(*world, *world->screen, bg, kH, nullptr, "background", true);
  }
  ~OneScreen() { world::free_screen(*world, world->screen); }

  std::uint32_t pixel(Rgb c) const {
    if (depth == 32) return static_cast<std::uint32_t>(c[2] | (c[1] << 8) | (c[0] << 16));
    return graphics::pack16(gs.format, c[0], c[1], c[2]);
  }
  world::Screen& screen() { return *world->screen; }
  world::SceneItem* add_box(int kind, int x, int y, int w, int h, int parameter, int depth_key = 10) {
    world::PictureDesc box;
    box.x = x, box.y = y, box.width = w, box.height = h, box.depth = parameter, box.kind = kind;
    return world::add_sprite(*world, screen(), box, depth_key, nullptr, "box");
  }
  void frame() {
    world::compose_screen(*world, compositor, gs, display);
    world::present_screen(*world, compositor, display);
  }
  Rgb at(int x, int y) {
    std::vector<std::uint8_t> rgb;
    int w = 0, h = 0;
    EXPECT_TRUE(display.read_frame(rgb, w, h));
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

TEST(ScreenDarkness, FadeAndBaseDarknessGiveTheLevelArithmetic) {
  // (200, 100, 50) at level L: in a window every channel becomes c x (100 - L) / 100, at most
  // 255, on the pixels themselves (16 bits: on the expanded 5-5-5 value, then packed again);
  // full screen the display's ramp gives min(c x s, 65535) / 256, s = (100 - L) x 256 / 100.
  // The level is gamma + (100 - gamma) x fade / 100.
  struct Case {
    int depth;
    bool windowed;
    int gamma, fade;
    Rgb shown;
  } cases[] = {
      {32, true, 0, 30, {140, 70, 35}},      {32, false, 0, 30, {139, 69, 34}},
      {32, true, 0, -50, {255, 150, 75}},    {32, false, 0, -50, {255, 150, 75}},
      {32, true, 0, -500, {255, 255, 255}},  {32, false, 0, -500, {255, 255, 255}},
      {32, true, 50, 0, {100, 50, 25}},      {32, false, 50, 0, {100, 50, 25}},
      {32, true, 50, 50, {50, 25, 12}},      {32, true, 50, -100, {200, 100, 50}},
      {16, true, 0, 50, {96, 48, 24}},       {16, false, 0, 50, {100, 50, 24}},
  };
  for (const Case& c : cases) {
    OneScreen s(c.depth, c.windowed);
    s.frame();
    s.script->engine.ints[script::kVarGamma] = c.gamma;
    s.screen().fade_density = c.fade;
    s.frame();
    EXPECT_EQ(s.at(30, 20), c.shown) << c.depth << (c.windowed ? " window" : " full") << " gamma " << c.gamma
                                     << " fade " << c.fade;
    // Back to no darkness: the whole picture shows its own colours again.
    s.script->engine.ints[script::kVarGamma] = 0;
    s.screen().fade_density = 0;
    s.frame();
    EXPECT_EQ(s.at(30, 20), (c.depth == 32 ? Rgb{200, 100, 50} : c.windowed ? Rgb{200, 96, 48} : Rgb{200, 100, 48}))
        << c.depth << (c.windowed ? " window" : " full") << " after the fade";
  }
}

TEST(ItemFade, FadeOfTheBackgroundShowsWithDirtyRectangles) {
  OneScreen s(32, true);
  world::SceneItem* sprite = nullptr;
  {
    auto* pixels = static_cast<std::uint8_t*>(std::malloc(8 * 8 * 4));
    const std::uint32_t v = s.pixel({40, 80, 120});
    for (int i = 0; i < 64; ++i) std::memcpy(pixels + i * 4, &v, 4);
    sprite = world::add_sprite(*s.world, s.screen(), world::PictureDesc{8, 8, 32, 40, 8, pixels, 0, nullptr, 0}, 20,
                               nullptr, "sprite", true);
  }
  s.frame();
  world::set_item_fade(s.screen(), *s.background, 50);
  s.frame();
  EXPECT_EQ(s.at(30, 20), (Rgb{100, 50, 25}));
  EXPECT_EQ(s.at(44, 10), (Rgb{40, 80, 120}));  // the sprite keeps its own level
  world::set_item_fade(s.screen(), *sprite, -50);
  s.frame();
  EXPECT_EQ(s.at(44, 10), (Rgb{60, 120, 180}));
  EXPECT_EQ(s.at(30, 20), (Rgb{100, 50, 25}));
}

TEST(AreaEffectsInFrames, ShadeIsBlackAndDarkenedBoxDarkensOnce) {
  for (int depth : {16, 32}) {
    OneScreen s(depth, true, {200, 200, 200});
    s.add_box(2, 8, 8, 16, 16, 0);    // checkerboard shade
    s.add_box(10, 32, 8, 24, 24, 50); // darkened box, 50 %
    s.frame();
    const Rgb grey = s.at(0, 0);
    const Rgb near_black = depth == 32 ? Rgb{0, 0, 1} : Rgb{0, 0, 8};  // pixel value 1
    EXPECT_EQ(s.at(9, 8), near_black) << depth;
    EXPECT_EQ(s.at(8, 8), grey) << depth;
    const Rgb half = s.at(40, 16);
    EXPECT_EQ(half[0], depth == 32 ? 100 : 96) << depth;
    // Two dirty rectangles that overlap on the box and on the shade: every pixel is drawn once.
    world::add_rect(s.screen(), 0, 0, 48, 20, "a");
    world::add_rect(s.screen(), 16, 12, 48, 20, "b");
    s.frame();
    EXPECT_EQ(s.at(40, 16), half) << depth;
    EXPECT_EQ(s.at(17, 14), near_black) << depth;
    EXPECT_EQ(s.at(18, 14), grey) << depth;
  }
}

TEST(AreaEffectsInFrames, RainFallsBeforeAnyScriptSetsIt) {
  OneScreen s(32, true);
  s.add_box(7, 0, 0, kW, kH, 0, -1);
  s.frame();
  int wet = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) wet += s.at(x, y) != Rgb{200, 100, 50};
  EXPECT_GT(wet, 0);
}

}  // namespace
