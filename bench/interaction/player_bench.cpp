// Benchmark of the frame tick's player steps over 99 objects with mouse regions, a third of them
// with their own cursor picture: the hover hit test, the cursor shape and its placement while
// the mouse moves, against the same frame with the mouse still. Reports the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "interaction/user_action.h"
#include "script/assembler.h"
#include "world/world.h"

namespace {

using namespace vexa;
using Clock = std::chrono::steady_clock;
constexpr int kObjects = 99;

// Stands in for picture files: the name is ignored and each request succeeds, so arrow.bmp and
// hand.bmp need not exist.
struct Pictures : interaction::PictureLinks {
  bool load_picture(const char*, world::PictureDesc& out) override {
    out = {};
    out.width = 16;
    out.height = 16;
    out.depth = 8;
    // 16 * 16 pixels at one byte each. Each call allocates a new block and keeps no pointer to it.
    out.pixels = static_cast<std::uint8_t*>(std::calloc(256, 1));
    return true;
  }
};

// The world is built on script and options, so both are declared before it and destroyed after it.
// The fetch hook captures this, which ties it to the Bench's address.
struct Bench {
  core::Options options;  // the world reads it for as long as it lives
  std::unique_ptr<script::ScriptState> script = script::make_script_state();
  std::unique_ptr<world::WorldState> world;
  world::AnimationState animation;
  Pictures pictures;
  interaction::PlayerState player;
  std::map<std::string, std::vector<std::uint8_t>> objects;

  // The scripts must be assembled and the hook set before the screen change, which looks up
  // "crowd" by name. Regions and cursors come last because the objects exist only once the screen
  // does.
  Bench() {
    world = world::make_world_state(script.get(), options, 640, 480, 8);
    std::string crowd = ".class screen\non init\n";
    for (int i = 0; i < kObjects - 1; ++i) crowd += "  push \"o" + std::to_string(i) + "\"\n  OP_ADD_OBJECT\n";
    crowd += "end\nend\n";
    add("crowd", crowd);
    for (int i = 0; i < kObjects - 1; ++i) add("o" + std::to_string(i), "end\n");
    script->hooks.fetch_object_record = [this](const char* name, std::vector<std::uint8_t>& out) {
      auto it = objects.find(name);
      if (it == objects.end()) return false;
      out = it->second;
      return true;
    };
    world::install_world(*world);
    interaction::init_player(player, *world, animation, &pictures);
    interaction::connect_player(player);
    world::request_screen(*world, "crowd", world::kEntryNormal);
    world::perform_screen_change(*world);
    world::Screen& screen = *world->screen;
    interaction::set_default_cursor(player.cursor, &screen, "arrow.bmp");
    int i = 0;
    core::list_for_each<world::GameObject>(&screen.objects, [&](world::GameObject* o) {
      // Eleven objects to a row: i = 25 lands at x = 3 * 55 = 165, y = 2 * 50 = 100. Regions are
      // 50 wide and 45 high, so gaps of 5 pixels keep them from overlapping.
      int x = (i % 11) * 55, y = (i / 11) * 50;
      // The third corner is pulled up by 5 pixels, so the outline is concave and a bounding box
      // alone cannot settle the hit test.
      o->region = new world::Region(
          world::make_region({{{x, y}, {x, y + 45}, {x + 25, y + 40}, {x + 50, y + 45}, {x + 50, y}}}, x + 25, y + 20));
      o->depth = 10 + i % 3;
      if (i % 3 == 0) interaction::set_object_cursor(player.cursor, &screen, o, "hand.bmp");
      ++i;
    });
  }
  // The screen goes while the player is still set up, and the world outlives both as a member.
  ~Bench() {
    if (world->screen) world::free_screen(*world, world->screen);
    interaction::free_player(player);
  }
  void add(const std::string& name, const std::string& source) {
    std::string error;
    script::assemble_source(source, name, objects[name], error);
  }
  // The order matters: hovering is tested at the position just set, and the cursor shape follows
  // from what is hovered.
  void frame(int x, int y) {
    interaction::player_mouse_step(player, x, y);
    interaction::player_hover_step(player);
    interaction::player_cursor_step(player);
    world::clear_rects(*world->screen);  // the compositor would take them
  }
};

void BM_HoverAndCursorMovingMouse(benchmark::State& state) {
  Bench b;
  std::vector<std::pair<int, int>> path;
  // The steps wrap around the screen, so the mouse jumps far between frames: k = 6 gives (582,
  // 366) and k = 7 gives (39, 427).
  for (int k = 0; k < 64; ++k) path.push_back({(k * 97) % 640, (k * 61) % 480});
  double moving = 0, still = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (auto [x, y] : path) b.frame(x, y);
    auto t1 = Clock::now();
    // As many frames as the moving pass, all at its last point, (351, 3). The mouse is already
    // there, so even the first of them brings no movement.
    for (std::size_t k = 0; k < path.size(); ++k) b.frame(path.back().first, path.back().second);
    auto t2 = Clock::now();
    moving += std::chrono::duration<double>(t1 - t0).count();
    still += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["objects"] = kObjects - 1;
  state.counters["ratio_vs_still_mouse"] = still > 0 ? moving / still : 0;
}
BENCHMARK(BM_HoverAndCursorMovingMouse);

}  // namespace
