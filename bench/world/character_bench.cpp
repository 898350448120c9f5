// The walking character: one frame of a K = 5 character walking across a 640 x 480 x 32 screen
// (its step, its sprite and the compositor's share for its rectangle) against a plain sprite of
// the same size moved the same distance; and planning every segment of a 30-point way against
// finding that way. Both in the same run; the ratios are reported.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "graphics/graphics_state.h"
#include "platform/platform.h"
#include "world/character.h"
#include "world/screen_draw.h"
#include "world/world.h"

namespace {

using namespace vexa;
using Clock = std::chrono::steady_clock;

constexpr int kW = 640, kH = 480, kDepth = 32;
constexpr int kFrameW = 40, kFrameH = 90;
// Both arrays are indexed by the animation kind k: the number of frames, and how far the feet move
// per frame in pixels.
constexpr int kKindFrames[5] = {4, 6, 6, 4, 4};
constexpr double kStride[5] = {2, 4, 4, 1.5, 1.5};

// A K = 5 character of 8 directions whose frames are filled boxes moving with the feet.
void build_walker(world::Character& c, std::vector<std::uint8_t>& palette) {
  world::reset_character(c);
  c.K = 5;
  c.direction_count = 8;
  palette.assign(1024, 0);
  // Entries are four bytes wide; the second byte carries a ramp from 0 to 255 and the others stay
  // 0.
  for (int i = 0; i < 256; ++i) palette[i * 4 + 1] = static_cast<std::uint8_t>(i);
  // Directions are sixteenths of a circle and the eight used are the even ones, so the odd
  // directions' slots in the table stay as reset_character left them.
  for (int d = 0; d < 16; d += 2)
    for (int k = 0; k < 5; ++k) {
      world::CharAnimation& a = c.table[static_cast<std::size_t>(d * 5 + k)];
      std::snprintf(a.name, sizeof a.name, "w%d_%d", d, k);
      std::memcpy(a.palette, palette.data(), 1024);
      a.step = world::kCompiledStep;
      a.frame_count = kKindFrames[k];
      for (int j = 0; j < kKindFrames[k]; ++j) {
        world::CharFrame f;
        f.picture.width = kFrameW;
        f.picture.height = kFrameH;
        f.picture.depth = 8;
        f.picture.pixels = static_cast<std::uint8_t*>(std::malloc(kFrameW * kFrameH));
        // Values run from 1 to 200, so index 0 does not occur, and adding j shifts the pattern so
        // that successive frames differ.
        for (int i = 0; i < kFrameW * kFrameH; ++i) f.picture.pixels[i] = static_cast<std::uint8_t>(1 + (i + j) % 200);
        // The frames refer to the animation's palette, which was filled above, instead of each
        // having a copy.
        f.picture.palette = a.palette;
        f.crop = {0, 0, kFrameW, kFrameH};
        // Offsets are measured from the first frame, with direction 0 up and 4 to the right. For d
        // = 4, k = 1 and j = 3 the sine is 1 and the stride 4, so the offset is 12 across and 0
        // down.
        f.offset_x = static_cast<std::int16_t>(std::lround(std::sin(d * M_PI / 8) * kStride[k] * j));
        f.offset_y = static_cast<std::int16_t>(std::lround(-std::cos(d * M_PI / 8) * kStride[k] * j));
        a.frames.push_back(f);
      }
    }
  c.loaded = 1;
  c.shown = c.enabled = 1;
  std::strcpy(c.name, "walker");
}

// A world with one screen, a background and a walk region, plus what is needed to draw it
// headless. The script state is declared before the world that is given a pointer to it, so it is
// destroyed after the world.
struct Room {
  std::unique_ptr<script::ScriptState> script = script::make_script_state();
  std::unique_ptr<world::WorldState> world;
  graphics::GraphicsState gs;
  graphics::Compositor compositor;
  std::unique_ptr<platform::Platform> display = platform::make_headless_platform();
  bool ok = false;
  Room() {
    core::Options options;
    options.videomem = 0;
    world = world::make_world_state(script.get(), options, kW, kH, kDepth);
    graphics::set_display_mode(gs, kW, kH, kDepth, false, options);
    platform::DisplayConfig config;
    config.width = kW;
    config.height = kH;
    config.depth = kDepth;
    // Leaves ok false, which the benchmark tests before it touches the screen.
    if (!display->open_window("bench", config)) return;
    world::install_world(*world);
    world->screen = world::create_screen(*world, "bench", nullptr);
    world::Screen& s = *world->screen;
    auto* pixels = static_cast<std::uint8_t*>(std::malloc(kW * kH * 4));
    for (int i = 0; i < kW * kH * 4; ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    world::PictureDesc bg{kW, kH, kDepth, 0, 0, pixels, 0, nullptr, 0};
    world::add_sprite(*world, s, bg, kH, nullptr, "background", true);
    const world::Region floor = world::make_region({{{20, 200}, {620, 200}, {620, 470}, {20, 470}}}, 100, 400);
    // The local region ends with the constructor, so the screen gets a copy. The walker's start
    // (100, 400) and both its goals, (560, 440) and (80, 380), lie inside this rectangle.
    s.walk_region = world::copy_region(&floor);
    ok = true;
  }
  ~Room() {
    // Runs before the members are destroyed, while the world and its script state still exist.
    if (world->screen) world::free_screen(*world, world->screen);
  }
  void frame() {
    world::compose_screen(*world, compositor, gs, *display);
    world::present_screen(*world, compositor, *display);
  }
};

void BM_WalkingCharacterAgainstMovedSprite(benchmark::State& state) {
  // Two rooms of the same make, so that the walker and the plain sprite each have their own
  // screen, compositor and display.
  Room walking, plain;
  if (!walking.ok || !plain.ok) {
    state.SkipWithError("no headless display");
    return;
  }
  world::CharacterState cs;
  std::vector<std::uint8_t> palette;
  build_walker(cs.main, palette);
  cs.world = walking.world.get();
  world::Character& c = cs.main;
  c.x = 100;
  c.y = 400;
  world::add_character_to_screen(cs, c, *walking.world->screen);
  // The plain sprite: the same frame, moved by the character's own moves.
  world::Screen& ps = *plain.world->screen;
  // Entry 20 is 4 * 5 + 0: direction 4, to the right, and kind 0. Copying the description copies
  // the pointer, so the sprite shows the walker's own pixels.
  world::PictureDesc d = c.table[20].frames[0].picture;
  d.x = 100;
  d.y = 300;
  world::SceneItem* sprite = world::add_sprite(*plain.world, ps, d, 100, nullptr, "sprite");
  // The first frame of each room is drawn here, outside the timed loop.
  walking.frame();
  plain.frame();
  double walk = 0, move = 0;
  bool right = true;
  for (auto _ : state) {
    // A finished walk is replaced by one to the other side. This comes before t0, so ordering the
    // move is not part of the measured frame.
    if (c.state == world::kStanding) {
      world::move_character(cs, c, right ? 560 : 80, right ? 440 : 380, false, world::kNoDirection, 0, 0);
      right = !right;
    }
    auto t0 = Clock::now();
    world::character_frame_update(cs, c);
    world::follow_scroll(cs, c);
    walking.frame();
    auto t1 = Clock::now();
    // The rectangle is added before and after the move, so that the frame covers both the place
    // the sprite left and the one it reached. The moves come from the walker, whose update must
    // therefore run first.
    world::add_item_rect(ps, *sprite, "old place");
    sprite->picture.x += c.last_dx;
    sprite->picture.y += c.last_dy;
    world::add_item_rect(ps, *sprite, "new place");
    plain.frame();
    auto t2 = Clock::now();
    walk += std::chrono::duration<double>(t1 - t0).count();
    move += std::chrono::duration<double>(t2 - t1).count();
  }
  // The character state is declared after the rooms and so is destroyed before them; the character
  // has to leave the screen while both still exist.
  world::remove_character_from_screen(cs, c, "bench");
  state.counters["ratio_vs_moved_sprite"] = move > 0 ? walk / move : 0;
}
BENCHMARK(BM_WalkingCharacterAgainstMovedSprite)->Unit(benchmark::kMicrosecond);

// A comb of walls from the top and the bottom: the way across it snakes round every tooth.
world::Region comb() {
  std::vector<std::pair<int, int>> p;
  constexpr int kTeeth = 15, kPitch = 100, kLeft = 0, kRight = kTeeth * kPitch + 100;
  p.push_back({kLeft, 400});
  // Even teeth rise from the bottom edge at x = 100, 300 up to 1500 and leave the top 100 rows
  // open. The outline runs left to right here.
  for (int i = 0; i < kTeeth; i += 2) {
    const int x = 100 + i * kPitch;
    p.insert(p.end(), {{x, 400}, {x, 100}, {x + 10, 100}, {x + 10, 400}});
  }
  p.push_back({kRight, 400});
  p.push_back({kRight, 0});
  // Odd teeth hang from the top at x = 1400 down to 200 and leave the bottom 100 rows open. The
  // outline now runs right to left, so each tooth begins with its right side. The start value is
  // 15, which the test below skips.
  for (int i = kTeeth - 1 - (kTeeth - 1) % 2 + 1; i >= 1; i -= 2) {
    if (i >= kTeeth) continue;
    const int x = 100 + i * kPitch;
    p.insert(p.end(), {{x + 10, 0}, {x + 10, 300}, {x, 300}, {x, 0}});
  }
  p.push_back({kLeft, 0});
  return world::make_region({p}, 40, 200);
}

void BM_PlanningAWayAgainstFindingIt(benchmark::State& state) {
  world::CharacterState cs;
  std::vector<std::uint8_t> palette;
  build_walker(cs.main, palette);
  world::Character& c = cs.main;
  const world::Region region = comb();
  world::Way way;
  // Found once ahead of the loop, so that each iteration plans the same way, from left of the
  // first tooth to right of the last.
  world::find_way(way, 40, 200, 1560, 200, region, true);
  double planning = 0, finding = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    world::Way found;
    world::find_way(found, 40, 200, 1560, 200, region, true);
    benchmark::DoNotOptimize(found.count);
    auto t1 = Clock::now();
    // Planning changes the character, so the way, the position and the node are set again each
    // time. Node 0 is the starting point, hence the first goal is node 1.
    c.way = way;
    c.x = way.points[0].x;
    c.y = way.points[0].y;
    c.way_node = 1;
    c.state = world::kWalking;
    bool first = true;
    while (c.way_node >= 0) {
      // Read before plan_segment, which moves way_node on; the loop relies on it to make the node
      // negative after the last segment.
      const world::Point end = c.way.points[c.way_node];
      world::plan_segment(cs, c, first);
      // Jumps to the segment's end instead of walking there, so the next segment is planned from
      // the right place without timing any steps.
      c.x = end.x;
      c.y = end.y;
      first = false;
    }
    auto t2 = Clock::now();
    finding += std::chrono::duration<double>(t1 - t0).count();
    planning += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["way_points"] = way.count;
  state.counters["ratio_vs_find_way"] = finding > 0 ? planning / finding : 0;
}
BENCHMARK(BM_PlanningAWayAgainstFindingIt)->Unit(benchmark::kMicrosecond);

}  // namespace
