// The slot table of the inventory: putting objects in (the first-free-slot rule), taking them
// out, packing, the held object's way back into a slot, and emptying it all for a new game.
// Objects of occupied slots stand on the inventory screen once that screen has been loaded.
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/log.h"
#include "interaction/inventory_internal.h"

namespace vexa::interaction {

namespace detail {

InventoryPeers& peers(InventoryState& inv) {
  return inv.peers ? *inv.peers : inv.neutral_peers;
}

bool occupied(const InventorySlot& slot) { return slot.state != kSlotEmpty; }

bool valid_slot(int slot) { return slot >= 0 && slot < kInventorySlots; }

world::Screen* slot_screen(const InventoryState& inv) {
  if (inv.open) return inv.world ? inv.world->screen : nullptr;
  return inv.screen;
}

bool has_inventory_screen_name(const InventoryState& inv) {
  if (!inv.world || !inv.world->script) return false;
  const char* name = script::get_engine_string(*inv.world->script, "inventory_scr");
  return name && name[0];
}

// Makes `screen` the current one (for the world and the process table) until restored.
ScreenSwap::ScreenSwap(InventoryState& inv, world::Screen* screen, script::ScreenId id) : world_(*inv.world) {
  saved_screen_ = world_.screen;
  saved_id_ = world_.script ? world_.script->current_screen : 0;
  world_.screen = screen;
  if (world_.script) world_.script->current_screen = id;
}
ScreenSwap::~ScreenSwap() {
  world_.screen = saved_screen_;
  if (world_.script) world_.script->current_screen = saved_id_;
}

// Adds an object to the inventory screen, also while that screen is set aside: an object's
// main code runs as a process of the screen it stands on.
world::GameObject* add_to_inventory_screen(InventoryState& inv, const char* name, int count) {
  world::WorldState& w = *inv.world;
  if (inv.open) return w.screen ? world::add_object(w, name, *w.screen, 1, count) : nullptr;
  if (!inv.screen) return nullptr;
  ScreenSwap swap(inv, inv.screen, inv.screen_id);
  return world::add_object(w, name, *inv.screen, 1, count);
}

// The object's cursor picture centred in its cell, as the object's own picture.
void place_slot_picture(InventoryState& inv, world::Screen& screen, world::GameObject& object, int slot) {
  world::PictureDesc cursor;
  const int cell_x = (slot % kInventoryColumns) * kGridWidth / kInventoryColumns;
  const int cell_y = (slot / kInventoryColumns) * kGridHeight / kInventoryRows;
  world::WorldState& w = *inv.world;
  if (peers(inv).cursor_picture(object, cursor) && cursor.pixels && cursor.width > 0 && cursor.height > 0) {
    world::PictureDesc copy = cursor;
    const int bytes = cursor.depth > 8 ? cursor.depth / 8 : 1;
    const std::size_t pitch = cursor.pitch > 0 ? cursor.pitch : static_cast<std::size_t>(cursor.width) * bytes;
    const std::size_t size = pitch * static_cast<std::size_t>(cursor.height);
    // The sprite keeps its own pixels: the cursor picture may be replaced while it is shown.
    copy.pixels = static_cast<std::uint8_t*>(std::malloc(size));
    if (!copy.pixels) core::fatal_error("Out of memory.\n");
    std::memcpy(copy.pixels, cursor.pixels, size);
    copy.x = cell_x + (kCellBoxWidth - cursor.width) / 2 + kSlotPictureLeft;
    copy.y = cell_y + (kCellBoxHeight - cursor.height) / 2 + kSlotPictureTop;
    if (object.picture) world::remove_sprite(w, screen, object.picture);
    object.picture = world::add_sprite(w, screen, copy, kSlotDepth, nullptr, object.script.name, true);
    world::update_home(w, object);
  } else if (object.picture) {
    // No cursor picture: the object's own picture is centred in the cell instead.
    world::PictureDesc& p = object.picture->picture;
    p.x = cell_x + (kCellBoxWidth - p.width) / 2 + kSlotPictureLeft;
    p.y = cell_y + (kCellBoxHeight - p.height) / 2 + kSlotPictureTop;
    world::set_sprite_depth(w, screen, *object.picture, kSlotDepth);
    world::update_home(w, object);
  }
}

void clear_slot(InventorySlot& slot) { slot = InventorySlot{}; }

bool find_in_list(const world::Screen& screen, const world::GameObject* object) {
  bool found = false;
  core::list_for_each<world::GameObject>(&screen.objects, [&](world::GameObject* item) { found = found || item == object; });
  return found;
}

}  // namespace detail

using namespace detail;

int slot_of(const InventoryState& inv, const char* name) {
  if (!name) return -1;
  for (int i = 0; i < kInventorySlots; ++i)
    if (occupied(inv.slots[i]) && strcasecmp(inv.slots[i].name, name) == 0) return i;
  return -1;
}

world::GameObject* object_in_slot(const InventoryState& inv, int slot) {
  if (!valid_slot(slot) || inv.slots[slot].state != kSlotLoaded) return nullptr;
  return inv.slots[slot].object;
}

const char* inventory_slot_name(const InventoryState& inv, int slot) {
  if (!valid_slot(slot) || !occupied(inv.slots[slot])) return nullptr;
  return inv.slots[slot].name;
}

int free_slots(const InventoryState& inv) {
  int n = 0;
  for (const InventorySlot& slot : inv.slots) n += occupied(slot) ? 0 : 1;
  return n;
}

int first_free_slot(const InventoryState& inv) {
  if (!has_inventory_screen_name(inv)) {
    for (int i = 0; i < kInventorySlots; ++i)
      if (!occupied(inv.slots[i])) return i;
    return -1;
  }
  if (free_slots(inv) == kInventorySlots) return kCentreSlot;
  if (inv.open && valid_slot(inv.last_slot) && !occupied(inv.slots[inv.last_slot])) return inv.last_slot;
  for (int i = kInventorySlots - 1; i >= 0; --i)
    if (!occupied(inv.slots[i])) return i;
  return -1;
}

int insert(InventoryState& inv, const char* name, int slot, int count) {
  if (!name || !name[0] || !inv.world) return -1;
  if (slot == -1) {
    slot = first_free_slot(inv);
    if (slot < 0) {
      core::log_printf(1, "Inventory is full. Cannot insert %s.\n", name);
      return -1;
    }
  }
  if (!valid_slot(slot)) return -1;
  if (count < 1) count = 1;
  InventorySlot& s = inv.slots[slot];
  // A slot that holds another object refuses before anything is added to the screen.
  if (occupied(s) && strncasecmp(s.name, name, world::kNameSize - 1) != 0) return -1;
  world::GameObject* object = add_to_inventory_screen(inv, name, count);
  world::Screen* screen = slot_screen(inv);
  if (occupied(s)) {
    // The same object again: one more of it. A slot whose object was not made yet takes the
    // new one, so that a slot read from a saved game grows like any other.
    s.count = s.count + count > kMaxSlotCount ? kMaxSlotCount : s.count + count;
    if (object && s.state != kSlotLoaded) {
      s.object = object;
      s.state = kSlotLoaded;
      object->script.flags |= script::kFlagInInventory;
      if (screen) place_slot_picture(inv, *screen, *object, slot);
    }
  } else {
    world::copy_name_field(s.name, name);
    s.count = count > kMaxSlotCount ? kMaxSlotCount : count;
    s.object = object;
    s.state = object ? kSlotLoaded : kSlotNotLoaded;
    if (object) {
      object->script.flags |= script::kFlagInInventory;
      if (screen) place_slot_picture(inv, *screen, *object, slot);
    }
  }
  if (object && s.object == object) object->ref_count = static_cast<std::int16_t>(s.count);
  return slot;
}

int take(InventoryState& inv, const char* name) {
  if (!name || !inv.world || !inv.world->script) return -1;
  if (!script::record_is_object(*inv.world->script, name)) {
    core::log_printf(1, "Cannot insert object. %s not exists.\n", name);
    return -1;
  }
  return insert(inv, name, slot_of(inv, name), 1);
}

void remove_one(InventoryState& inv, const script::ScriptObject* caller, int slot) {
  if (!valid_slot(slot) || !occupied(inv.slots[slot])) return;
  InventorySlot& s = inv.slots[slot];
  world::GameObject* object = s.state == kSlotLoaded ? s.object : nullptr;
  if (--s.count > 0) {
    // The object's reference count follows the slot's count, so that the last one taken out
    // really leaves the inventory screen.
    if (object) object->ref_count = static_cast<std::int16_t>(s.count);
    return;
  }
  clear_slot(s);
  world::Screen* screen = slot_screen(inv);
  if (!object || !screen) return;
  object->script.flags &= ~script::kFlagInInventory;
  if (object->picture) world::remove_sprite(*inv.world, *screen, object->picture);
  object->ref_count = 1;
  world::release_object(*inv.world, caller, object, *screen);
}

int drop(InventoryState& inv, const script::ScriptObject* caller, const char* name) {
  int slot = slot_of(inv, name);
  if (slot < 0) {
    core::log_printf(1, "Cannot remove object %s from inventory.\n", name ? name : "");
    return -1;
  }
  remove_one(inv, caller, slot);
  return 1;
}

void clear_inventory(InventoryState& inv, const script::ScriptObject* caller) {
  for (int i = 0; i < kInventorySlots; ++i)
    if (i != kCentreSlot) remove_one(inv, caller, i);
}

void pack(InventoryState& inv) {
  world::Screen* screen = inv.world ? slot_screen(inv) : nullptr;
  for (int d = 0; d < kInventorySlots; ++d) {
    if (occupied(inv.slots[d])) continue;
    int i = d + 1;
    while (i < kInventorySlots && !occupied(inv.slots[i])) ++i;
    if (i == kInventorySlots) return;
    inv.slots[d] = inv.slots[i];
    clear_slot(inv.slots[i]);
    // A thing already on the inventory screen moves to its new cell with its slot, so that the
    // grid shows every thing where a click finds it.
    if (screen && inv.slots[d].state == kSlotLoaded && inv.slots[d].object)
      place_slot_picture(inv, *screen, *inv.slots[d].object, d);
  }
}

const char* return_held(InventoryState& inv, const script::ScriptObject* caller) {
  if (!inv.world) return nullptr;
  world::WorldState& w = *inv.world;
  world::GameObject* held = peers(inv).held_object();
  if (!held || !w.screen) return nullptr;
  world::copy_name_field(inv.returned_name, held->script.name);
  peers(inv).show_default_cursor(*w.screen);
  if (!inv.open) world::release_object(w, caller, held, *w.screen);
  const int slot = take(inv, inv.returned_name);
  // While open the held object normally becomes its slot's object again; when the slot has
  // another object of that name, the held one leaves the screen.
  if (inv.open && w.screen && object_in_slot(inv, slot) != held && find_in_list(*w.screen, held)) {
    held->ref_count = 1;
    world::release_object(w, caller, held, *w.screen);
  }
  return inv.returned_name;
}

void rehold(InventoryState& inv, world::Screen& screen, const char* name) {
  if (!name || !name[0] || !inv.world) return;
  drop(inv, nullptr, name);
  if (world::GameObject* object = world::add_object(*inv.world, name, screen, 1, 1))
    peers(inv).hold_object(screen, *object);
}

void free_inventory(InventoryState& inv, bool keep_region) {
  if (!inv.world) return;
  if (inv.open) close_inventory_for_screen_change(inv);
  if (!keep_region && inv.region) {
    world::free_region(inv.region);
    inv.region = nullptr;
    inv.region_state = 0;
  }
  if (inv.screen) discard_inventory_screen(inv);
  for (InventorySlot& slot : inv.slots) clear_slot(slot);
  inv.last_slot = -1;
}

}  // namespace vexa::interaction
