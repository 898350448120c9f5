// The inventory's links: the world's link to the player's side with the inventory's part served
// by the inventory (held objects across screen changes, the inventory as the hovered-object
// source, new games, requests 10, 15 and 16, the region's close; the rest goes on to the link it
// wraps), and the inventory as the user actions see it.
#pragma once

#include "interaction/inventory.h"
#include "interaction/user_action.h"
#include "world/links.h"

namespace vexa::interaction {

class InventoryInteraction final : public world::InteractionLink {
 public:
  // `rest` serves mouse areas, dialogs, texts, the event queue and the end flag; none: neutral.
  InventoryInteraction(InventoryState& inventory, world::InteractionLink* rest) : inv_(inventory), rest_(rest) {}
  void close_mouse_areas() override;
  const char* return_held_to_inventory() override;
  void hold_from_inventory(const char* name) override;
  bool dialog_running() override { return rest_ && rest_->dialog_running(); }
  void end_dialog() override {
    if (rest_) rest_->end_dialog();
  }
  bool tell_tick(int x, int y) override { return rest_ && rest_->tell_tick(x, y); }
  bool inventory_open() override { return inv_.open; }
  world::GameObject* inventory_hit(int x, int y) override;
  bool in_inventory(const char* name) override;
  void clear_inventory() override;
  void other_request(int code, const script::Request& request, script::Process& process) override;
  void clear_input_queue() override {
    if (rest_) rest_->clear_input_queue();
  }
  bool spoken_text_shown() override { return rest_ && rest_->spoken_text_shown(); }
  void raise_end_flag() override {
    if (rest_) rest_->raise_end_flag();
  }

 private:
  InventoryState& inv_;
  world::InteractionLink* rest_;
};

// The inventory as the player's events 7 and 9, the corner click, Escape and the move click
// reach it.
class InventoryPlayerLink final : public InventoryLink {
 public:
  explicit InventoryPlayerLink(InventoryState& inventory) : inv_(inventory) {}
  bool open() override { return inv_.open; }
  bool region_open() override { return inv_.region_state == 1; }
  bool enabled() override { return inv_.enabled > 0; }
  void toggle() override { toggle_inventory(inv_); }
  void close() override { close_inventory_for_screen_change(inv_); }
  void click(int x, int y) override { inventory_event(inv_, kEventInventoryClick, x, y); }
  void pack() override { interaction::pack(inv_); }

 private:
  InventoryState& inv_;
};

}  // namespace vexa::interaction
