// The inventory's record in saved games: 35 slots of 40 bytes (name, count, occupied flag).
// No pointer is stored: an occupied slot is marked -1 and its object is made when the
// inventory screen is next loaded, so a save from any build or machine reads the same.
#include <cstring>

#include "core/le_bytes.h"
#include "core/log.h"
#include "interaction/inventory_internal.h"
#include "world/patch.h"

namespace vexa::interaction {

using namespace detail;

namespace {
constexpr std::size_t kCountOffset = 32;
constexpr std::size_t kFlagOffset = 36;
constexpr std::int32_t kOccupiedFlag = -1;
}  // namespace

void save_inventory(const InventoryState& inv, std::vector<std::uint8_t>& record) {
  record.assign(kInventoryRecordSize, 0);
  for (int i = 0; i < kInventorySlots; ++i) {
    const InventorySlot& slot = inv.slots[i];
    if (!occupied(slot)) continue;
    std::uint8_t* out = record.data() + i * kSlotRecordSize;
    std::memcpy(out, slot.name, world::kNameSize);
    out[world::kNameSize - 1] = 0;
    core::write_u32(out + kCountOffset, static_cast<std::uint32_t>(slot.count));
    core::write_u32(out + kFlagOffset, static_cast<std::uint32_t>(kOccupiedFlag));
  }
}

void write_inventory_screen_patch(InventoryState& inv) {
  if (inv.world && inv.screen && inv.world->screen != inv.screen) world::write_screen_patch(*inv.world, *inv.screen);
}

void free_inventory_screen(InventoryState& inv) {
  if (!inv.world) return;
  if (inv.open) close_inventory_for_screen_change(inv);
  discard_inventory_screen(inv);
  // Its objects went with it: the slots make them again on the next opening.
  for (InventorySlot& slot : inv.slots)
    if (slot.state == kSlotLoaded) {
      slot.state = kSlotNotLoaded;
      slot.object = nullptr;
    }
}

bool load_inventory(InventoryState& inv, const std::uint8_t* record, std::size_t size) {
  free_inventory(inv, true);
  if (!record || size != kInventoryRecordSize) {
    core::log_printf(1, "Saved inventory record has %zu bytes instead of %zu; the inventory is emptied.\n",
                     record ? size : std::size_t{0}, kInventoryRecordSize);
    return false;
  }
  for (int i = 0; i < kInventorySlots; ++i) {
    const std::uint8_t* in = record + i * kSlotRecordSize;
    // Any non-zero object field marks an occupied slot (a save that kept a pointer there reads the same).
    if (core::read_u32(in + kFlagOffset) == 0) continue;
    if (!std::memchr(in, 0, world::kNameSize)) {
      core::log_printf(1, "Saved inventory slot %d has a name without an end; the slot is emptied.\n", i);
      continue;
    }
    const char* name = reinterpret_cast<const char*>(in);
    const std::int32_t count = core::read_i32(in + kCountOffset);
    if (!name[0]) {
      core::log_printf(1, "Saved inventory slot %d has no name; the slot is emptied.\n", i);
      continue;
    }
    if (count <= 0) {
      core::log_printf(1, "Saved inventory slot %d holds %d of %s; the slot is emptied.\n", i, count, name);
      continue;
    }
    std::int32_t kept = count;
    if (kept > kMaxSlotCount) {
      core::log_printf(1, "Saved inventory slot %d holds %d of %s; it keeps %d.\n", i, count, name, kMaxSlotCount);
      kept = kMaxSlotCount;
    }
    int earlier = slot_of(inv, name);
    if (earlier >= 0) {
      // One object in two slots would have one screen object for both: the counts join.
      core::log_printf(1, "Saved inventory slot %d repeats %s; its count joins slot %d.\n", i, name, earlier);
      InventorySlot& first = inv.slots[earlier];
      first.count = first.count > kMaxSlotCount - kept ? kMaxSlotCount : first.count + kept;
      continue;
    }
    InventorySlot& slot = inv.slots[i];
    world::copy_name_field(slot.name, name);
    slot.count = kept;
    slot.state = kSlotNotLoaded;
    slot.object = nullptr;
  }
  return true;
}

}  // namespace vexa::interaction
