// The inventory's instructions and its part of the world's link to the player's side: the
// queries and changes scripts make, the requests the process table hands over, the held object
// carried across screen changes and the inventory emptied by a new game.
#include "core/log.h"
#include "interaction/inventory_internal.h"
#include "interaction/inventory_link.h"

namespace vexa::interaction {

using namespace detail;
using script::OpCall;

namespace {

void op(InventoryState& inv, int opcode, script::WorldOp fn) {
  if (inv.world && inv.world->script) script::register_world_op(*inv.world->script, opcode, std::move(fn));
}

}  // namespace

void register_inventory_ops(InventoryState& inventory) {
  InventoryState* inv = &inventory;
  op(*inv, 103, [inv](OpCall& c) {  // OP_CLEAR_INVENTORY
    clear_inventory(*inv, c.process.object);
    return script::kOpContinue;
  });
  op(*inv, 109, [inv](OpCall& c) {  // OP_DROP
    drop(*inv, c.process.object, c.str(0));
    return script::kOpContinue;
  });
  op(*inv, 138, [inv](OpCall& c) {  // OP_FREE_SLOTS
    c.result = free_slots(*inv);
    return script::kOpContinue;
  });
  op(*inv, 182, [](OpCall& c) {  // OP_SLOT_COUNT
    c.result = kInventorySlots;
    return script::kOpContinue;
  });
  op(*inv, 183, [inv](OpCall& c) {  // OP_SLOT_USED
    c.result = inventory_slot_name(*inv, c.args[0]) ? 1 : 0;
    return script::kOpContinue;
  });
  op(*inv, 186, [inv](OpCall& c) {  // OP_SLOT_OF
    c.result = slot_of(*inv, c.str(0));
    return script::kOpContinue;
  });
  op(*inv, 235, [inv](OpCall& c) {  // OP_HAS_ITEM
    c.result = slot_of(*inv, c.str(0)) >= 0 ? 1 : 0;
    return script::kOpContinue;
  });
  op(*inv, 190, [inv](OpCall&) {  // OP_PACK_INVENTORY
    pack(*inv);
    return script::kOpContinue;
  });
  op(*inv, 160, [inv](OpCall&) {  // OP_INVENTORY_ON
    enable_inventory(*inv);
    return script::kOpContinue;
  });
}

void init_inventory(InventoryState& inventory, world::WorldState& world, InventoryPeers* peers) {
  inventory.world = &world;
  inventory.peers = peers;
  register_inventory_ops(inventory);
}

void InventoryInteraction::close_mouse_areas() {
  if (rest_) rest_->close_mouse_areas();
  if (inv_.world) close_inventory_region(inv_, inv_.world->screen);  // leaving a screen closes it too
}

const char* InventoryInteraction::return_held_to_inventory() { return return_held(inv_, nullptr); }

void InventoryInteraction::hold_from_inventory(const char* name) {
  if (inv_.world && inv_.world->screen) rehold(inv_, *inv_.world->screen, name);
}

world::GameObject* InventoryInteraction::inventory_hit(int x, int y) { return interaction::inventory_hit(inv_, x, y); }

bool InventoryInteraction::in_inventory(const char* name) { return slot_of(inv_, name) >= 0; }

// A new game: the slots are emptied and the inventory screen goes.
void InventoryInteraction::clear_inventory() { free_inventory(inv_, true); }

void InventoryInteraction::other_request(int code, const script::Request& request, script::Process& process) {
  if (inventory_request(inv_, code, request)) return;
  if (rest_) rest_->other_request(code, request, process);
  else core::log_printf(2, "Request %d of object %s is not served yet.\n", code, process.object ? process.object->name : "");
}

}  // namespace vexa::interaction
