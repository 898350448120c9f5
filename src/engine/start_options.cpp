// What two of the player's options add to a run: --load starts from a saved game once the
// display is up, and --profile logs where the ticks' time went before the shutdown.
#include "core/log.h"
#include "engine/engine.h"
#include "engine/save.h"

namespace vexa::engine {

void load_start_save(Engine& e) {
  const int slot = e.run.load_slot;
  if (slot < 0 || !e.run.wire_subsystems) return;
  const CommandLine& cl = e.command_line;
  const char* start = e.options.oldscr ? "the old-format scene" : cl.argc < 2 ? "main" : cl.words[1];
  if (slot >= kSaveSlots) {
    core::log_printf(1, "Start: there is no save slot %d (0..%d); the game starts at %s.\n", slot, kSaveSlots - 1,
                     start);
    return;
  }
  // load_game logs why a save is missing or refused; the start screen stays requested then.
  if (e.world && load_game(e.saves, slot) == 1) return;
  core::log_printf(1, "Start: the saved game in slot %d is not loaded; the game starts at %s.\n", slot, start);
}

void log_tick_profile(Engine& e) {
  if (e.tick.profile.on) core::log_printf(0, "%s", profile_summary(e.tick.profile, e.tick.ticks).c_str());
}

}  // namespace vexa::engine
