// The binding nodes of the player layer: each mouse button's click and double click, and the
// load, save and options keys; the nodes that act only while the inventory is open are kept
// for the inventory's own binding list.
#pragma once

#include "interaction/user_action.h"
#include "interaction/input.h"

namespace vexa::interaction {

// Key-binding slots of the player's keys (slot 1 is the quit key of the input layer).
constexpr int kInfoKeySlot = 2, kUseKeySlot = 3, kMoveKeySlot = 4, kTestMoveKeySlot = 5, kInventoryKeySlot = 6,
              kOptionsKeySlot = 7, kLoadKeySlot = 8, kSaveKeySlot = 9;

// Whole run: lives as long as the InputState it is bound into.
struct PlayerBindings {
  PlayerState* player = nullptr;
  const int* key_slots = nullptr;
  interaction::BindingNode click[3], double_click[3];
  interaction::BindingNode load, save, options;
  // Not bound at start-up: the inventory binds them while it is open.
  interaction::BindingNode test_move, info_key, use_key, move_key, inventory_key;
};

// Makes the nodes and binds the click, double-click, load, save and options nodes.
void register_bindings(PlayerBindings& bindings, PlayerState& player, interaction::InputState& input,
                       const int* key_slots);

}  // namespace vexa::interaction
