// The engine's tick steps: each step of the frame tick handed to the subsystem that owns it, as
// far as that subsystem has been wired (the world, the player layer, the main character, the
// inventory, saved games, films and sound).
#include "core/log.h"
#include "engine/engine.h"
#include "engine/engine_player.h"
#include "world/character.h"
#include "world/screen_draw.h"

namespace vexa::engine {

namespace {

constexpr int kAudioRate = 44100;

// Hands one queued input event to its action when there is no player layer.
void dispatch_without_player(Engine& e, const interaction::QueuedEvent& event) {
  // A click the text does not take falls through to the key case and is only logged; one it takes
  // leaves no log line.
  switch (event.type) {
    case interaction::kEventInfo:
    case interaction::kEventUse:
      if (text_takes_click(e)) break;
      [[fallthrough]];
    case interaction::kEventKey:
      core::log_printf(5, "input event %d at %d,%d key %d\n", event.type, event.x, event.y, event.key);
      break;
    case interaction::kEventGrab:
      // Copied from the options at each grab, so a changed option counts from the next one.
      e.grab.use_pictures_folder = e.options.grab_fallback != 0;
      interaction::grab_screen_to_file(e.grab, e.graphics, *e.platform);
      break;
    default:
      interaction::tool_event(e.input, event);
  }
}

// Keeps only a reference to the engine and looks up its subsystems at each call, so one wired
// after construction is picked up by the next tick.
class EngineTickSteps final : public TickSteps {
 public:
  explicit EngineTickSteps(Engine& engine) : e(engine) {}

  int check_end_flag() override { return player_check_end_flag(e); }
  void animation_tick() override {
    if (e.world && e.world->screen) world::animation_tick(*e.animation, *e.world, *e.world->screen);
  }
  void sound_tick() override {
    // The script's volume variables are read anew each tick, so a script's change reaches the
    // mixer before this tick's samples are pulled.
    sound::SoundVolumes v;
    v.music = script::get_engine_int(*e.script, "music_volume");
    v.speech = script::get_engine_int(*e.script, "tell_volume");
    v.effects = script::get_engine_int(*e.script, "sound_volume");
    sound::mixer_set_volumes(*e.mixer, v);
    if (e.tick_audio) {
      // Multiplying before dividing keeps the part of a second: at 35 ticks per second, tick 7
      // gives 200 ms, where dividing first would give 0.
      sound::sound_poll(*e.mixer, static_cast<std::uint32_t>(e.tick.ticks * 1000 / kTicksPerSecond));
      // One tick's worth of samples, rounded down: 1260 if a second has 35 ticks.
      e.tick_audio->pull(kAudioRate / kTicksPerSecond);
      e.tick_audio->take_captured();
    }
    if (e.world && e.world->screen) world::sound_tick(*e.animation, *e.world, *e.world->screen);
  }
  void run_processes() override { script::schedule(*e.script); }
  void read_mouse(int& x, int& y) override {
    interaction::read_mouse(e.input);
    x = e.input.game_x;
    y = e.input.game_y;
    // Adding the scroll turns a position in the view into one on the whole screen: game_x 100 with
    // scroll_x 320 gives 420. Without a screen the view position stands.
    if (e.world && e.world->screen) {
      x += e.world->screen->scroll_x;
      y += e.world->screen->scroll_y;
    }
  }
  void update_mouse_areas(int x, int y) override { player_update_mouse_areas(e, x, y); }
  void update_inventory_region(int x, int y) override { inventory_tick(e, x, y); }
  void update_hovered(int x, int y) override {
    // The world looks for the hovered object only when the player layer reports false; x and y
    // serve that fallback alone.
    if (!player_update_hovered(e) && e.world) world::update_hovered(*e.world, x, y);
  }
  void dispatch_event() override {
    // The player layer goes first. If it declines, at most one queued event is taken per call, and
    // later ones wait for later ticks.
    if (player_dispatch_event(e)) return;
    interaction::QueuedEvent event;
    if (interaction::take_event(e.input, event)) dispatch_without_player(e, event);
  }
  void move_character() override {
    if (e.character) world::character_frame_update(*e.character, e.character->main);
  }
  void check_traps() override {
    if (e.character) world::check_traps(*e.character, e.character->main, e.world ? e.world->screen : nullptr);
  }
  void cursor_animation() override { player_place_cursor(e); }
  void scroll_follow() override {
    if (e.character) world::follow_scroll(*e.character, e.character->main);
  }
  void tool_tick() override {
    interaction::tool_tick(e.input);
    if (e.saves.world) slot_edit_tick(e.saves);
  }
  void compose() override {
    if (!e.world || !e.world->screen) return;
    // The overlay is drawn before compose_screen works on the same screen.
    if (e.options.debug)
      world::draw_debug_overlay(*e.world, *e.world->screen, e.input.tick_mouse_x, e.input.tick_mouse_y,
                                static_cast<unsigned long>(e.tick.ticks));
    world::compose_screen(*e.world, e.compositor, e.graphics, *e.platform);
  }
  void present() override {
    // Needs only a world, while compose also needs a screen, so this still runs on a tick where
    // compose returned early.
    if (e.world) world::present_screen(*e.world, e.compositor, *e.platform);
  }
  // The qualifier is required: a plain film_step would find this member, which takes no argument,
  // instead of the namespace function.
  void film_step() override { engine::film_step(e); }
  bool music_volume(int& volume) override {
    volume = script::get_engine_int(*e.script, "music_volume");
    return true;
  }
  bool fade_in_progress() override { return script::curtain_running(*e.script); }
  void window_event(const platform::Event& event) override {
    interaction::input_window_event(e.input, event, e.tick.running);
  }

 private:
  Engine& e;
};

}  // namespace

// The caller owns the steps, but they refer back to the engine and must not be used after it is
// gone.
std::unique_ptr<TickSteps> make_engine_tick_steps(Engine& engine) { return std::make_unique<EngineTickSteps>(engine); }

}  // namespace vexa::engine
