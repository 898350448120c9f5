// Fuzzes the inventory's saved-game record: the input is read as the record, the inventory is
// opened (making the slots' objects on its screen) and closed, and the record written back must
// read the same again.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

#include "core/log.h"
#include "interaction/inventory.h"
#include "../support/assembled_game.h"

namespace {

using namespace vexa;

// Sources for the four objects: two bare screens, an object with an info handler, and one whose
// main code pushes a name and drops it.
struct Game : fuzz_support::AssembledGame {
  Game()
      : AssembledGame({{"garden", ".class screen\nend\n"},
                       {"inv", ".class screen\nend\n"},
                       {"key", "on info\nend\nend\n"},
                       {"coin", "push \"key\"\nOP_DROP\nend\n"}}) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built once per process and reused for later inputs; serve lends its records to each run's
  // fresh script state.
  static const Game game;
  core::log_state().loglevel = -1;
  auto script = script::make_script_state();
  game.serve(*script);
  core::Options options;
  auto world = world::make_world_state(script.get(), options, 640, 480, 8);
  world::install_world(*world);
  interaction::InventoryState inv;
  interaction::init_inventory(inv, *world, nullptr);
  script::set_engine_string(*script, "inventory_scr", "inv");
  world::request_screen(*world, "garden", world::kEntryNormal);
  world::perform_screen_change(*world);

  // The raw input goes in at whatever length it has, yet the save that follows must give exactly
  // kInventoryRecordSize bytes.
  interaction::load_inventory(inv, data, size);
  std::vector<std::uint8_t> first;
  interaction::save_inventory(inv, first);
  interaction::toggle_inventory(inv);
  // This pass between the two toggles gives waiting scripts a turn before the second toggle.
  script::schedule(*script);
  interaction::take(inv, "key");
  interaction::toggle_inventory(inv);
  interaction::pack(inv);
  std::vector<std::uint8_t> written, again;
  // The input itself is not compared, as loading may change it; only this save and the one after
  // reloading it must match.
  interaction::save_inventory(inv, written);
  interaction::load_inventory(inv, written.data(), written.size());
  interaction::save_inventory(inv, again);
  if (again != written || first.size() != interaction::kInventoryRecordSize) std::abort();

  // The inventory was set up on this world, so it goes before the world's screen does.
  interaction::free_inventory(inv, false);
  if (world->screen) world::free_screen(*world, world->screen);
  return 0;
}
