// Test fixture for the inventory: the world fixture with an inventory on top, a fake hand (the
// cursor's held object), fake user actions that start info and with handlers, and a small
// game of a garden, a cellar, a menu and an inventory screen.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "interaction/inventory.h"
#include "interaction/inventory_link.h"
#include "../world/fixture.h"

namespace vexa::interaction::test {

using world::GameObject;
using world::Screen;

constexpr int kCursorWidth = 10, kCursorHeight = 12;

// The hand and the user actions as the inventory sees them.
struct FakePeers : InventoryPeers {
  GameObject* held = nullptr;
  int holds = 0;
  bool text = false;
  bool left_info = true;
  std::vector<std::string> actions;  // "info key", "use coin key" (object, held)
  std::vector<std::string> overlay;  // "x,y text"
  std::uint8_t pixels[kCursorWidth * kCursorHeight] = {};
  script::ScriptState* script = nullptr;
  std::string no_cursor;  // an object without a cursor picture

  GameObject* held_object() override { return held; }
  void hold_object(Screen&, GameObject& object) override {
    held = &object;
    ++holds;
  }
  void show_default_cursor(Screen&) override { held = nullptr; }
  void remove_cursor(Screen&) override { held = nullptr; }
  bool cursor_picture(const GameObject& object, world::PictureDesc& out) override {
    if (no_cursor == object.script.name) return false;
    out = world::PictureDesc{};
    out.width = kCursorWidth;
    out.height = kCursorHeight;
    out.pixels = pixels;
    return true;
  }
  bool text_shown() override { return text; }
  bool ua_info(GameObject* object, int, int) override {
    actions.push_back(std::string("info ") + (object ? object->script.name : "-"));
    if (object && object->script.info > 0) script::start_action(*script, object->script, object->script.info, 'I');
    return object != nullptr;
  }
  // The held object used on a slot's object: its with handler named after the held object.
  bool ua_use(GameObject* object, int, int) override {
    actions.push_back(std::string("use ") + (object ? object->script.name : "-") + " " +
                      (held ? held->script.name : "-"));
    if (!object || !held) return false;
    for (int i = 0; object->script.with_handlers && i < object->script.with_slot_count; ++i) {
      const script::WithHandler& w = object->script.with_handlers[i];
      if (w.entry > 0 && strcasecmp(w.name, held->script.name) == 0) {
        script::start_action(*script, object->script, w.entry, 'W');
        return true;
      }
    }
    return false;
  }
  bool left_button_is_info() override { return left_info; }
  void overlay_text(int x, int y, const char* t) override {
    overlay.push_back(std::to_string(x) + "," + std::to_string(y) + " " + t);
  }
};

// The inventory screen keeps a process that counts its ticks; the garden does the same, so
// that a frozen screen shows as a counter that stands still.
constexpr const char* kInventoryScreen =
    ".class screen\n"
    "loop:\n  get \"inv_ticks\"\n  push 1\n  add\n  set \"inv_ticks\"\n  OP_YIELD\n  jump loop\n";
constexpr const char* kGarden =
    ".class screen\n"
    "on init\n  push \"statue\"\n  OP_ADD_OBJECT\nend\n"
    "loop:\n  get \"garden_ticks\"\n  push 1\n  add\n  set \"garden_ticks\"\n  OP_YIELD\n  jump loop\n";

class InventoryTest : public world::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    peers_.script = script_.get();
    init_inventory(inv_, *world_, &peers_);
    hand_.peers = &peers_;
    world_->cursor = &hand_;
    world_->interaction = &link_;
    add_record("inv", kInventoryScreen);
    add_record("garden", kGarden);
    add_record("cellar", ".class screen\nend\n");
    add_record("menu", ".class screen\nend\n");
    add_plain("statue");
    add_record("key", "on info\n  get \"key_info\"\n  push 1\n  add\n  set \"key_info\"\nend\nend\n");
    add_record("coin", "on with \"key\"\n  push 1\n  set \"key_on_coin\"\nend\nend\n");
    for (const char* name : {"apple", "bread", "candle", "lamp"}) add_plain(name);
    script::set_engine_string(*script_, "inventory_scr", "inv");
    // No curtain after screen loads: the player may click from the first tick on.
    for (const char* curtain : {"screen_curtain", "sound_curtain", "music_curtain"})
      script::set_engine_int(*script_, curtain, 0);
  }
  void TearDown() override {
    free_inventory(inv_, false);
    WorldTest::TearDown();
  }

  // Slot contents "slot:name:count" for every occupied slot, in slot order.
  std::string slots_text() {
    std::string out;
    for (int i = 0; i < kInventorySlots; ++i) {
      const InventorySlot& s = inv_.slots[i];
      if (s.state == kSlotEmpty) continue;
      if (!out.empty()) out += " ";
      out += std::to_string(i) + ":" + s.name + ":" + std::to_string(s.count);
    }
    return out;
  }
  // Puts objects into given slots without an inventory screen.
  void fill(std::initializer_list<std::pair<int, const char*>> slots) {
    for (auto [slot, name] : slots) ASSERT_EQ(insert(inv_, name, slot, 1), slot) << name;
  }
  // The centre of a slot's cell in view coordinates.
  static int cell_x(int slot) { return kGridLeft + (slot % kInventoryColumns) * 88 + 44; }
  static int cell_y(int slot) { return kGridTop + (slot / kInventoryColumns) * 89 + 44; }

  // The cursor link answers with the fake hand's object, as the engine's cursor does.
  struct HandCursor : world::test::TestCursor {
    FakePeers* peers = nullptr;
    GameObject* held_object() override { return peers->held; }
  };

  FakePeers peers_;
  InventoryState inv_;
  HandCursor hand_;
  InventoryInteraction link_{inv_, nullptr};
};

}  // namespace vexa::interaction::test
