// What two of the player's options add to a run: --load starts from a saved game once the
// display is up, and --profile times the tick's steps and logs where their time went before the
// shutdown.
#include <memory>

#include "core/log.h"
#include "engine/engine.h"
#include "engine/save.h"

namespace vexa::engine {

namespace {

// The steps of a profiled run: each hands its work to the run's own steps and takes its time into
// its part of the profile.
class ProfiledSteps final : public TickSteps {
 public:
  ProfiledSteps(TickSteps& inner, TickProfile& profile) : inner_(inner), profile_(profile) {}

  void restore_background() override { timed(TickPart::Composing, [&] { inner_.restore_background(); }); }
  int check_end_flag() override { return inner_.check_end_flag(); }
  void animation_tick() override { timed(TickPart::Animation, [&] { inner_.animation_tick(); }); }
  void sound_tick() override { timed(TickPart::Sound, [&] { inner_.sound_tick(); }); }
  void run_processes() override { timed(TickPart::Script, [&] { inner_.run_processes(); }); }
  void read_mouse(int& x, int& y) override { timed(TickPart::Input, [&] { inner_.read_mouse(x, y); }); }
  void update_mouse_areas(int x, int y) override { timed(TickPart::Input, [&] { inner_.update_mouse_areas(x, y); }); }
  void update_inventory_region(int x, int y) override {
    timed(TickPart::Input, [&] { inner_.update_inventory_region(x, y); });
  }
  void update_hovered(int x, int y) override { timed(TickPart::Input, [&] { inner_.update_hovered(x, y); }); }
  void dispatch_event() override { timed(TickPart::Input, [&] { inner_.dispatch_event(); }); }
  void move_character() override { timed(TickPart::Characters, [&] { inner_.move_character(); }); }
  void check_traps() override { timed(TickPart::Characters, [&] { inner_.check_traps(); }); }
  void cursor_animation() override { timed(TickPart::Input, [&] { inner_.cursor_animation(); }); }
  void scroll_follow() override { timed(TickPart::Characters, [&] { inner_.scroll_follow(); }); }
  void tool_tick() override { timed(TickPart::Input, [&] { inner_.tool_tick(); }); }
  void compose() override { timed(TickPart::Composing, [&] { inner_.compose(); }); }
  void present() override { timed(TickPart::Composing, [&] { inner_.present(); }); }
  void film_step() override { timed(TickPart::Films, [&] { inner_.film_step(); }); }
  bool music_volume(int& volume) override { return inner_.music_volume(volume); }
  bool fade_in_progress() override { return inner_.fade_in_progress(); }
  void window_event(const platform::Event& event) override { inner_.window_event(event); }

 private:
  template <class Step>
  void timed(TickPart part, Step&& step) {
    TickTimer timer(profile_, part);
    step();
  }
  TickSteps& inner_;
  TickProfile& profile_;
};

}  // namespace

void profile_tick_steps(Engine& e) {
  if (!e.tick.profile.on || e.profiled_steps) return;
  e.profiled_steps = std::make_unique<ProfiledSteps>(*e.steps, e.tick.profile);
  e.steps = e.profiled_steps.get();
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
