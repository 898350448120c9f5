// The idle step, the frame tick in its fixed order of steps, and tick pacing at 25 per second.
#include <chrono>

#include "core/log.h"
#include "engine/engine.h"

namespace vexa::engine {

std::uint64_t performance_counter(Engine& e) { return e.platform->performance_counter(); }
std::uint64_t performance_frequency(Engine& e) { return e.platform->performance_frequency(); }
std::uint64_t milliseconds(Engine& e) {
  return performance_counter(e) * 1000 / performance_frequency(e);
}
std::uint32_t system_ticks(Engine& e) { return e.platform->system_ticks(); }
void sleep_ms(Engine& e, int ms) { e.platform->sleep_ms(ms); }

// Sleeps until the next tick boundary: never starts a tick early, never makes up a slow one
// (the next span is measured from the moment the wait ended).
void tick_pacing(Engine& e) {
  TickTimer waiting(e.tick.profile, TickPart::Waiting);
  std::uint64_t frequency = performance_frequency(e);
  std::uint64_t span = frequency / kTicksPerSecond;
  if (e.options.slowcomp) span *= 2;
  for (;;) {
    std::uint64_t now = performance_counter(e);
    if (now < e.tick.last_tick) e.tick.last_tick = now;  // the counter went backwards
    if (now >= e.tick.last_tick + span) {
      e.tick.last_tick = now;
      return;
    }
    std::uint64_t left = e.tick.last_tick + span - now;
    // Rounded up, so that the sleep ends at or after the boundary.
    sleep_ms(e, static_cast<int>((left * 1000 + frequency - 1) / frequency));
  }
}

int frame_tick(Engine& e) {
  TickState& t = e.tick;
  TickSteps& s = *e.steps;
  const bool slow = e.options.slowcomp != 0;
  ++t.ticks;

  if (!(slow && t.half_tick == 0)) s.restore_background();
  if (s.check_end_flag() == 0) return 0;
  if (e.options.normalize_speed && !(slow && t.half_tick == 0)) tick_pacing(e);

  TickTimer screens(t.profile, TickPart::Screens);
  if (e.world && e.world->screen_pending) close_inventory_for_screen_change(e);
  keep_game_frame(e.saves);
  if (e.world) world::perform_screen_change(*e.world);
  screens.stop();

  s.animation_tick();
  s.sound_tick();
  s.run_processes();
  // The mouse's world position of this tick lives in the input layer.
  int& mouse_x = e.input.tick_mouse_x;
  int& mouse_y = e.input.tick_mouse_y;
  s.read_mouse(mouse_x, mouse_y);
  s.update_mouse_areas(mouse_x, mouse_y);
  s.update_inventory_region(mouse_x, mouse_y);
  s.update_hovered(mouse_x, mouse_y);
  s.dispatch_event();
  s.move_character();
  s.check_traps();
  s.cursor_animation();
  s.scroll_follow();
  s.tool_tick();
  if (e.world && e.world->screen_pending) return 2;
  if (t.half_tick == 0 && !t.film_playing) {
    auto start = std::chrono::steady_clock::now();
    s.compose();
    t.compose_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (slow) t.half_tick = ~t.half_tick;
  if (int volume = 0; s.music_volume(volume)) {
    bool fading = s.fade_in_progress();
    if (volume != t.last_music_volume && !fading) {
      core::log_printf(0, "music_volume=%d\n", volume);
      t.last_music_volume = volume;
    }
  }
  return 1;
}

void idle_step(Engine& e) {
  TickState& t = e.tick;
  if (!t.running) {
    e.platform->wait_event(50);
    return;
  }
  ++t.idle_count;
  TickTimer whole(t.profile, TickPart::Other, true);  // the parts' times are taken by profile_tick_steps
  if (t.film_playing) {
    e.steps->film_step();
    return;
  }
  bool film_before = t.film_playing;
  int r = frame_tick(e);
  if (r == 0) {
    t.quit_requested = true;
    return;
  }
  if (r == 1 && !(t.film_playing && !film_before)) {
    e.steps->present();
    dump_frame(e);
    if (!t.hide_cursor) {
      t.hide_cursor = true;
      e.platform->set_cursor_visible(false);
    }
  }
}

// Takes one waiting window event, if any, and hands it to the input layer.
bool take_message(Engine& e, bool& quit) {
  platform::Event event;
  quit = false;
  if (!replay_event(e, event) && !e.platform->poll_event(event)) return false;
  record_event(e, event);
  switch (event.type) {
    case platform::EventType::Quit:
      e.tick.quit_requested = true;
      quit = true;
      return true;
    case platform::EventType::Active:
      e.tick.running = true;
      break;
    case platform::EventType::Inactive:
      e.tick.running = false;
      break;
    default:
      break;
  }
  e.steps->window_event(event);
  return true;
}

int pump_one_message(Engine& e) {
  bool quit = false;
  take_message(e, quit);
  return quit ? 1 : 0;
}

}  // namespace vexa::engine
