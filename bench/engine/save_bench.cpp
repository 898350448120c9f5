// Saving and loading a game whose patch.adb holds 500 records, each timed against copying the
// same bytes with std::filesystem::copy_file in the same run (the ratio is the cost of the
// engine's records, the checks and the flush to disk on top of a plain copy).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <strings.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/log.h"
#include "engine/save.h"
#include "script/assembler.h"
#include "storage/db_file.h"
#include "world/world_data.h"

namespace {

using namespace vexa;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kPatchRecords = 500;

// A small but complete game in a temporary folder: one scripted screen, a patch file full of
// records and 200 variables, so that a save has a realistic amount to write. The script hook
// captures this, so a Game must stay at the address where it was built.
struct Game {
  std::string folder;
  std::map<std::string, std::vector<std::uint8_t>> objects;
  std::unique_ptr<script::ScriptState> script;
  std::unique_ptr<world::WorldState> world;
  world::AnimationState animation;
  storage::DataSet set;
  engine::SaveState saves;

  Game() {
    core::log_state().loglevel = -1;
    char pattern[] = "/tmp/vexa_save_bench_XXXXXX";
    folder = ::mkdtemp(pattern) ? std::string(pattern) + "/" : std::string("/tmp/");
    std::vector<std::uint8_t> record;
    std::string error;
    // The smallest screen that keeps running: its script yields and jumps back for ever.
    script::assemble_source(".class screen\nloop:\n  OP_YIELD\n  jump loop\nend\n", "garden", record, error);
    objects["garden"] = record;
    script = script::make_script_state();
    // Serves object records from the map instead of a data file; an unknown name returns false and
    // leaves out untouched.
    script->hooks.fetch_object_record = [this](const char* name, std::vector<std::uint8_t>& out) {
      auto it = objects.find(name);
      if (it == objects.end()) return false;
      out = it->second;
      return true;
    };
    world = world::make_world_state(script.get(), core::Options{}, 640, 480, 8);
    set.patch_path = folder + storage::kPatchFileName;
    set.patch = storage::db_create(set.patch_path.c_str(), kPatchRecords + 10, storage::kPatchGrowth, 0);
    std::uint32_t seed = 7;
    for (int i = 0; i < kPatchRecords; ++i) {
      // Record sizes run from 100 to 1599 bytes and come from a generator with a fixed seed, so
      // each run writes the same file. The first step turns 7 into 3429651764 by 32-bit
      // wraparound, which gives 100 + 764 = 864 bytes. The fill byte is the low 8 bits of i.
      std::vector<std::uint8_t> bytes(100 + (seed = seed * 1103515245u + 12345u) % 1500, static_cast<std::uint8_t>(i));
      storage::db_write(*set.patch, ("screen_" + std::to_string(i)).c_str(), bytes.data(),
                        static_cast<std::int32_t>(bytes.size()));
    }
    world::connect_data_set(*world, set);
    world::install_world(*world);
    for (int i = 0; i < 200; ++i)
      script::set_var_by_index(script->vars, script::add_var(script->vars, ("v" + std::to_string(i)).c_str()), i);
    saves.world = world.get();
    saves.animation = &animation;
    saves.data = &set;
    saves.folder = folder;
    // The change is requested and then carried out, so the game already stands on a screen when
    // the first save is made.
    world::request_screen(*world, "garden", world::kEntryNormal);
    world::perform_screen_change(*world);
  }
  ~Game() {
    if (world->screen) world::free_screen(*world, world->screen);
    if (set.patch) storage::db_close_discard(set.patch);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

// Both benchmarks share this one game, and the library may call a benchmark function several times
// while it settles on an iteration count; the setup is not repeated for those calls.
Game& game() {
  static Game g;  // benchmark harness state, built once per run
  return g;
}

// Times `work` and a copy_file of `from` (a file as large as the work moves) alternately.
template <typename Work>
void run_against_copy(benchmark::State& state, Work work, const std::string& from) {
  Game& g = game();
  const std::string to = g.folder + "copy.bin";
  double work_ns = 0, copy_ns = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    work(g);
    auto t1 = Clock::now();
    // From the second iteration on the target already exists, and without overwrite_existing the
    // copy would fail.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    auto t2 = Clock::now();
    work_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    copy_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  // Nanoseconds over all iterations, divided by their number and by 1000, give microseconds per
  // call.
  state.counters["engine_us"] = work_ns / n / 1000;
  state.counters["copy_file_us"] = copy_ns / n / 1000;
  state.counters["ratio_to_copy_file"] = copy_ns > 0 ? work_ns / copy_ns : 0;
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(from));
}

void BM_SaveGame(benchmark::State& state) {
  Game& g = game();
  // Writes the slot once beforehand, so its file exists before the timed loop copies it.
  engine::save_game(g.saves, 1);
  run_against_copy(state, [](Game& game) { benchmark::DoNotOptimize(engine::save_game(game.saves, 1)); },
                   engine::save_path(g.saves, 1));
}

void BM_LoadGame(benchmark::State& state) {
  Game& g = game();
  // Loading needs an existing save. Slot 2 keeps it apart from the file that BM_SaveGame rewrites.
  engine::save_game(g.saves, 2);
  run_against_copy(state, [](Game& game) { benchmark::DoNotOptimize(engine::load_game(game.saves, 2)); },
                   engine::save_path(g.saves, 2));
}

BENCHMARK(BM_SaveGame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMicrosecond);

}  // namespace
