// present of dirty rectangles against presenting the whole frame, measured in the same run:
// a 64 x 128 sprite moving (its old and new place dirty) at 1024 x 768 x 32 and 640 x 480 x 16.
// SDL runs on the dummy video driver (software renderer); headless shows the copy alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/headless/headless_platform.h"
#include "platform/platform.h"

namespace vexa::platform {
namespace {

using Clock = std::chrono::steady_clock;

void run(benchmark::State& state, Platform& p) {
  DisplayConfig c;
  c.width = static_cast<int>(state.range(0));
  c.height = static_cast<int>(state.range(1));
  c.depth = static_cast<int>(state.range(2));
  c.windowed = true;
  if (!p.open_window("Morvessa", c)) {
    state.SkipWithError("cannot open the display");
    return;
  }
  Surface s = p.lock_work_area();
  for (int i = 0; i < s.pitch * s.height; ++i) s.pixels[i] = static_cast<std::uint8_t>(i * 7);
  p.unlock_work_area();
  double dirty_s = 0, full_s = 0;
  int x = 0;
  for (auto _ : state) {
    Rect rects[2] = {{x, 300, 64, 128}, {x + 4, 300, 64, 128}};
    x = (x + 4) % (c.width - 70);
    auto t0 = Clock::now();
    p.present(rects, 2);
    auto t1 = Clock::now();
    p.present(nullptr, 0);
    auto t2 = Clock::now();
    dirty_s += std::chrono::duration<double>(t1 - t0).count();
    full_s += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["dirty_us"] = dirty_s / n * 1e6;
  state.counters["full_us"] = full_s / n * 1e6;
  state.counters["full_over_dirty"] = dirty_s > 0 ? full_s / dirty_s : 0;
  p.close_window();
}

void BM_PresentSdl(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  auto p = make_sdl2_platform();
  run(state, *p);
}

void BM_PresentHeadless(benchmark::State& state) {
  HeadlessPlatform p;
  run(state, p);
}

BENCHMARK(BM_PresentSdl)->Args({1024, 768, 32})->Args({640, 480, 16})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentHeadless)->Args({1024, 768, 32})->Args({640, 480, 16})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vexa::platform
