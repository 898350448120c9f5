// The player layer as the world sees it: the cursor link (shapes, the held object, the mouse's
// world position) and the interaction link's player part (mouse areas, request 11, the end
// flag), which hands the inventory, dialog and text questions on to the link it wraps.
#pragma once

#include "world/links.h"

namespace vexa::interaction {

struct PlayerState;

class PlayerCursorLink final : public world::CursorLink {
 public:
  explicit PlayerCursorLink(PlayerState& player) : p_(player) {}
  bool is_current(const world::GameObject& object) override;
  void restore_default() override;
  void free_object_cursor(world::GameObject& object) override;
  void move_mouse_world(int dx, int dy) override;
  void redraw() override;
  void mouse_world_position(int& x, int& y) override;
  bool mouse_hidden() override;
  const char* default_name() override;
  void set_default(const char* name) override;
  void show_default() override;
  bool is_default() override;
  world::GameObject* held_object() override;

 private:
  PlayerState& p_;
};

class PlayerInteractionLink final : public world::InteractionLink {
 public:
  // `rest` answers what is not the player layer's (none: neutral answers).
  PlayerInteractionLink(PlayerState& player, world::InteractionLink* rest) : p_(player), rest_(rest) {}
  void close_mouse_areas() override;
  void other_request(int code, const script::Request& request, script::Process& process) override;
  void raise_end_flag() override;
  const char* return_held_to_inventory() override { return rest_ ? rest_->return_held_to_inventory() : nullptr; }
  void hold_from_inventory(const char* name) override {
    if (rest_) rest_->hold_from_inventory(name);
  }
  bool dialog_running() override { return rest_ && rest_->dialog_running(); }
  void end_dialog() override {
    if (rest_) rest_->end_dialog();
  }
  bool tell_tick(int x, int y) override { return rest_ && rest_->tell_tick(x, y); }
  bool inventory_open() override { return rest_ && rest_->inventory_open(); }
  world::GameObject* inventory_hit(int x, int y) override { return rest_ ? rest_->inventory_hit(x, y) : nullptr; }
  bool in_inventory(const char* name) override { return rest_ && rest_->in_inventory(name); }
  void clear_inventory() override {
    if (rest_) rest_->clear_inventory();
  }
  void clear_input_queue() override {
    if (rest_) rest_->clear_input_queue();
  }
  bool spoken_text_shown() override { return rest_ && rest_->spoken_text_shown(); }

 private:
  PlayerState& p_;
  world::InteractionLink* rest_;
};

}  // namespace vexa::interaction
