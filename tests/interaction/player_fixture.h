// Test fixture for the player layer: the world and animation fixture with a cursor whose
// pictures are numbered blocks, fake links to a main character and an inventory, and frame
// ticks that feed window events through the real bindings and event queue.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/config.h"
#include "interaction/input.h"
#include "interaction/user_action.h"
#include "interaction/user_action_bindings.h"
#include "../support/script_hosts.h"
#include "../world/anim_fixture.h"

namespace vexa::interaction::test {

using world::test::numbered_picture;

// Picture files by name: each loads as a numbered block of that size.
struct TestPictures : PictureLinks {
  std::map<std::string, std::pair<int, int>> sizes;
  int warps = 0, warp_x = 0, warp_y = 0;
  bool load_picture(const char* file, world::PictureDesc& out) override {
    auto it = sizes.find(file);
    if (it == sizes.end()) return false;
    out = numbered_picture(it->second.first, it->second.second);
    return true;
  }
  void warp_pointer(int x, int y) override {
    ++warps;
    warp_x = x;
    warp_y = y;
  }
};

// A main character that only records where it was sent.
struct TestCharacter : CharacterLink {
  std::vector<std::pair<int, int>> walks;
  bool exists() override { return true; }
  void walk_to(int x, int y) override { walks.push_back({x, y}); }
};

struct TestInventory : InventoryLink {
  bool is_open = false;
  int toggles = 0;
  bool open() override { return is_open; }
  void toggle() override {
    ++toggles;
    is_open = !is_open;
  }
  void close() override { is_open = false; }
};

// The engine's side of the script machine for these tests: key names, and the cursor of the
// player layer behind the user lock.
struct PlayerEngineHost : test_support::TestEngineHost {
  PlayerState* player = nullptr;
  void hide_cursor() override {
    if (player) interaction::hide_cursor(player->cursor, player->world->screen);
  }
  void show_cursor() override {
    if (player) interaction::show_cursor(player->cursor, player->world->screen, true);
  }
};

class PlayerTest : public world::test::AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    engine_host_.on_key_code = [](const char* name, std::int32_t& code) {
      int c = core::key_code(name);
      if (c < 0) return false;
      code = c;
      return true;
    };
    engine_host_.player = &player_;
    script_->engine_host = &engine_host_;
    world_->verbose = true;
    init_player(player_, *world_, anim_, &pictures_, &input_);
    player_.verbose = true;
    player_.character = &character_;
    player_.inventory = &inventory_;
    connect_player(player_);
    register_player_ops(player_);
    input_init(input_, 0);
    std::fill(std::begin(key_slots_), std::end(key_slots_), 0);
    register_bindings(bindings_, player_, input_, key_slots_);
    input_.keyboard_installed = true;
    pictures_.sizes = {{"arrow.bmp", {4, 4}}, {"hand.bmp", {6, 6}}, {"keypic.bmp", {10, 8}}};
    fnames_.put("arrow", "arrow.bmp");
    fnames_.put("hand", "hand.bmp");
    fnames_.put("keypic", "keypic.bmp");
  }
  void TearDown() override {
    AnimTest::TearDown();
    free_player(player_);
  }

  // A rectangle region record in the regions database.
  void add_box(const std::string& name, int x0, int y0, int x1, int y1) {
    world::Region r = world::make_region({{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}}, (x0 + x1) / 2, (y0 + y1) / 2);
    regions_.records[world::test::lower(name.c_str())] = world::region_to_record(r, name.c_str());
  }

  // One frame tick's player steps at a mouse view position: the screen change, animations and
  // processes, then mouse areas, the hover, one queued event and the cursor placement.
  void frame(int mx, int my) {
    tick();
    int sx = world_->screen ? world_->screen->scroll_x : 0, sy = world_->screen ? world_->screen->scroll_y : 0;
    input_.raw_x = mx;
    input_.raw_y = my;
    input_.tick_mouse_x = mx + sx;
    input_.tick_mouse_y = my + sy;
    player_mouse_step(player_, mx + sx, my + sy);
    world::GameObject* hovered = player_hover_step(player_);
    QueuedEvent event;
    if (take_event(input_, event))
      dispatch_player_event(player_, hovered, event.type, event.x, event.y, event.key);
    player_cursor_step(player_);
  }
  // Enters a screen and runs frames until its curtain has opened and the player may act.
  void enter(const char* name, int mode = world::kEntryNormal) {
    go(name, mode);
    for (int i = 0; i < 100 && !script::player_enabled(*script_); ++i) frame(600, 460);
    ASSERT_TRUE(script::player_enabled(*script_));
  }
  // A click of a button (0 left, 1 right, 2 middle) as the window reports it.
  void click(int button, int x, int y, bool double_click = false) {
    bool running = true;
    platform::Event down;
    down.type = double_click ? platform::EventType::MouseDoubleDown : platform::EventType::MouseDown;
    down.button = button;
    down.x = x;
    down.y = y;
    input_window_event(input_, down, running);
    platform::Event up = down;
    up.type = platform::EventType::MouseUp;
    input_window_event(input_, up, running);
  }
  // Frames until the handlers started by the last dispatch have run.
  void settle(int mx = 600, int my = 460) { frame(mx, my); frame(mx, my); }

  PlayerEngineHost engine_host_;
  TestPictures pictures_;
  TestCharacter character_;
  TestInventory inventory_;
  PlayerState player_;
  InputState input_;
  PlayerBindings bindings_;
  int key_slots_[core::kKeySlots] = {};
};

}  // namespace vexa::interaction::test
