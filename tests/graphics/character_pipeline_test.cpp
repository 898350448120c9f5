// The character pipeline: a character's 8-bit frame drawn scaled by its depth scale with its
// transparent pixels left out, and replaced by the fog picture beyond the far fog limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "graphics/compositor.h"
#include "graphics/graphics_state.h"
#include "platform/headless/headless_platform.h"
#include "world/screen.h"
#include "world/screen_draw.h"
#include "world/world.h"

using namespace vexa;

namespace {

// Draws one 8-bit character over a black 640 x 480 background in a 32-bit window and checks single
// pixels of the presented frame. SetUp gives the world, the graphics state and the window the same
// size and depth. A test adds its character, calls compose() and then reads the result with
// pixel(), which sees nothing new until compose() has presented.
struct Pipeline : ::testing::Test {
  void SetUp() override {
    core::reset_log();
    core::throw_on_fatal();
    core::Options options;
    options.optimizedraw = 1;
    options.transparency = {255, 0, 255};
    world = world::make_world_state(nullptr, options, 640, 480, 32);
    world->screen = world::create_screen(*world, "test", "");
    graphics::set_display_mode(gs, 640, 480, 32, false, options);
    platform::DisplayConfig config;
    config.width = 640;
    config.height = 480;
    config.depth = 32;
    ASSERT_TRUE(display.open_window("test", config));
    // Entries are four bytes, so index 200 comes back from pixel() as 0xC80000.
    for (int i = 0; i < 256; ++i) palette[i * 4 + 2] = static_cast<std::uint8_t>(i);  // red = index
    world::PictureDesc bg{640, 480, 32, 0, 0, static_cast<std::uint8_t*>(std::calloc(640 * 480, 4)), 0, nullptr, 0};
    world::add_sprite(*world, *world->screen, bg, 480, nullptr, "background", true);
  }
  void TearDown() override {
    world::free_screen(*world, world->screen);
    core::reset_log();
  }
  // A 20 x 10 frame: index 200 with a transparent left half of the first row.
  world::SceneItem* add_character(int scale, int depth) {
    auto* pixels = static_cast<std::uint8_t*>(std::malloc(200));
    // The fill value 200 is the palette index; the length 200 is 20 x 10 pixels of one byte.
    std::memset(pixels, 200, 200);
    std::memset(pixels, 0, 10);
    world::PictureDesc frame{20, 10, 8, 100, 100, pixels, 11, palette, 0};
    world::SceneItem* item = world::add_sprite(*world, *world->screen, frame, depth, nullptr, "character", true);
    // The scale counts 10000 as full size, so 5000 turns the 20 x 10 frame into 10 x 5.
    item->character = scale;
    return item;
  }
  std::uint32_t pixel(int x, int y) {
    std::vector<std::uint8_t> rgb;
    int w = 0, h = 0;
    EXPECT_TRUE(display.read_frame(rgb, w, h));
    const std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * w + x) * 3;
    return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  }
  void compose() {
    // Marks the whole screen dirty, since optimizedraw 1 composes from dirty rectangles.
    world::add_rect(*world->screen, 0, 0, 640, 480, "all");
    world::compose_screen(*world, compositor, gs, display);
    world::present_screen(*world, compositor, display);
  }
  std::unique_ptr<world::WorldState> world;
  graphics::GraphicsState gs;
  graphics::Compositor compositor;
  platform::HeadlessPlatform display;
  std::uint8_t palette[1024] = {};
};

TEST_F(Pipeline, ScaledCharacterCoversItsScaledSizeAndKeepsItsHoles) {
  // At half size the copy covers columns 100..109 and rows 100..104, and the hole in its first row
  // shrinks to columns 100..104.
  add_character(5000, 100);
  compose();
  EXPECT_EQ(pixel(109, 104), 0xC80000u);  // inside the 10 x 5 copy
  EXPECT_EQ(pixel(110, 104), 0u);         // beyond its scaled width
  EXPECT_EQ(pixel(105, 105), 0u);         // beyond its scaled height
  EXPECT_EQ(pixel(101, 100), 0u);         // a transparent pixel stays out
  EXPECT_EQ(pixel(106, 100), 0xC80000u);
}

TEST_F(Pipeline, BeyondTheFarFogLimitTheFogReplacesTheCharacter) {
  auto* fog_pixels = static_cast<std::uint8_t*>(std::malloc(640 * 480 * 4));
  for (int i = 0; i < 640 * 480; ++i) {
    fog_pixels[i * 4] = 0x40;  // blue
    fog_pixels[i * 4 + 1] = fog_pixels[i * 4 + 2] = fog_pixels[i * 4 + 3] = 0;
  }
  auto* fog = new world::PictureDesc{640, 480, 32, 0, 0, fog_pixels, 0, nullptr, 0};
  world->screen->fog_picture = fog;
  world->screen->fog_near = 10;
  world->screen->fog_far = 50;
  // Depth 60 lies past fog_far 50, so only fog shows inside the character. Its transparent pixels
  // stay black, not blue: the fog keeps to the character's shape.
  add_character(10000, 60);
  compose();
  EXPECT_EQ(pixel(110, 105), 0x000040u);
  EXPECT_EQ(pixel(101, 100), 0u);
  // The test owns the fog picture, so it is unhooked before it is freed; TearDown would otherwise
  // pass on a screen with a dangling pointer.
  world->screen->fog_picture = nullptr;
  std::free(fog_pixels);
  delete fog;
}

}  // namespace
