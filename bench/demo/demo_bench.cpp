// Ticks per second of the demo's busiest screen (the wide hall that scrolls, with its flame and
// sounds) played headless as fast as the machine allows, with the share of each tick spent
// composing the frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "engine/engine.h"
#include "core/log.h"
#include "platform/headless/headless_platform.h"

namespace {

void demo_hall(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / ("vexa_bench_demo_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::copy(VEXA_BUILD_DIR "/demo", folder, fs::copy_options::recursive);
  fs::path here = fs::current_path();
  fs::current_path(folder);
  const long long ticks = state.range(0);
  double seconds = 0, composing = 0;
  long long ran = 0;
  for (auto _ : state) {
    vexa::engine::Engine engine;
    engine.run.headless = true;
    engine.run.fast = true;
    engine.run.max_ticks = ticks;
    vexa::platform::HeadlessOptions options;
    options.fast_clock = true;
    engine.platform = vexa::platform::make_headless_platform(options);
    auto start = std::chrono::steady_clock::now();
    vexa::engine::run_engine(engine, "hall");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    composing += engine.tick.compose_seconds;
    ran += engine.tick.ticks;
  }
  fs::current_path(here);
  fs::remove_all(folder);
  state.counters["ticks_per_s"] = ran / seconds;
  state.counters["compose_share"] = composing / seconds;
}

BENCHMARK(demo_hall)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
