// The whole recorded walkthrough played in-process, headless under --fast, with the tick profile
// on: its ticks per second, the share of the ticks' time per part (script, characters,
// composing, sound, ...) in percent, and its ticks per second against the same game left idle
// on its start screen for as many ticks, measured in the same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/log.h"
#include "engine/engine.h"
#include "platform/headless/headless_platform.h"

namespace {

namespace fs = std::filesystem;
using vexa::engine::TickPart;

struct Walk {
  std::string replay, start;
};

struct Played {
  long long ticks = 0;
  double seconds = 0;
  vexa::engine::TickProfile profile;
};

// One run of the game in the current folder: the replay's events (none for `idle`) for `ticks`.
Played play(const Walk& walk, long long ticks, bool idle) {
  vexa::engine::Engine engine;
  engine.run.headless = true;
  engine.run.fast = true;
  engine.run.max_ticks = ticks;
  std::string error;
  if (!vexa::engine::load_replay(engine.run, walk.replay.c_str(), error)) return {};
  if (idle) engine.run.replay.clear();  // the same seed, no events
  engine.tick.profile.on = true;
  vexa::platform::HeadlessOptions options;
  options.fast_clock = true;
  engine.platform = vexa::platform::make_headless_platform(options);
  const auto start = std::chrono::steady_clock::now();
  vexa::engine::run_engine(engine, walk.start.c_str());
  Played p;
  p.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  p.ticks = engine.tick.ticks;
  p.profile = engine.tick.profile;
  return p;
}

void walkthrough(benchmark::State& state) {
  const Walk walk = {VEXA_WALKTHROUGH_REPLAY, VEXA_WALKTHROUGH_START};
  vexa::engine::RunOptions probe;
  std::string error;
  if (!vexa::engine::load_replay(probe, walk.replay.c_str(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const long long ticks = (probe.replay.empty() ? 0 : probe.replay.back().tick) + 500;  // and the end reached
  const fs::path folder = fs::temp_directory_path() / ("vexa_bench_walk_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::copy(VEXA_WALKTHROUGH_GAME, folder, fs::copy_options::recursive);
  const fs::path here = fs::current_path();
  fs::current_path(folder);

  Played walked, idle;
  for (auto _ : state) {
    // A game starts without the saves and screen changes of the run before.
    for (const char* stale : {"patch.adb", "savnames.txt", "save.1"}) fs::remove(folder / stale);
    Played w = play(walk, ticks, false);
    state.PauseTiming();
    for (const char* stale : {"patch.adb", "savnames.txt", "save.1"}) fs::remove(folder / stale);
    Played i = play(walk, ticks, true);
    state.ResumeTiming();
    walked.ticks += w.ticks;
    walked.seconds += w.seconds;
    idle.ticks += i.ticks;
    idle.seconds += i.seconds;
    for (int k = 0; k < vexa::engine::kTickParts; ++k) walked.profile.nanoseconds[k] += w.profile.nanoseconds[k];
    walked.profile.total += w.profile.total;
  }
  fs::current_path(here);
  fs::remove_all(folder);

  const double walk_rate = walked.seconds > 0 ? walked.ticks / walked.seconds : 0;
  const double idle_rate = idle.seconds > 0 ? idle.ticks / idle.seconds : 0;
  state.counters["ticks_per_second"] = walk_rate;
  state.counters["idle_ticks_per_second"] = idle_rate;
  state.counters["ratio_to_idle"] = idle_rate > 0 ? walk_rate / idle_rate : 0;
  for (int k = 0; k < vexa::engine::kTickParts; ++k)
    state.counters[std::string(vexa::engine::kTickPartNames[k]) + "_pct"] =
        vexa::engine::part_percent(walked.profile, static_cast<TickPart>(k));
}

BENCHMARK(walkthrough)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
