// Benchmarks of the inventory: opening and closing it with 35 occupied slots (the kept
// inventory screen, and the first opening that loads it and makes the 35 objects), each
// against entering and leaving a screen of 35 objects in the same run. Both report a ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "../../tests/support/memory_db.h"
#include "core/log.h"
#include "interaction/inventory.h"
#include "script/assembler.h"

namespace {

using namespace vexa;
using Clock = std::chrono::steady_clock;

struct Bench {
  std::unique_ptr<script::ScriptState> script = script::make_script_state();
  std::unique_ptr<world::WorldState> world;
  std::map<std::string, std::vector<std::uint8_t>> objects;
  world::test::MemoryDb patch;
  interaction::InventoryState inv;

  Bench() {
    core::log_state().loglevel = -1;
    core::Options options;
    world = world::make_world_state(script.get(), options, 640, 480, 8);
    std::string crowd = ".class screen\non init\n";
    for (int i = 0; i < interaction::kInventorySlots; ++i) {
      crowd += "  push \"o" + std::to_string(i) + "\"\n  OP_ADD_OBJECT\n";
      add("o" + std::to_string(i), "on info\nend\nend\n");
    }
    crowd += "end\nend\n";
    add("crowd", crowd);
    add("garden", ".class screen\nend\n");
    add("inv", ".class screen\nend\n");
    script->hooks.fetch_object_record = [this](const char* name, std::vector<std::uint8_t>& out) {
      auto it = objects.find(name);
      if (it == objects.end()) return false;
      out = it->second;
      return true;
    };
    world->data.patch = &patch;
    world::install_world(*world);
    interaction::init_inventory(inv, *world, nullptr);
    script::set_engine_string(*script, "inventory_scr", "inv");
    for (const char* curtain : {"screen_curtain", "sound_curtain", "music_curtain"})
      script::set_engine_int(*script, curtain, 0);
    fill();
  }
  ~Bench() {
    interaction::free_inventory(inv, false);
    if (world->screen) world::free_screen(*world, world->screen);
  }
  void add(const std::string& name, const std::string& source) {
    std::string error;
    script::assemble_source(source, name, objects[name], error);
  }
  void fill() {
    for (int i = 0; i < interaction::kInventorySlots; ++i) interaction::take(inv, ("o" + std::to_string(i)).c_str());
  }
  void go(const char* name) {
    world::request_screen(*world, name, world::kEntryNormal);
    world::perform_screen_change(*world);
  }
  // Entering the screen of 35 objects and leaving it again.
  double screen_change() {
    auto t0 = Clock::now();
    go("crowd");
    go("garden");
    return std::chrono::duration<double>(Clock::now() - t0).count();
  }
  double open_and_close() {
    auto t0 = Clock::now();
    interaction::toggle_inventory(inv);
    interaction::toggle_inventory(inv);
    return std::chrono::duration<double>(Clock::now() - t0).count();
  }
  bool ok() const { return world->screen && !inv.open && interaction::free_slots(inv) == 0; }
};

void BM_OpenCloseKeptInventory(benchmark::State& state) {
  Bench b;
  b.go("garden");
  b.open_and_close();  // loads the inventory screen once
  double inventory = 0, screens = 0;
  for (auto _ : state) {
    inventory += b.open_and_close();
    screens += b.screen_change();
  }
  if (!b.ok()) state.SkipWithError("inventory lost its slots");
  state.counters["slots"] = interaction::kInventorySlots;
  state.counters["ratio_vs_screen_change"] = screens > 0 ? inventory / screens : 0;
}
BENCHMARK(BM_OpenCloseKeptInventory);

// The first opening after a new or loaded game: the screen is loaded and the slots' objects made.
void BM_FirstOpening(benchmark::State& state) {
  Bench b;
  b.go("garden");
  std::vector<std::uint8_t> record;
  interaction::save_inventory(b.inv, record);
  double inventory = 0, screens = 0;
  for (auto _ : state) {
    interaction::load_inventory(b.inv, record.data(), record.size());
    inventory += b.open_and_close();
    screens += b.screen_change();
  }
  if (!b.ok()) state.SkipWithError("inventory lost its slots");
  state.counters["slots"] = interaction::kInventorySlots;
  state.counters["ratio_vs_screen_change"] = screens > 0 ? inventory / screens : 0;
}
BENCHMARK(BM_FirstOpening);

}  // namespace
