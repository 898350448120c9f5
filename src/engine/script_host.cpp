// The engine's side of the script machine.
#include "engine/script_host.h"

#include "core/config.h"
#include "engine/engine.h"
#include "engine/save.h"

namespace vexa::engine {

// Answers the script machine's requests by passing them to the engine's parts, held through a
// reference that must outlive this object. The world, the character and the player state may be
// absent, and the methods that test for them then do nothing or give a default answer.
void ScriptHost::pump_one_message() { engine::pump_one_message(e_); }

bool ScriptHost::key_code(const char* key_name, std::int32_t& code) {
  int c = core::key_code(key_name);
  if (c < 0) return false;
  code = c;
  return true;
}

void ScriptHost::release_process(script::Process& process) {
  if (e_.world) world::release_process_media(*e_.animation, *e_.world, e_.world->screen, process);
  // Clears the character's pointer to this process, so that it does not outlast the release.
  if (e_.character && e_.character->main.waiting_process == &process) e_.character->main.waiting_process = nullptr;
}

// Without a character the answer is true, as if it stood still.
bool ScriptHost::main_character_standing() {
  return !e_.character || e_.character->main.state == world::kStanding;
}

// Only a result of exactly 1 counts as loaded.
bool ScriptHost::load_game(std::int32_t slot) { return engine::load_game(e_.saves, slot) == 1; }

void ScriptHost::mouse_world_position(std::int32_t& x, std::int32_t& y) {
  x = e_.input.tick_mouse_x;
  y = e_.input.tick_mouse_y;
}

bool ScriptHost::gamma_supported() { return e_.platform->hardware_darkness(); }
void ScriptHost::force_full_redraw() { e_.compositor.force_full = true; }
void ScriptHost::hide_cursor() {
  if (interaction::PlayerState* p = player_state(e_)) interaction::hide_cursor(p->cursor, p->world->screen);
}
void ScriptHost::show_cursor() {
  if (interaction::PlayerState* p = player_state(e_)) interaction::show_cursor(p->cursor, p->world->screen, true);
}

void ScriptHost::palette_changed() { e_.platform->set_palette(e_.graphics.palette, 0, 256); }

}  // namespace vexa::engine
