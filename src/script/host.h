// What the script machine needs of the layers above it, as two named interfaces: the world's
// side (objects, requests, screens, the screen fade) and the engine's side (messages, keys, the
// mouse, the display, and the features above the world). A state without one behaves neutrally.
#pragma once

#include <cstdint>

namespace vexa::script {

struct Process;
struct Request;
struct ScriptObject;

// Implemented by the world.
struct WorldHost {
  virtual ~WorldHost() = default;
  // Loads a trap region for an object; false when the region is unknown (the old one stays).
  virtual bool load_trap_region(ScriptObject& object, const char* region) = 0;
  // Frees an object removed while its own code ran, once no process of it is left.
  virtual void remove_object(ScriptObject& object) = 0;
  // True when a user action must be dropped (spoken text shown, restricted mode and the
  // object is not special_only).
  virtual bool user_action_blocked(ScriptObject& object) = 0;
  // Carries out requests 8..16 (not 14) for the process; the object's busy flag is set meanwhile.
  virtual void carry_out_request(int code, const Request& request, Process& process) = 0;
  // The pending screen (fresh = without its saved state).
  virtual void set_pending_screen(const char* name, bool fresh) = 0;
  // Screen fade density of the current screen, for the curtain.
  virtual std::int32_t fade_density() = 0;
  virtual void set_fade_density(std::int32_t density) = 0;
};

// Implemented by the engine.
struct EngineHost {
  virtual ~EngineHost() = default;
  virtual void pump_one_message() = 0;
  // Key-name table: the number of a key name, false when unknown.
  virtual bool key_code(const char* key_name, std::int32_t& code) = 0;
  // Name of the object in an inventory slot, or empty/nullptr.
  virtual const char* inventory_slot_name(std::int32_t slot) = 0;
  // Releases a process's animations and samples and the main character's reference to it.
  virtual void release_process(Process& process) = 0;
  virtual void mouse_world_position(std::int32_t& x, std::int32_t& y) = 0;
  // Loads saved game `slot`; true when the world has been replaced.
  virtual bool load_game(std::int32_t slot) = 0;
  virtual void dialog_step() = 0;
  virtual bool gamma_supported() = 0;
  virtual void force_full_redraw() = 0;
  virtual bool main_character_standing() = 0;
  // Change actions of engine variables.
  virtual void palette_changed() = 0;
  virtual void reload_inventory_region(const char* region) = 0;
  virtual void hide_cursor() = 0;
  virtual void show_cursor() = 0;
};

}  // namespace vexa::script
