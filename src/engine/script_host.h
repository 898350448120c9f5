// The engine's side of the script machine: the message pump, key names, the tick's mouse
// position, the display, and neutral answers for the features still to come (inventory slots,
// saved games, dialogs, the cursor).
#pragma once

#include "script/host.h"

namespace vexa::engine {

struct Engine;

class ScriptHost final : public script::EngineHost {
 public:
  explicit ScriptHost(Engine& engine) : e_(engine) {}
  void pump_one_message() override;
  bool key_code(const char* key_name, std::int32_t& code) override;
  const char* inventory_slot_name(std::int32_t) override { return nullptr; }
  void release_process(script::Process& process) override;
  void mouse_world_position(std::int32_t& x, std::int32_t& y) override;
  bool load_game(std::int32_t slot) override;
  void dialog_step() override;
  bool gamma_supported() override;
  void force_full_redraw() override;
  bool main_character_standing() override;
  void palette_changed() override;
  void reload_inventory_region(const char*) override {}
  void hide_cursor() override;  // the player layer's cursor
  void show_cursor() override;

 private:
  Engine& e_;
};

}  // namespace vexa::engine
