// The player layer's binding nodes: button releases post the button's click or double event at
// the mouse's world position; the load, save and options keys post their events when the
// player is enabled.
#include "interaction/user_action_bindings.h"

namespace vexa::interaction {

namespace {

using interaction::BindingNode;
using interaction::InputState;

// Turns mouse button releases and key presses into queued player events. A node carries its owner
// in `user` and a small number in `value`: a button index for a click, that index plus 3 for a
// double click, or a key slot for a key. Key nodes pair the test slot_pressed with a posting
// function; mouse nodes have no test and depend on the root they are bound to. register_bindings
// must run first, because the callbacks reach the player and the key slots through the owner.
PlayerBindings& owner(BindingNode& node) { return *static_cast<PlayerBindings*>(node.user); }

// Adds the screen's scroll to the raw mouse position: raw x 100 with scroll_x 320 gives world x
// 420. With no screen the raw position stands.
void world_mouse(PlayerBindings& b, const InputState& in, int& x, int& y) {
  x = in.raw_x;
  y = in.raw_y;
  if (b.player && b.player->world && b.player->world->screen) {
    x += b.player->world->screen->scroll_x;
    y += b.player->world->screen->scroll_y;
  }
}

// Index 0 is left, 1 right, 2 middle. The settings are read at each release, so a changed button
// letter works without binding again.
int button_event(PlayerBindings& b, int index, bool double_click) {
  const ButtonActions& a = b.player->buttons;
  const int clicks[3] = {a.left_click, a.right_click, a.middle_click};
  const int doubles[3] = {a.left_double, a.right_double, a.middle_double};
  return double_click ? doubles[index] : clicks[index];
}

int post_click(InputState& in, BindingNode& node) {
  PlayerBindings& b = owner(node);
  int x, y;
  world_mouse(b, in, x, y);
  // A value of 4 gives button 4 % 3 = 1 and, being at least 3, the right button's double event.
  post_event(in, button_event(b, node.value % 3, node.value >= 3), x, y, 0);
  return 1;
}

// A slot of 0 means no key is assigned, so it must not match even when current_key is 0 too.
int slot_pressed(InputState& in, BindingNode& node) {
  const int key = owner(node).key_slots[node.value];
  return key != 0 && key == in.current_key;
}

// Returns 1 whether or not an event was posted, so the caller cannot tell that the player was
// disabled.
int post_when_enabled(InputState& in, BindingNode& node, int type) {
  PlayerBindings& b = owner(node);
  if (script::player_enabled(*b.player->script)) post_event(in, type, in.tick_mouse_x, in.tick_mouse_y, 0);
  return 1;
}
int post_load(InputState& in, BindingNode& node) { return post_when_enabled(in, node, kEventLoadMenu); }
int post_save(InputState& in, BindingNode& node) { return post_when_enabled(in, node, kEventSaveMenu); }
int post_options(InputState& in, BindingNode& node) { return post_when_enabled(in, node, kEventOptions); }
int post_test_move(InputState& in, BindingNode&) {
  post_event(in, kEventTestMove, in.tick_mouse_x, in.tick_mouse_y, 0);
  return 1;
}
// A key that clicks at the mouse position inside the open inventory.
int post_inventory_click(InputState& in, BindingNode&) {
  post_event(in, kEventInventoryClick, in.tick_mouse_x, in.tick_mouse_y, 0);
  return 1;
}
int post_inventory(InputState& in, BindingNode& node) { return post_when_enabled(in, node, kEventInventory); }

}  // namespace

void register_bindings(PlayerBindings& b, PlayerState& player, InputState& in, const int* key_slots) {
  b.player = &player;
  // Only the pointer is kept: the array must outlive the nodes, and a slot changed later counts
  // from the next test.
  b.key_slots = key_slots;
  for (int i = 0; i < 3; ++i) {
    b.click[i] = {nullptr, post_click, nullptr, nullptr, &b, i};
    b.double_click[i] = {nullptr, post_click, nullptr, nullptr, &b, 3 + i};
    bind(b.click[i], in.mouse_roots[kRootLeftClick + i]);
    bind(b.double_click[i], in.mouse_roots[kRootLeftDouble + i]);
  }
  b.load = {slot_pressed, post_load, nullptr, nullptr, &b, kLoadKeySlot};
  b.save = {slot_pressed, post_save, nullptr, nullptr, &b, kSaveKeySlot};
  b.options = {slot_pressed, post_options, nullptr, nullptr, &b, kOptionsKeySlot};
  for (BindingNode* node : {&b.load, &b.save, &b.options}) bind(*node, in.keyboard_root);
  b.test_move = {slot_pressed, post_test_move, nullptr, nullptr, &b, kTestMoveKeySlot};
  b.info_key = {slot_pressed, post_inventory_click, nullptr, nullptr, &b, kInfoKeySlot};
  b.use_key = {slot_pressed, post_inventory_click, nullptr, nullptr, &b, kUseKeySlot};
  b.move_key = {slot_pressed, post_inventory_click, nullptr, nullptr, &b, kMoveKeySlot};
  b.inventory_key = {slot_pressed, post_inventory, nullptr, nullptr, &b, kInventoryKeySlot};
}

}  // namespace vexa::interaction
