// Stand-ins for the world's links to the display, the character, the cursor and the player's
// side: each answers neutrally unless a test gives the part it watches a body.
#pragma once

#include <functional>

#include "world/links.h"

namespace vexa::world::test {

// Implements the world's link interfaces so that screens can run with no real display, text,
// character, cursor or player behind them. A test steers an answer by setting one of the on_
// members, which the matching method calls with its own arguments. With the member unset the
// method does nothing or gives a plain negative: a failure code, false or null. Methods with no
// such member have fixed answers, and a test that needs more derives from the struct and overrides
// them.
struct TestDisplay : DisplayLink {
  std::function<int(const char* file, PictureDesc& out)> on_load_picture;
  std::function<bool(const char* file, int& width, int& height)> on_picture_size;
  std::function<const PictureDesc*(int number)> on_resource_picture;
  std::function<int(const char* name, PictureDesc& out)> on_engine_picture;
  // A result of 0 means out has been filled. The 1 given without a hook is a failure, and out
  // stays as the caller left it.
  int load_picture(const char* file, PictureDesc& out) override { return on_load_picture ? on_load_picture(file, out) : 1; }
  int engine_picture(const char* name, PictureDesc& out) override {
    return on_engine_picture ? on_engine_picture(name, out) : kNotEnginePicture;
  }
  // On false without a hook, width and height have not been written.
  bool picture_size(const char* file, int& width, int& height) override {
    return on_picture_size && on_picture_size(file, width, height);
  }
  // The hook hands out a pointer, so the picture must live in the test and not in the hook's
  // locals.
  const PictureDesc* resource_picture(int number) override {
    return on_resource_picture ? on_resource_picture(number) : nullptr;
  }
  // Reports failure without touching the buffer.
  bool read_palette(const char*, std::uint8_t*) override { return false; }
  void palette_to_send() override {}
  void send_palette_now() override {}
  void make_surface(SceneItem&) override {}
  void release_surface(SceneItem&) override {}
  void reset_compositor() override {}
  void clear_screen() override {}
  void clear_screen_black() override {}
  void force_full_redraw() override {}
};

struct TestText : TextLink {
  // Answers font_loaded and nothing else; setting it does not make text sprites appear, which
  // takes on_make_text_sprite.
  bool fonts = false;
  std::function<SceneItem*(Screen& screen, GameObject* owner, const char* text, int x, int y, int kind, int font)>
      on_make_text_sprite;
  SceneItem* make_text_sprite(Screen& screen, GameObject* owner, const char* text, int x, int y, int kind,
                              int font) override {
    return on_make_text_sprite ? on_make_text_sprite(screen, owner, text, x, y, kind, font) : nullptr;
  }
  bool font_loaded() override { return fonts; }
  void overlay_text(int, int, const char*) override {}
};

struct TestCharacter : CharacterLink {
  std::function<void(int& x, int& y, int& dir, int& shown)> on_snapshot;
  std::function<void(int x, int y, int dir)> on_place;
  // All four values are passed by reference: a hook may change some of them, and without one the
  // caller's values stand.
  void snapshot(int& x, int& y, int& dir, int& shown) override {
    if (on_snapshot) on_snapshot(x, y, dir, shown);
  }
  // Fixed, so it stays false even when on_snapshot reports the character as shown.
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
  std::function<GameObject*()> on_held_object;
  bool is_current(const GameObject&) override { return false; }
  void restore_default() override {}
  void free_object_cursor(GameObject&) override {}
  // The move is passed on but not remembered: mouse_world_position keeps answering 0,0 afterwards.
  void move_mouse_world(int dx, int dy) override {
    if (on_move_mouse) on_move_mouse(dx, dy);
  }
  void redraw() override {}
  void mouse_world_position(int& x, int& y) override { x = y = 0; }
  bool mouse_hidden() override { return false; }
  // Stays null after set_default, since that call drops the name.
  const char* default_name() override { return nullptr; }
  void set_default(const char*) override {}
  void show_default() override {}
  bool is_default() override { return false; }
  GameObject* held_object() override { return on_held_object ? on_held_object() : nullptr; }
};

struct TestInteraction : InteractionLink {
  std::function<const char*()> on_return_held;
  std::function<bool(const char* name)> on_in_inventory;
  void close_mouse_areas() override {}
  // The text behind the returned pointer must outlive the hook's call, as a string literal does.
  const char* return_held_to_inventory() override { return on_return_held ? on_return_held() : nullptr; }
  void hold_from_inventory(const char*) override {}
  bool dialog_running() override { return false; }
  void end_dialog() override {}
  bool tell_tick(int, int) override { return false; }
  bool inventory_open() override { return false; }
  GameObject* inventory_hit(int, int) override { return nullptr; }
  // Without a hook nothing counts as being in the inventory.
  bool in_inventory(const char* name) override { return on_in_inventory && on_in_inventory(name); }
  void clear_inventory() override {}
  // The request is dropped, and the process that made it is left unchanged.
  void other_request(int, const script::Request&, script::Process&) override {}
  void clear_input_queue() override {}
  bool spoken_text_shown() override { return false; }
  void raise_end_flag() override {}
};

}  // namespace vexa::world::test
