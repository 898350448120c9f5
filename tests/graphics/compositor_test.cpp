// The compositor: torus pieces, scrolling strips, rectangle merging, and frames composed from
// dirty rectangles that must equal frames redrawn whole, tick after tick, for every draw kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "core/log.h"
#include "graphics/compositor.h"
#include "graphics/graphics_state.h"
#include "platform/headless/headless_platform.h"
#include "world/animation.h"
#include "world/object_fade.h"
#include "world/screen.h"
#include "world/world.h"
#include "world/screen_draw.h"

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
    core::Options& options = world_options.emplace_back();
    options.optimizedraw = optimizedraw;
    options.widevideo = 0;
    worlds.push_back(world::make_world_state(nullptr, options, 640, 480, depth));
    world::WorldState& w = *worlds.back();
    w.screen = world::create_screen(w, "test", "");
    return w;
  }
  std::deque<core::Options> world_options;  // each world reads its own
  std::vector<std::unique_ptr<world::WorldState>> worlds;
};

TEST_F(ScreenFixture, ScrollAddsTheExposedStripAndMovesTheOrigin) {
  world::WorldState& w = make_world(1, 16);
  world::clear_rects(*w.screen);
  graphics::Compositor c;
  graphics::Scene scene = world::screen_scene(*w.screen);
  graphics::scroll_view(c, scene, 10, 0);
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
  graphics::Scene scene = world::screen_scene(*w.screen);
  graphics::merge_dirty(scene);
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

// A one-bit bitmap of w x h bits (rows of w / 8 bytes) with a diagonal pattern.
std::uint8_t* make_bits(int w, int h) {
  auto* p = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w / 8) * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w / 8; ++x) p[y * (w / 8) + x] = static_cast<std::uint8_t>(0x81u >> ((x + y) % 8));
  return p;
}

// A zero-run packed 8-bit picture of w x h: every row a run of 5 transparent pixels, then
// literal bytes.
std::uint8_t* make_packed(int w, int h) {
  auto* p = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(w) * h, 1));
  std::size_t at = 0;
  for (int y = 0; y < h; ++y) {
    p[at++] = 5;
    p[at++] = static_cast<std::uint8_t>(w - 5);
    for (int x = 5; x < w; ++x) p[at++] = static_cast<std::uint8_t>(x * 3 + y);
  }
  return p;
}

class FrameEquality : public ScreenFixture, public ::testing::WithParamInterface<int> {};

