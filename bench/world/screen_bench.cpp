// Benchmarks of the screen layer: entering and leaving a screen with 99 objects (against the
// same change between empty screens), and find_hovered over 99 objects with mouse regions
// (against a plain loop over the same objects' bounding boxes). Both report a ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

#include "../../tests/support/memory_db.h"
#include "core/log.h"
#include "script/assembler.h"
#include "world/world.h"

namespace {

using namespace vexa;
using Clock = std::chrono::steady_clock;
// Counts the screen itself: the scripts below make 98 objects, o0 to o97, and one screen that adds
// them.
constexpr int kObjects = 99;

// A world whose object records come from a map in memory and whose patch is in memory too, so a
// screen change here reads no game files.
struct Bench {
  std::unique_ptr<script::ScriptState> script = script::make_script_state();
  core::Options options;
  std::unique_ptr<world::WorldState> world;
  std::map<std::string, std::vector<std::uint8_t>> objects;
  world::test::MemoryDb patch;

  Bench() {
    world = world::make_world_state(script.get(), options, 640, 480, 8);
    // The screen's init handler pushes each name and adds that object, which fills the screen on
    // entry.
    std::string crowd = ".class screen\non init\n";
    for (int i = 0; i < kObjects - 1; ++i) crowd += "  push \"o" + std::to_string(i) + "\"\n  OP_ADD_OBJECT\n";
    crowd += "end\nend\n";
    add("crowd", crowd);
    // The same script under a second name, so that going from one crowd to the other is a real
    // change between equal screens. The empty pair works the same way.
    add("crowd2", crowd);
    add("empty", ".class screen\nend\n");
    add("empty2", ".class screen\nend\n");
    for (int i = 0; i < kObjects - 1; ++i) add("o" + std::to_string(i), "push 1\nset \"seen\"\nend\n");
    // Copies the record out, because the map must still have it for the next visit; an unknown
    // name returns false. The hook captures this, so the Bench must stay where it was built.
    script->hooks.fetch_object_record = [this](const char* name, std::vector<std::uint8_t>& out) {
      auto it = objects.find(name);
      if (it == objects.end()) return false;
      out = it->second;
      return true;
    };
    world->data.patch = &patch;
    world::install_world(*world);
  }
  ~Bench() {
    if (world->screen) world::free_screen(*world, world->screen);
  }
  void add(const std::string& name, const std::string& source) {
    std::string error;
    // Indexing creates the entry, and the assembler writes the record straight into it.
    script::assemble_source(source, name, objects[name], error);
  }
  // Requests the change and performs it at once, so the whole change falls between the caller's
  // two clock readings.
  void go(const char* name) {
    world::request_screen(*world, name, world::kEntryNormal);
    world::perform_screen_change(*world);
  }
};

// Leaving one screen for another and back, the second visit restored from its patch.
void BM_EnterAndLeaveScreen(benchmark::State& state) {
  Bench b;
  double crowded = 0, empty = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    b.go("crowd");
    b.go("crowd2");
    auto t1 = Clock::now();
    b.go("empty");
    b.go("empty2");
    auto t2 = Clock::now();
    crowded += std::chrono::duration<double>(t1 - t0).count();
    empty += std::chrono::duration<double>(t2 - t1).count();
  }
  if (b.world->screen == nullptr || b.world->screen->objects.busy_count != 0) state.SkipWithError("screen change failed");
  state.counters["objects"] = kObjects - 1;
  state.counters["ratio_vs_empty_screens"] = empty > 0 ? crowded / empty : 0;
}
BENCHMARK(BM_EnterAndLeaveScreen);

void BM_FindHovered(benchmark::State& state) {
  Bench b;
  // The objects have to be on the screen before the loop below can give them regions.
  b.go("crowd");
  world::Screen& screen = *b.world->screen;
  struct Box {
    int x0, y0, x1, y1, depth;
    world::GameObject* object;
  };
  std::vector<Box> boxes;
  int i = 0;
  core::list_for_each<world::GameObject>(&screen.objects, [&](world::GameObject* o) {
    // Eleven columns 55 apart and rows 50 apart leave gaps of 5 between the 50 x 45 boxes. Object
    // 12 is in column 1 of row 1, at (55, 50).
    int x = (i % 11) * 55, y = (i / 11) * 50;
    // A five-cornered region inside a 50 x 45 box.
    o->region = new world::Region(world::make_region({{{x, y}, {x, y + 45}, {x + 25, y + 40}, {x + 50, y + 45}, {x + 50, y}}},
                                                     x + 25, y + 20));
    o->depth = 10 + i % 3;
    boxes.push_back({x, y, x + 50, y + 45, o->depth, o});
    ++i;
  });
  std::vector<std::pair<int, int>> points;
  // A fixed spread of points, the same in each run: k = 7 gives 679 % 640 = 39 and 427.
  for (int k = 0; k < 64; ++k) points.push_back({(k * 97) % 640, (k * 61) % 480});
  double hovered = 0, baseline = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (auto [x, y] : points) benchmark::DoNotOptimize(world::find_hovered(*b.world, x, y, &screen, 0));
    auto t1 = Clock::now();
    for (auto [x, y] : points) {
      world::GameObject* best = nullptr;
      // Starts above the depths in use, 10 to 12. The smallest depth wins, and on a tie the strict
      // comparison keeps the earlier box.
      int best_depth = 10000;
      for (const Box& box : boxes)
        if (x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1 && box.depth < best_depth) {
          best = box.object;
          best_depth = box.depth;
        }
      benchmark::DoNotOptimize(best);
    }
    auto t2 = Clock::now();
    hovered += std::chrono::duration<double>(t1 - t0).count();
    baseline += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio_vs_bounding_boxes"] = baseline > 0 ? hovered / baseline : 0;
}
BENCHMARK(BM_FindHovered);

}  // namespace
