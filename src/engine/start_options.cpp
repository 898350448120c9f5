// What two of the player's options add to a run: --load starts from a saved game once the
// display is up, and --profile times the tick's steps and logs where their time went before the
// shutdown.
#include <functional>
#include <utility>

#include "core/log.h"
#include "engine/engine.h"
#include "engine/save.h"

namespace vexa::engine {

namespace {

// The step, when there is one, takes its time into the part.
template <class R, class... A>
void time_step(std::function<R(A...)>& step, TickProfile& profile, TickPart part) {
  if (!step) return;
  step = [inner = std::move(step), &profile, part](A... args) -> R {
    TickTimer timer(profile, part);
    return inner(args...);
  };
}

}  // namespace

void profile_tick_steps(Engine& e) {
  if (!e.tick.profile.on) return;
  TickSteps& s = e.steps;
  TickProfile& p = e.tick.profile;
  for (auto* step : {&s.restore_background, &s.compose, &s.present}) time_step(*step, p, TickPart::Composing);
  time_step(s.animation_tick, p, TickPart::Animation);
  time_step(s.sound_tick, p, TickPart::Sound);
  time_step(s.run_processes, p, TickPart::Script);
  time_step(s.read_mouse, p, TickPart::Input);
  for (auto* step : {&s.update_mouse_areas, &s.update_inventory_region, &s.update_hovered})
    time_step(*step, p, TickPart::Input);
  for (auto* step : {&s.dispatch_event, &s.cursor_animation, &s.tool_tick}) time_step(*step, p, TickPart::Input);
  for (auto* step : {&s.move_character, &s.check_traps, &s.scroll_follow}) time_step(*step, p, TickPart::Characters);
  time_step(s.film_step, p, TickPart::Films);
}

void start_run_options(Engine& e) {
  profile_tick_steps(e);
  load_start_save(e);
}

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
