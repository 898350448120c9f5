// The inventory's instructions and its connection to the world and the script machine: the
// queries and changes scripts make, the requests the process table hands over, and the hooks
// through which screen changes carry the held object and new games empty the inventory.
#include "core/log.h"
#include "interaction/inventory_internal.h"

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
  InventoryState* inv = &inventory;
  inv->world = &world;
  inv->peers = peers;
  world::WorldHooks& h = world.hooks;
  h.return_held_to_inventory = [inv] { return return_held(*inv, nullptr); };
  h.hold_from_inventory = [inv](const char* name) {
    if (inv->world->screen) rehold(*inv, *inv->world->screen, name);
  };
  h.inventory_open = [inv] { return inv->open; };
  h.inventory_hit = [inv](int x, int y) { return inventory_hit(*inv, x, y); };
  h.in_inventory = [inv](const char* name) { return slot_of(*inv, name) >= 0; };
  h.clear_inventory = [inv] { free_inventory(*inv, true); };
  // Leaving a screen closes the inventory region after the mouse areas.
  auto close_areas = h.close_mouse_areas;
  h.close_mouse_areas = [inv, close_areas] {
    if (close_areas) close_areas();
    close_inventory_region(*inv, inv->world->screen);
  };
  // Requests 10, 15 and 16 are the inventory's; the others go where they went before.
  auto previous = h.other_request;
  h.other_request = [inv, previous](int code, const script::Request& request, script::Process& process) {
    if (inventory_request(*inv, code, request)) return;
    if (previous) previous(code, request, process);
    else core::log_printf(2, "Request %d of object %s is not served yet.\n", code,
                          process.object ? process.object->name : "");
  };
  if (world.script) {
    script::ScriptHooks& sh = world.script->hooks;
    sh.inventory_slot_name = [inv](std::int32_t slot) { return inventory_slot_name(*inv, slot); };
    sh.reload_inventory_region = [inv](const char* name) { reload_inventory_region(*inv, name); };
  }
  register_inventory_ops(inventory);
}

}  // namespace vexa::interaction
