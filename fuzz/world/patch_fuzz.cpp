// Fuzzes patch.adb records: the input becomes the stored screen patch of "hall" (first byte
// even) or the object patch of "apple" (odd), and the hall is entered, left and entered again.
#include <cstdint>
#include <cstring>
#include <strings.h>
#include <map>
#include <string>
#include <vector>

#include "core/log.h"
#include "../../tests/support/memory_db.h"
#include "../support/assembled_game.h"
#include "world/patch.h"
#include "world/world.h"

namespace {

using namespace vexa;

// The objects database of the small game, assembled once for the whole run.
struct Game : fuzz_support::AssembledGame {
  Game()
      : AssembledGame({{"hall", ".class screen\non init\n  push \"apple\"\n  OP_ADD_OBJECT\nend\nend\n"},
                       {"yard", ".class screen\nend\n"},
                       {"apple", "push \"t\"\nOP_SET_TEXT\nend\n"},
                       {"bread", "push \"bread\"\nOP_REMOVE_OBJECT\nend\n"}}) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Game game;
  if (size < 1) return 0;
  core::log_state().loglevel = -1;
  auto script = script::make_script_state();
  game.serve(*script);
  core::Options options;
  auto world = world::make_world_state(script.get(), options, 640, 480, 8);
  world::test::MemoryDb patch, texts;
  texts.records["t"] = {'h', 'i'};
  world->data.patch = &patch;
  world->data.texts = &texts;
  world::install_world(*world);
  patch.records[(data[0] & 1) ? "apple" : "hall"] = std::vector<std::uint8_t>(data + 1, data + size);
  for (const char* screen : {"hall", "yard", "hall"}) {
    world::request_screen(*world, screen, world::kEntryNormal);
    world::perform_screen_change(*world);
    script::schedule(*script);
  }
  if (world->screen) world::free_screen(*world, world->screen);
  return 0;
}
