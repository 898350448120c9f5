// Stand-ins for the script machine's world and engine hosts: every answer is neutral unless a
// test gives that part a body.
#pragma once

#include <cstdint>
#include <functional>

#include "script/script.h"

namespace vexa::test_support {

// Lets tests run the script machine with no real world or engine behind it. Overrides that have a
// hook call it when the test has set it; otherwise they do nothing or give a neutral answer such
// as false or 0. Hooks are looked up on every call, so a test may set or swap one after the host
// has been handed over. Whatever a hook captures must live as long as the hook can be called.
struct TestWorldHost : script::WorldHost {
  std::function<bool(script::ScriptObject&, const char*)> on_load_trap_region;
  std::function<void(script::ScriptObject&)> on_remove_object;
  std::function<bool(script::ScriptObject&)> on_user_action_blocked;
  std::function<void(int, const script::Request&, script::Process&)> on_carry_out_request;
  std::function<void(const char*, bool)> on_set_pending_screen;
  std::function<std::int32_t()> on_fade_density;
  std::function<void(std::int32_t)> on_set_fade_density;

  bool load_trap_region(script::ScriptObject& o, const char* r) override {
    // The hook is tested first because calling an empty std::function throws; unset reads as "not
    // loaded".
    return on_load_trap_region && on_load_trap_region(o, r);
  }
  void remove_object(script::ScriptObject& o) override {
    if (on_remove_object) on_remove_object(o);
  }
  bool user_action_blocked(script::ScriptObject& o) override { return on_user_action_blocked && on_user_action_blocked(o); }
  void carry_out_request(int code, const script::Request& r, script::Process& p) override {
    if (on_carry_out_request) on_carry_out_request(code, r, p);
  }
  void set_pending_screen(const char* name, bool fresh) override {
    if (on_set_pending_screen) on_set_pending_screen(name, fresh);
  }
  // Densities given to set_fade_density are not kept here; a test that reads one back must set
  // both hooks.
  std::int32_t fade_density() override { return on_fade_density ? on_fade_density() : 0; }
  void set_fade_density(std::int32_t d) override {
    if (on_set_fade_density) on_set_fade_density(d);
  }
};

// Calls without a hook member have fixed answers here; a test that needs another answer has to add
// a hook.
struct TestEngineHost : script::EngineHost {
  std::function<void()> on_pump_one_message;
  std::function<bool(const char*, std::int32_t&)> on_key_code;
  std::function<void(script::Process&)> on_release_process;
  std::function<void()> on_palette_changed;
  std::function<void(const char*)> on_reload_inventory_region;
  std::function<bool(std::int32_t slot)> on_load_game;

  void pump_one_message() override {
    if (on_pump_one_message) on_pump_one_message();
  }
  // Without a hook `code` stays untouched, so only a true result makes it meaningful.
  bool key_code(const char* name, std::int32_t& code) override { return on_key_code && on_key_code(name, code); }
  const char* inventory_slot_name(std::int32_t) override { return nullptr; }
  void release_process(script::Process& p) override {
    if (on_release_process) on_release_process(p);
  }
  // Leaves both coordinates as the caller set them.
  void mouse_world_position(std::int32_t&, std::int32_t&) override {}
  bool load_game(std::int32_t slot) override { return on_load_game && on_load_game(slot); }
  void dialog_step() override {}
  bool gamma_supported() override { return false; }
  void force_full_redraw() override {}
  bool main_character_standing() override { return false; }
  void palette_changed() override {
    if (on_palette_changed) on_palette_changed();
  }
  void reload_inventory_region(const char* region) override {
    if (on_reload_inventory_region) on_reload_inventory_region(region);
  }
  void hide_cursor() override {}
  void show_cursor() override {}
};

}  // namespace vexa::test_support
