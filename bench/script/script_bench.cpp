// Interpreter throughput on a loop of arithmetic and variable access, and one scheduler pass
// over 100 waiting processes, each reported as a ratio against plain C++ doing the same work
// measured in the same run; the loop also against the interpreter's full loop alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "core/log.h"
#include "script/assembler.h"
#include "script/script.h"

namespace {

using namespace vexa::script;
using Clock = std::chrono::steady_clock;

constexpr int kLoops = 10000;
// Instructions per loop round in the source below (get, push, mul, push, add, set = 3,
// push, preinc, get, push, lt, jumpf, jump).
constexpr int kInstructionsPerRound = 15;

const char* kLoopSource =
    "push 0\nset \"i\"\npush 0\nset \"acc\"\n"
    "loop:\n"
    "  get \"acc\"\n  push 3\n  OP_MUL\n  push 7\n  OP_ADD\n  set \"acc\"\n"
    "  push \"i\"\n  OP_PREINC\n  OP_POP\n  get \"i\"\n  push 10000\n  OP_LT\n  jumpf out\n  jump loop\n"
    "out:\nend\n";

// The same work in C++: two named integers read and written by name lookup-free access.
double baseline_seconds(int repeats) {
  const auto start = Clock::now();
  for (int r = 0; r < repeats; ++r) {
    volatile std::int32_t acc = 0, i = 0;
    for (;;) {
      acc = static_cast<std::int32_t>(static_cast<std::uint32_t>(acc) * 3u + 7u);
      i = i + 1;
      if (!(i < kLoops)) break;
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count() / repeats;
}

// `reference` runs every instruction through the interpreter's full loop alone, the slow twin
// of its register-kept run of stack and variable instructions; the fast run also reports its
// ratio against that twin measured in the same run.
void interpreter_loop(benchmark::State& bench, bool reference) {
  auto state = make_script_state();
  state->reference_interpreter = reference;
  std::vector<std::uint8_t> record;
  std::string error;
  if (!assemble_source(kLoopSource, "bench.vasm", record, error)) {
    bench.SkipWithError(error.c_str());
    return;
  }
  state->hooks.fetch_object_record = [&](const char*, std::vector<std::uint8_t>& out) {
    out = record;
    return true;
  };
  ScriptObject object;
  std::memset(&object, 0, sizeof(object));
  std::strcpy(object.name, "bench");
  double seconds = 0;
  for (auto _ : bench) {
    const auto start = Clock::now();
    load_object_code(*state, object, "bench", 0);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double per_run = seconds / static_cast<double>(bench.iterations());
  if (!reference) {
    state->reference_interpreter = true;
    const int repeats = 100;
    const auto start = Clock::now();
    for (int r = 0; r < repeats; ++r) load_object_code(*state, object, "bench", 0);
    const double full_loop = std::chrono::duration<double>(Clock::now() - start).count() / repeats;
    bench.counters["ratio_vs_full_loop"] = per_run / full_loop;
  }
  free_object_code(object);
  const double baseline = baseline_seconds(200);
  bench.counters["instructions_per_second"] =
      benchmark::Counter(static_cast<double>(kLoops) * kInstructionsPerRound * bench.iterations(),
                         benchmark::Counter::kIsRate);
  bench.counters["ratio_vs_cpp"] = per_run / baseline;
}
void BM_InterpreterLoop(benchmark::State& bench) { interpreter_loop(bench, false); }
void BM_InterpreterLoopFullLoopOnly(benchmark::State& bench) { interpreter_loop(bench, true); }
BENCHMARK(BM_InterpreterLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InterpreterLoopFullLoopOnly)->Unit(benchmark::kMicrosecond);

struct PlainProcess {
  std::int32_t state;
  std::intptr_t screen;
};

void BM_SchedulerPassOverWaitingProcesses(benchmark::State& bench) {
  auto state = make_script_state();
  state->current_screen = 1;
  ScriptObject object;
  std::memset(&object, 0, sizeof(object));
  for (int i = 0; i < kMaxProcesses; ++i) state->processes[start_process(*state, object, 0, false)].state = PS_PASSIVE;
  double seconds = 0;
  for (auto _ : bench) {
    const auto start = Clock::now();
    schedule(*state);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  // Baseline: the same two scans over 100 plain records.
  std::vector<PlainProcess> plain(kMaxProcesses, PlainProcess{PS_PASSIVE, 1});
  const int repeats = 100000;
  int runs = 0;
  const auto start = Clock::now();
  for (int r = 0; r < repeats; ++r) {
    for (PlainProcess& p : plain)
      if (p.state == PS_ACTIVE && p.screen == 1) ++runs;
    for (PlainProcess& p : plain)
      if (p.state == PS_DONE && p.screen == 1) p.state = PS_FREE;
    benchmark::DoNotOptimize(plain.data());
  }
  const double baseline = std::chrono::duration<double>(Clock::now() - start).count() / repeats;
  benchmark::DoNotOptimize(runs);
  bench.counters["ratio_vs_cpp"] = seconds / static_cast<double>(bench.iterations()) / baseline;
}
BENCHMARK(BM_SchedulerPassOverWaitingProcesses);

}  // namespace
