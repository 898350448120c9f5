// The compositor: torus pieces, scrolling strips, rectangle merging, and frames composed from
// dirty rectangles that must equal frames redrawn whole, tick after tick.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/log.h"
#include "graphics/compositor.h"
#include "graphics/graphics_state.h"
#include "platform/headless/headless_platform.h"
#include "world/screen.h"
#include "world/world.h"

using namespace vexa;
using graphics::TorusPiece;

namespace {

std::vector<std::array<int, 6>> pieces(int ox, int oy, int x, int y, int w, int h) {
  TorusPiece out[4];
  int n = graphics::torus_split(ox, oy, 640, 480, true, x, y, w, h, out);
  std::vector<std::array<int, 6>> v;
  for (int i = 0; i < n; ++i) v.push_back({out[i].x + out[i].tx, out[i].y + out[i].ty, out[i].w, out[i].h, out[i].x - x, out[i].y - y});
  return v;
}

TEST(TorusSplit, Table) {
  using V = std::vector<std::array<int, 6>>;  // WorkArea x, y, w, h, offset x, offset y
  EXPECT_EQ(pieces(0, 0, 10, 20, 30, 40), (V{{10, 20, 30, 40, 0, 0}}));
  EXPECT_EQ(pieces(15, 0, 630, 0, 10, 10), (V{{5, 0, 10, 10, 0, 0}}));
  EXPECT_EQ(pieces(15, 0, 620, 0, 20, 10), (V{{635, 0, 5, 10, 0, 0}, {0, 0, 15, 10, 5, 0}}));
  EXPECT_EQ(pieces(630, 470, 0, 0, 20, 20),
            (V{{630, 470, 10, 10, 0, 0}, {0, 470, 10, 10, 10, 0}, {630, 0, 10, 10, 0, 10}, {0, 0, 10, 10, 10, 10}}));
  TorusPiece out[4];
  EXPECT_EQ(graphics::torus_split(15, 15, 640, 480, false, 620, 0, 20, 10, out), 1);
  EXPECT_EQ(out[0].tx, 0);
}

class ScreenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    core::reset_log();
    core::throw_on_fatal();
  }
  void TearDown() override {
    for (auto& w : worlds)
      if (w->screen) world::free_screen(*w, w->screen);
    core::reset_log();
  }
  world::WorldState& make_world(int optimizedraw, int depth) {
    core::Options options;
    options.optimizedraw = optimizedraw;
    options.widevideo = 0;
    worlds.push_back(world::make_world_state(nullptr, options, 640, 480, depth));
    world::WorldState& w = *worlds.back();
    w.screen = world::create_screen(w, "test", "");
    return w;
  }
  std::vector<std::unique_ptr<world::WorldState>> worlds;
};

TEST_F(ScreenFixture, ScrollAddsTheExposedStripAndMovesTheOrigin) {
  world::WorldState& w = make_world(1, 16);
  world::clear_rects(*w.screen);
  graphics::Compositor c;
  graphics::scroll_view(c, *w.screen, 10, 0);
  EXPECT_EQ(c.origin_x, 630);
  ASSERT_EQ(w.screen->rects.busy_count, 1);
  auto* r = core::list_first_as<world::DirtyRect>(&w.screen->rects);
  EXPECT_EQ(r->x, 0);
  EXPECT_EQ(r->w, 10);
  EXPECT_EQ(r->h, 480);
  EXPECT_STREQ(r->label, "screen shift dx");
}

TEST_F(ScreenFixture, MergeJoinsTouchingAndDropsContainedRectangles) {
  world::WorldState& w = make_world(1, 16);
  world::clear_rects(*w.screen);
  world::add_rect(*w.screen, 0, 0, 100, 50, "a");
  world::add_rect(*w.screen, 0, 51, 100, 20, "b");
  world::add_rect(*w.screen, 8, 8, 16, 16, "inside");
  world::add_rect(*w.screen, 200, 0, 40, 40, "c");
  world::add_rect(*w.screen, 200, 0, 40, 40, "c again");
  graphics::merge_dirty(*w.screen);
  std::vector<std::array<int, 4>> rects;
  core::list_for_each<world::DirtyRect>(&w.screen->rects, [&](world::DirtyRect* r) { rects.push_back({r->x, r->y, r->w, r->h}); });
  std::sort(rects.begin(), rects.end());
  EXPECT_EQ(rects, (std::vector<std::array<int, 4>>{{0, 0, 100, 71}, {200, 0, 40, 40}}));
}

