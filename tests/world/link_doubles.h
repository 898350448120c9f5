// Stand-ins for the world's links to the character, the cursor and the player's side: each
// answers neutrally unless a test gives the part it watches a body.
#pragma once

#include <functional>

#include "world/links.h"

namespace vexa::world::test {

struct TestCharacter : CharacterLink {
  std::function<void(int& x, int& y, int& dir, int& shown)> on_snapshot;
  std::function<void(int x, int y, int dir)> on_place;
  void snapshot(int& x, int& y, int& dir, int& shown) override {
    if (on_snapshot) on_snapshot(x, y, dir, shown);
  }
  bool shown() override { return false; }
  void leave_screen(int) override {}
  void enter_screen(Screen&) override {}
  void place(int x, int y, int dir) override {
    if (on_place) on_place(x, y, dir);
  }
  GameObject* hit(int, int, int&) override { return nullptr; }
};

struct TestCursor : CursorLink {
  std::function<void(int dx, int dy)> on_move_mouse;
  bool is_current(const GameObject&) override { return false; }
  void restore_default() override {}
  void free_object_cursor(GameObject&) override {}
  void move_mouse_world(int dx, int dy) override {
    if (on_move_mouse) on_move_mouse(dx, dy);
  }
  void redraw() override {}
  void mouse_world_position(int& x, int& y) override { x = y = 0; }
  bool mouse_hidden() override { return false; }
  const char* default_name() override { return nullptr; }
  void set_default(const char*) override {}
  void show_default() override {}
  bool is_default() override { return false; }
  GameObject* held_object() override { return nullptr; }
};

struct TestInteraction : InteractionLink {
  std::function<const char*()> on_return_held;
  std::function<bool(const char* name)> on_in_inventory;
  void close_mouse_areas() override {}
  const char* return_held_to_inventory() override { return on_return_held ? on_return_held() : nullptr; }
  void hold_from_inventory(const char*) override {}
  bool dialog_running() override { return false; }
  void end_dialog() override {}
  bool tell_tick(int, int) override { return false; }
  bool inventory_open() override { return false; }
  GameObject* inventory_hit(int, int) override { return nullptr; }
  bool in_inventory(const char* name) override { return on_in_inventory && on_in_inventory(name); }
  void clear_inventory() override {}
  void other_request(int, const script::Request&, script::Process&) override {}
  void clear_input_queue() override {}
  bool spoken_text_shown() override { return false; }
  void raise_end_flag() override {}
};

}  // namespace vexa::world::test