// Every draw kind and effect, sprites moving across them and over them, scrolling, fades of
// items and of the screen, and rain: the frame composed from dirty rectangles on a torus must
// equal the frame drawn whole, tick after tick.
TEST_P(FrameEquality, DirtyRectanglesMatchWholeFrames) {
  const int depth = GetParam(), bpp = depth / 8;
  // An animation showing its current frame's box: the frame itself in 8 bits, else its
  // converted box.
  struct Anim {
    world::Animation a{};
    std::vector<std::uint8_t*> owned;
    ~Anim() {
      for (std::uint8_t* p : owned) std::free(p);
    }
  } anims[2];
  Scene scenes[2];
  // Items by index: 0 background, 1-3 sprites, then the effects.
  enum { kBg, kTall, kWide, kSmall, kShade, kFill, kDark, kGrey, kBits, kMask, kDarkOver, kPacked, kAnim };
  for (int k = 0; k < 2; ++k) {
    Scene& s = scenes[k];
    s.world = &make_world(k == 0 ? 1 : 0, depth);
    core::Options options;
    options.transparency = {255, 0, 255};
    graphics::set_display_mode(s.gs, 640, 480, depth, false, options);
    for (int i = 0; i < graphics::kPaletteBytes; ++i) s.gs.palette[i] = static_cast<std::uint8_t>(i * 7);
    platform::DisplayConfig config;
    config.width = 640;
    config.height = 480;
    config.depth = depth;
    ASSERT_TRUE(s.display.open_window("test", config));
    world::Screen& screen = *s.world->screen;
    screen.scrollable = 1;
    screen.world_w = 1280;
    std::uint32_t key = depth == 8 ? s.gs.format.key8 : depth == 16 ? s.gs.format.key16 : s.gs.format.key24;
    world::PictureDesc bg{1280, 480, depth, 0, 0, make_pixels(1280, 480, bpp, 1, 0x12345678), 0, nullptr, 0};
    s.items.push_back(world::add_sprite(*s.world, screen, bg, 480, nullptr, "background", true));
    const int sprites[][5] = {{100, 100, 64, 128, 20}, {300, 200, 90, 60, 10}, {130, 150, 40, 40, 5}};
    for (int i = 0; i < 3; ++i) {
      const int* d = sprites[i];
      world::PictureDesc pic{d[2], d[3], depth, d[0], d[1], make_pixels(d[2], d[3], bpp, 7 + i, key), 0, nullptr, 0};
      s.items.push_back(world::add_sprite(*s.world, screen, pic, d[4], nullptr, "sprite", true));
    }
    // kind, x, y, w, h, parameter, order key; the last darkened box lies over the sprites.
    const int boxes[][7] = {{2, 203, 51, 121, 90, 0, 30},  {5, 420, 300, 60, 40, 0, 30},
                            {10, 80, 261, 200, 119, 40, 30}, {4, 500, 100, 100, 100, 0, 30}};
    for (const auto& b : boxes) {
      world::PictureDesc box;
      box.kind = b[0], box.x = b[1], box.y = b[2], box.width = b[3], box.height = b[4], box.depth = b[5];
      s.items.push_back(world::add_sprite(*s.world, screen, box, b[6], nullptr, "effect"));
    }
    world::PictureDesc bits{64, 32, 1, 350, 341, make_bits(64, 32), 9, nullptr, 0};
    s.items.push_back(world::add_sprite(*s.world, screen, bits, 30, nullptr, "bits", true));
    world::PictureDesc mask{128, 64, 1, 0, 0, make_bits(128, 64), 3, nullptr, 0};
    s.items.push_back(world::add_sprite(*s.world, screen, mask, 30, nullptr, "mask", true));
    world::PictureDesc over;
    over.kind = 10, over.x = 150, over.y = 180, over.width = 130, over.height = 70, over.depth = 60;
    s.items.push_back(world::add_sprite(*s.world, screen, over, 8, nullptr, "over"));
    world::PictureDesc packed{60, 50, 8, 540, 380, depth == 8 ? make_packed(60, 50) : nullptr, 1, nullptr, 0};
    s.items.push_back(world::add_sprite(*s.world, screen, packed, 30, nullptr, "packed", true));
    world::Animation& a = anims[k].a;
    a.file.box_x = 2, a.file.box_y = 3, a.file.box_width = 40, a.file.box_height = 30;
    a.file.frame.width = 48, a.file.frame.height = 36, a.file.frame.depth = 8;
    a.x_offset = 560, a.y_offset = 200;
    if (depth == 8) a.file.frame.pixels = make_pixels(48, 36, 1, 11, key);
    else a.file.converted = make_pixels(40, 30, bpp, 12, key);
    anims[k].owned.push_back(depth == 8 ? a.file.frame.pixels : a.file.converted);
    world::PictureDesc shown{40, 30, depth, 562, 203, nullptr, 0, nullptr, 0};
    s.items.push_back(world::add_sprite(*s.world, screen, shown, 12, &a, "anim"));
  }
  auto move = [](Scene& s, int i, int x, int y) {
    world::Screen& screen = *s.world->screen;
    world::SceneItem* item = s.items[i];
    world::add_item_rect(screen, *item, "old place");
    item->picture.x = x;
    item->picture.y = y;
    world::add_item_rect(screen, *item, "new place");
  };
  auto scroll = [](Scene& s, int x) { world::scroll_to(*s.world, *s.world->screen, x, 0); };
  auto fade = [](Scene& s, int i, int level) { world::set_item_fade(*s.world->screen, *s.items[i], level); };
  world::SceneItem* rain[2] = {};
  // Each step changes both scenes alike; then both compose and present and are compared.
  std::vector<std::function<void(Scene&)>> steps = {
      [](Scene&) {},
      [&](Scene& s) { move(s, kTall, 140, 96); },
      [&](Scene& s) { scroll(s, 10); },
      [&](Scene& s) { move(s, kWide, 330, 240); move(s, kSmall, 600, 10); },
      [&](Scene& s) { scroll(s, 4); },
      [&](Scene& s) { move(s, kTall, -30, 400); },
      [&](Scene& s) { scroll(s, 300); },
      [&](Scene& s) { world::set_sprite_depth(*s.world, *s.world->screen, *s.items[kSmall], 30); },
      [&](Scene& s) { scroll(s, 0); },
  };
  // The small sprite crosses every effect in four steps, the wide one close behind so that
  // their rectangles overlap on it; under the darkened box that lies over them and over the
  // others. Half way the view scrolls by an odd amount.
  const int crossed[][4] = {{203, 51, 121, 90}, {420, 300, 60, 40}, {80, 261, 200, 119}, {500, 100, 100, 100},
                            {350, 341, 64, 32}, {0, 0, 128, 64},    {150, 180, 130, 70}, {540, 380, 60, 50},
                            {562, 203, 40, 30}};
  for (const auto& b : crossed)
    for (int k = 0; k < 4; ++k)
      steps.push_back([&, b, k](Scene& s) {
        const int x = b[0] - 20 + k * (b[2] + 20) / 3, y = b[1] + b[3] / 2 - 20 + 3 * k;
        move(s, kSmall, x, y);
        move(s, kWide, x + 13, y + 17);
        if (b[0] == 80 && k == 2) scroll(s, 3);
      });
  // The animation moves under the sprites and over the effects.
  for (int x = 540; x > 380; x -= 41)
    steps.push_back([&, x](Scene& s) {
      world::SceneItem* item = s.items[kAnim];
      world::add_item_rect(*s.world->screen, *item, "old frame");
      item->owner_animation->x_offset = x;
      item->owner_animation->y_offset = 300 - x / 4;
      item->picture.x = x + 2;
      item->picture.y = 303 - x / 4;
      world::add_item_rect(*s.world->screen, *item, "new frame");
    });
  steps.push_back([&](Scene& s) { world::set_sprite_depth(*s.world, *s.world->screen, *s.items[kSmall], 5); });
  for (int x = 50; x < 500; x += 61) steps.push_back([&, x](Scene& s) { move(s, kSmall, x, 250 + x % 90); });
  // Fades of the background, of a sprite and of the whole screen.
  steps.push_back([&](Scene& s) { fade(s, kBg, 30); move(s, kTall, 200, 300); });
  steps.push_back([&](Scene& s) { fade(s, kWide, -40); move(s, kSmall, 210, 190); });
  steps.push_back([&](Scene& s) { fade(s, kBg, 0); scroll(s, 21); });
  steps.push_back([&](Scene& s) { s.world->screen->fade_density = 45; move(s, kSmall, 250, 200); });
  steps.push_back([&](Scene& s) { s.world->screen->fade_density = -60; move(s, kSmall, 260, 230); });
  steps.push_back([&](Scene& s) { s.world->screen->fade_density = 0; move(s, kSmall, 270, 260); });
  steps.push_back([&](Scene& s) { move(s, kTall, 220, 280); });
  // Rain over the left half under moving sprites, then gone again.
  steps.push_back([&](Scene& s) {
    world::PictureDesc box;
    box.kind = 7, box.x = 0, box.y = 0, box.width = 400, box.height = 480;
    rain[&s - scenes] = world::add_sprite(*s.world, *s.world->screen, box, 15, nullptr, "rain");
  });
  for (int x = 100; x < 300; x += 50) steps.push_back([&, x](Scene& s) { move(s, kSmall, x, x); scroll(s, x / 10); });
  steps.push_back([&](Scene& s) {
    world::add_item_rect(*s.world->screen, *rain[&s - scenes], "rain gone");
    world::remove_sprite(*s.world, *s.world->screen, rain[&s - scenes]);
  });
  steps.push_back([&](Scene& s) { move(s, kSmall, 330, 120); });
  // Ticks in which nothing changes: the frame composed from dirty rectangles is not presented.
  std::vector<std::size_t> idle;
  for (int i = 0; i < 2; ++i) {
    idle.push_back(steps.size());
    steps.push_back([](Scene&) {});
  }
  steps.push_back([&](Scene& s) { world::remove_sprite(*s.world, *s.world->screen, s.items[kWide]); });
  for (std::size_t t = 0; t < steps.size(); ++t) {
    std::vector<std::uint8_t> frames[2];
    for (int k = 0; k < 2; ++k) {
      Scene& s = scenes[k];
      steps[t](s);
      const int presented = s.display.presented_frames();
      world::compose_screen(*s.world, s.compositor, s.gs, s.display);
      world::present_screen(*s.world, s.compositor, s.display);
      if (k == 0 && std::find(idle.begin(), idle.end(), t) != idle.end()) {
        EXPECT_EQ(s.display.presented_frames(), presented) << "idle tick " << t;
      }
      int w = 0, h = 0;
      ASSERT_TRUE(s.display.read_frame(frames[k], w, h));
    }
    ASSERT_EQ(frames[0].size(), frames[1].size());
    std::size_t diff = 0, first = 0;
    for (std::size_t i = 0; i < frames[0].size(); ++i)
      if (frames[0][i] != frames[1][i] && diff++ == 0) first = i / 3;
    EXPECT_EQ(diff, 0u) << "tick " << t << ", first at " << first % 640 << "," << first / 640;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, FrameEquality, ::testing::Values(8, 16, 32));

}  // namespace