// A scene painted into two worlds, one composed from dirty rectangles, one whole every frame.
struct Scene {
  world::WorldState* world;
  graphics::GraphicsState gs;
  graphics::Compositor compositor;
  platform::HeadlessPlatform display;
  std::vector<world::SceneItem*> items;
};

std::uint8_t* make_pixels(int w, int h, int bpp, std::uint32_t seed, std::uint32_t key) {
  auto* p = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h * bpp));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t v = (x * 2654435761u) ^ (y * 40503u) ^ seed;
      if ((x / 5 + y / 7) % 4 == 0) v = key;  // holes of colour key
      std::memcpy(p + (static_cast<std::size_t>(y) * w + x) * bpp, &v, static_cast<std::size_t>(bpp));
    }
  return p;
}

class FrameEquality : public ScreenFixture, public ::testing::WithParamInterface<int> {};

TEST_P(FrameEquality, DirtyRectanglesMatchWholeFrames) {
  const int depth = GetParam(), bpp = depth / 8;
  Scene scenes[2];
  for (int k = 0; k < 2; ++k) {
    Scene& s = scenes[k];
    s.world = &make_world(k == 0 ? 1 : 0, depth);
    core::Options options;
    options.transparency = {255, 0, 255};
    graphics::set_display_mode(s.gs, 640, 480, depth, false, options);
    platform::DisplayConfig config;
    config.width = 640;
    config.height = 480;
    config.depth = depth;
    ASSERT_TRUE(s.display.open_window("test", config));
    world::Screen& screen = *s.world->screen;
    screen.scrollable = 1;
    screen.world_w = 1280;
    std::uint32_t key = depth == 16 ? s.gs.format.key16 : s.gs.format.key24;
    world::PictureDesc bg{1280, 480, depth, 0, 0, make_pixels(1280, 480, bpp, 1, 0x12345678), 0, nullptr, 0};
    s.items.push_back(world::add_sprite(*s.world, screen, bg, 480, nullptr, "background", true));
    const int sprites[][5] = {{100, 100, 64, 128, 20}, {300, 200, 90, 60, 10}, {130, 150, 40, 40, 5}};
    for (int i = 0; i < 3; ++i) {
      const int* d = sprites[i];
      world::PictureDesc pic{d[2], d[3], depth, d[0], d[1], make_pixels(d[2], d[3], bpp, 7 + i, key), 0, nullptr, 0};
      s.items.push_back(world::add_sprite(*s.world, screen, pic, d[4], nullptr, "sprite", true));
    }
  }
  auto move = [](Scene& s, int i, int x, int y) {
    world::Screen& screen = *s.world->screen;
    world::SceneItem* item = s.items[i];
    world::add_item_rect(screen, *item, "old place");
    item->picture.x = x;
    item->picture.y = y;
    world::add_item_rect(screen, *item, "new place");
  };
  // Each step changes both scenes alike; then both compose and present and are compared.
  const std::vector<std::function<void(Scene&)>> steps = {
      [](Scene&) {},
      [&](Scene& s) { move(s, 1, 140, 96); },
      [](Scene& s) { world::scroll_to(*s.world, *s.world->screen, 10, 0); },
      [&](Scene& s) { move(s, 2, 330, 240); move(s, 3, 600, 10); },
      [](Scene& s) { world::scroll_to(*s.world, *s.world->screen, 4, 0); },
      [&](Scene& s) { move(s, 1, -30, 400); },
      [](Scene& s) { world::scroll_to(*s.world, *s.world->screen, 300, 0); },
      [&](Scene& s) { world::set_sprite_depth(*s.world, *s.world->screen, *s.items[3], 30); },
      [](Scene& s) { world::remove_sprite(*s.world, *s.world->screen, s.items[2]); },
  };
  for (std::size_t t = 0; t < steps.size(); ++t) {
    std::vector<std::uint8_t> frames[2];
    for (int k = 0; k < 2; ++k) {
      Scene& s = scenes[k];
      steps[t](s);
      graphics::draw_screen(s.compositor, s.gs, s.display, *s.world);
      graphics::present_frame(s.compositor, s.display, *s.world);
      int w = 0, h = 0;
      ASSERT_TRUE(s.display.read_frame(frames[k], w, h));
    }
    ASSERT_EQ(frames[0].size(), frames[1].size());
    std::size_t diff = 0;
    for (std::size_t i = 0; i < frames[0].size(); ++i) diff += frames[0][i] != frames[1][i];
    EXPECT_EQ(diff, 0u) << "tick " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, FrameEquality, ::testing::Values(16, 32));

}  // namespace
