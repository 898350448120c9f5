// Helpers the inventory's files share: the peers in use, slot tests, the screen the slots'
// objects stand on, and a scoped switch of the current screen.
#pragma once

#include "interaction/inventory.h"

namespace vexa::interaction::detail {

InventoryPeers& peers(InventoryState& inv);
bool occupied(const InventorySlot& slot);
bool valid_slot(int slot);
// The screen the slots' objects stand on: the current one while open, else the kept one.
world::Screen* slot_screen(const InventoryState& inv);
bool has_inventory_screen_name(const InventoryState& inv);
world::GameObject* add_to_inventory_screen(InventoryState& inv, const char* name, int count);
void place_slot_picture(InventoryState& inv, world::Screen& screen, world::GameObject& object, int slot);
void clear_slot(InventorySlot& slot);
bool find_in_list(const world::Screen& screen, const world::GameObject* object);
// Frees the kept inventory screen, or leaves it to the next call when one of its processes runs.
void discard_inventory_screen(InventoryState& inv);

// Makes a screen the current one for the world and the process table while it lives.
class ScreenSwap {
 public:
  ScreenSwap(InventoryState& inv, world::Screen* screen, script::ScreenId id);
  ~ScreenSwap();
  ScreenSwap(const ScreenSwap&) = delete;
  ScreenSwap& operator=(const ScreenSwap&) = delete;

 private:
  world::WorldState& world_;
  world::Screen* saved_screen_;
  script::ScreenId saved_id_;
};

}  // namespace vexa::interaction::detail
