// The inventory's part of saved games: its 1400-byte record, the kept inventory screen's patch
// before a save, and that screen dropped when a saved game is loaded.
#pragma once

#include "engine/save.h"
#include "interaction/inventory.h"

namespace vexa::engine {

struct InventorySavePort final : SaveInventoryPort {
  explicit InventorySavePort(interaction::InventoryState& inventory) : inv(inventory) {}
  std::vector<std::uint8_t> save_inventory() override {
    std::vector<std::uint8_t> record;
    interaction::save_inventory(inv, record);
    return record;
  }
  void load_inventory(const std::uint8_t* record) override {
    interaction::load_inventory(inv, record, interaction::kInventoryRecordSize);
  }
  void write_second_screen_patch() override { interaction::write_inventory_screen_patch(inv); }
  void free_second_screen() override { interaction::free_inventory_screen(inv); }
  interaction::InventoryState& inv;
};

}  // namespace vexa::engine
