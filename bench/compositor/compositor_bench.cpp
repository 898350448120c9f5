// Composing frames: a whole frame of a background and 40 sprites against memcpy of the frame's
// bytes (the floor), and a tick in which one 64 x 128 sprite moves against a whole redraw of the
// same scene, also over darkened boxes and shades. Each pair runs in the same process; compare
// the ratio, not the times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
#include "world/screen_draw.h"

using namespace vexa;

namespace {

struct Scene {
  core::Options options;
  std::unique_ptr<world::WorldState> world;
  graphics::GraphicsState gs;
  graphics::Compositor compositor;
  platform::HeadlessPlatform display;
  world::SceneItem* mover = nullptr;

  Scene(int width, int height, int depth, bool optimizedraw) {
    options.optimizedraw = optimizedraw ? 1 : 0;
    options.widevideo = 0;
    options.transparency = {255, 0, 255};
    world = world::make_world_state(nullptr, options, width, height, depth);
    world->screen = world::create_screen(*world, "bench", "");
    graphics::set_display_mode(gs, width, height, depth, false, options);
    platform::DisplayConfig config;
    config.width = width;
    config.height = height;
    config.depth = depth;
    display.open_window("bench", config);
    const int bpp = depth / 8;
    std::uint32_t key = depth == 16 ? gs.format.key16 : gs.format.key24;
    auto pixels = [&](int w, int h, std::uint32_t seed, bool holes) {
      auto* p = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h * bpp));
      for (int i = 0; i < w * h; ++i) {
        std::uint32_t v = (holes && (i % 7) == 0) ? key : i * 2654435761u ^ seed;
        std::memcpy(p + static_cast<std::size_t>(i) * bpp, &v, static_cast<std::size_t>(bpp));
      }
      return p;
    };
    world::Screen& screen = *world->screen;
    world::PictureDesc bg{width, height, depth, 0, 0, pixels(width, height, 1, false), 0, nullptr, 0};
    world::add_sprite(*world, screen, bg, height, nullptr, "background", true);
    for (int i = 0; i < 40; ++i) {
      world::PictureDesc s{64, 128, depth, (i * 97) % (width - 64), (i * 61) % (height - 128), pixels(64, 128, 7 + i, true), 0, nullptr, 0};
      world::SceneItem* item = world::add_sprite(*world, screen, s, 20 + i % 5, nullptr, "sprite", true);
      if (i == 0) mover = item;
    }
    frame();  // the first frame is whole in every mode
  }
  ~Scene() { world::free_screen(*world, world->screen); }
  // Darkened boxes and checkerboard shades over the sprites, which the moving sprite crosses.
  void add_effects() {
    for (int i = 0; i < 12; ++i) {
      world::PictureDesc box;
      box.kind = i % 2 ? 10 : 2;
      box.x = (i * 83) % (world->view_w - 160), box.y = (i * 59) % (world->view_h - 120);
      box.width = 160, box.height = 120, box.depth = i % 2 ? 40 : 0;
      world::add_sprite(*world, *world->screen, box, 10 + i % 3, nullptr, "effect");
    }
    frame();
  }
  void frame() {
    world::compose_screen(*world, compositor, gs, display);
    world::present_screen(*world, compositor, display);
  }
  void move(int step) {
    world::Screen& screen = *world->screen;
    world::add_item_rect(screen, *mover, "old");
    mover->picture.x = 100 + (step % 200);
    world::add_item_rect(screen, *mover, "new");
  }
};

// A whole frame (composed and presented) against memcpy of the frame's bytes, timed in turn in
// the same loop; the goals are at most 5x at 1024 x 768 x 32 and 4x at 640 x 480 x 16.
void full_frame(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)), false);
  std::size_t bytes = static_cast<std::size_t>(state.range(0) * state.range(1) * state.range(2) / 8);
  std::vector<std::uint8_t> a(bytes, 1), b(bytes);
  std::chrono::steady_clock::duration in_frame{}, in_memcpy{};
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    scene.frame();
    auto t1 = std::chrono::steady_clock::now();
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    in_frame += t1 - t0;
    in_memcpy += std::chrono::steady_clock::now() - t1;
  }
  state.counters["pixels"] = static_cast<double>(state.range(0) * state.range(1));
  state.counters["over_memcpy"] = static_cast<double>(in_frame.count()) / static_cast<double>(std::max<long long>(1, in_memcpy.count()));
}

void memcpy_frame(benchmark::State& state) {
  std::size_t bytes = static_cast<std::size_t>(state.range(0) * state.range(1) * state.range(2) / 8);
  std::vector<std::uint8_t> a(bytes, 1), b(bytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
  }
}

// One sprite moving over the scene, drawn by dirty rectangles or whole every frame.
void moving_sprite(benchmark::State& state, bool dirty) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)), dirty);
  int step = 0;
  for (auto _ : state) {
    scene.move(step++);
    scene.frame();
  }
}
void moving_sprite_dirty(benchmark::State& state) { moving_sprite(state, true); }
void moving_sprite_whole(benchmark::State& state) { moving_sprite(state, false); }

// The same over darkened boxes and shades; the counter is the dirty frame's time over the
// whole frame's, both measured in this run.
void moving_sprite_over_effects(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1)), d = static_cast<int>(state.range(2));
  Scene dirty(w, h, d, true), whole(w, h, d, false);
  dirty.add_effects();
  whole.add_effects();
  std::chrono::steady_clock::duration in_dirty{}, in_whole{};
  int step = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    dirty.move(step);
    dirty.frame();
    auto t1 = std::chrono::steady_clock::now();
    whole.move(step++);
    whole.frame();
    in_dirty += t1 - t0;
    in_whole += std::chrono::steady_clock::now() - t1;
  }
  state.counters["dirty_over_whole"] = static_cast<double>(in_dirty.count()) / static_cast<double>(std::max<long long>(1, in_whole.count()));
}

// A tick in which nothing moves: nothing is dirty, so nothing is drawn or presented. The
// counters are the tick's cost as a share of one core at 25 ticks a second (the goal is below
// 1 %) and over a whole frame's, both measured in this run.
void idle_tick(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1)), d = static_cast<int>(state.range(2));
  Scene idle(w, h, d, true), whole(w, h, d, false);
  std::chrono::steady_clock::duration in_idle{}, in_whole{};
  const int presented = idle.display.presented_frames();
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    idle.frame();
    auto t1 = std::chrono::steady_clock::now();
    whole.frame();
    in_idle += t1 - t0;
    in_whole += std::chrono::steady_clock::now() - t1;
  }
  const double per_tick = std::chrono::duration<double>(in_idle).count() / static_cast<double>(state.iterations());
  state.counters["core_percent_at_25"] = per_tick * 25 * 100;
  state.counters["idle_over_whole"] = static_cast<double>(in_idle.count()) / static_cast<double>(std::max<long long>(1, in_whole.count()));
  state.counters["presented"] = idle.display.presented_frames() - presented;
}

#define MODES ->Args({1024, 768, 32})->Args({640, 480, 16})->Unit(benchmark::kMicrosecond)
BENCHMARK(memcpy_frame) MODES;
BENCHMARK(full_frame) MODES;
BENCHMARK(moving_sprite_whole) MODES;
BENCHMARK(moving_sprite_dirty) MODES;
BENCHMARK(moving_sprite_over_effects) MODES;
BENCHMARK(idle_tick) MODES;

}  // namespace
