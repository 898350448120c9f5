// The inventory's disable counter, the inventory region that adds the "inv_open" and
// "inv_close" objects as the mouse enters and leaves it, and the process-table requests that
// put objects into the inventory or disable it.
#include "core/log.h"
#include "interaction/inventory_internal.h"

namespace vexa::interaction {

using namespace detail;

namespace {

void add_named_object(InventoryState& inv, world::Screen* screen, const char* variable) {
  if (!screen || !inv.world->script) return;
  const char* name = script::get_engine_string(*inv.world->script, variable);
  if (name && name[0]) world::add_object(*inv.world, name, *screen, 1, 1);
}

// Gives "" in place of null, so the result can go straight to a "%s" in the log.
const char* engine_string(InventoryState& inv, const char* variable) {
  const char* s = inv.world && inv.world->script ? script::get_engine_string(*inv.world->script, variable) : nullptr;
  return s ? s : "";
}

}  // namespace

// The counter may go below zero: from 1, two calls give -1, and two enable_inventory calls are
// then needed to reach 1 again. A call while the inventory is open changes nothing.
void disable_inventory(InventoryState& inv) {
  if (inv.open) return;
  --inv.enabled;
  core::log_printf(0, "inventory_disabled (%d)\n", inv.enabled);
  if (inv.enabled <= 0 && inv.world) close_inventory_region(inv, inv.world->screen);
}

// The counter stops at 1, so surplus enables do not pile up: at 0 a call gives 1, a second one
// leaves it at 1, and a single disable_inventory still shuts the inventory.
void enable_inventory(InventoryState& inv) {
  if (inv.open) return;
  if (inv.enabled <= 0) {
    ++inv.enabled;
    core::log_printf(0, "inventory_enabled to (%d)\n", inv.enabled);
  } else {
    core::log_printf(0, "inventory_enabled to (%d) - corrected to 1\n", inv.enabled + 1);
    inv.enabled = 1;
  }
}

// The old region goes without adding "inv_close", even if it was open, and the state returns to 0
// so that the new one can open. A null or empty name leaves no region, and update_inventory_region
// then does nothing.
void reload_inventory_region(InventoryState& inv, const char* name) {
  if (inv.region) world::free_region(inv.region);
  inv.region = nullptr;
  inv.region_state = 0;
  if (!name || !name[0] || !inv.world) return;
  if (!inv.world->data.regions->open() || !world::load_region_into(*inv.world->data.regions, name, inv.region)) {
    core::log_printf(1, "Cannot find inventory region name %s.\n", name);
    inv.region = nullptr;
  }
}

void close_inventory_region(InventoryState& inv, world::Screen* screen) {
  // In state 2 restricted mode has already added "inv_close", so only state 1 adds it here.
  if (inv.region_state == 1) add_named_object(inv, screen, "inv_close");
  inv.region_state = 0;
}

void update_inventory_region(InventoryState& inv, int x, int y, world::Screen* screen) {
  if (!inv.region || !screen || !inv.world || !inv.world->script || inv.open) return;
  if (peers(inv).tool_installed() || inv.enabled <= 0) return;
  if (inv.world->restricted) {
    // Only an open region closes: one closed by restricted mode stays closed without adding
    // "inv_close" again every frame.
    if (inv.region_state == 1) {
      if (inv.world->verbose) core::log_printf(0, "ua: dialog inventory close %s\n", engine_string(inv, "inv_close"));
      add_named_object(inv, screen, "inv_close");
      inv.region_state = 2;
    }
    return;
  }
  if (!script::player_enabled(*inv.world->script)) return;
  const int vx = x - screen->scroll_x, vy = y - screen->scroll_y;
  // Leaving is also what takes state 2 back to 0: if restricted mode ends with the mouse still
  // inside, the region opens only after the mouse has left and come back.
  if (world::region_contains(vx, vy, *inv.region) <= 0) {
    close_inventory_region(inv, screen);
  } else if (inv.region_state == 0) {
    if (!peers(inv).held_object()) pack(inv);
    add_named_object(inv, screen, "inv_open");
    inv.region_state = 1;
    if (inv.world->verbose) core::log_printf(0, "ua: inventory open %s\n", engine_string(inv, "inv_open"));
  }
}

bool inventory_request(InventoryState& inv, int code, const script::Request& request) {
  switch (code) {
    case script::kRunTake:
      take(inv, request.name);
      return true;
    case script::kRunInventoryOff:
    case script::kRunTextShown:
      disable_inventory(inv);
      return true;
    default:
      return false;
  }
}

}  // namespace vexa::interaction
