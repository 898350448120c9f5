// The inventory's saved-game record: its 1400-byte form, reading it back, and damaged records
// from other builds or hostile files.
#include <cstring>

#include "core/le_bytes.h"
#include "inventory_fixture.h"

namespace vexa::interaction::test {
namespace {

using InventoryRecordTest = InventoryTest;

// The pointer goes straight into the vector's storage, so it holds only until the record is
// resized. No range check: the slot must lie inside the record. With 1400 bytes for 35 slots, slot
// 17 starts at byte 680.
std::uint8_t* slot_bytes(std::vector<std::uint8_t>& record, int slot) { return record.data() + slot * kSlotRecordSize; }

// Lays out one slot: the name in bytes 0 to 31, the count at 32, the flag at 36. The name is
// copied without its NUL and relies on the zeroed bytes behind it, so it must be shorter than 32
// characters.
void put_slot(std::vector<std::uint8_t>& record, int slot, const char* name, std::int32_t count, std::uint32_t flag) {
  std::uint8_t* p = slot_bytes(record, slot);
  std::memset(p, 0, kSlotRecordSize);
  std::memcpy(p, name, std::strlen(name));
  // The cast keeps the bit pattern of a negative count: -4 is stored as 0xfffffffc and reads back
  // as -4.
  core::write_u32(p + 32, static_cast<std::uint32_t>(count));
  core::write_u32(p + 36, flag);
}

TEST_F(InventoryRecordTest, WrittenFormReadsBack) {
  fill({{17, "key"}, {34, "coin"}});
  // Joins the one key that fill put there, which makes the count of 3 checked below.
  insert(inv_, "key", 17, 2);
  std::vector<std::uint8_t> record;
  save_inventory(inv_, record);
  ASSERT_EQ(record.size(), kInventoryRecordSize);
  const std::uint8_t* key = slot_bytes(record, 17);
  EXPECT_STREQ(reinterpret_cast<const char*>(key), "key");
  EXPECT_EQ(core::read_i32(key + 32), 3);
  EXPECT_EQ(core::read_i32(key + 36), -1);  // a flag, never a pointer
  for (std::size_t i = 0; i < kSlotRecordSize; ++i) EXPECT_EQ(slot_bytes(record, 0)[i], 0) << i;

  // Emptied first, so that the slots checked next can only come from the record.
  free_inventory(inv_, true);
  ASSERT_TRUE(load_inventory(inv_, record.data(), record.size()));
  EXPECT_EQ(slots_text(), "17:key:3 34:coin:1");
  EXPECT_EQ(inv_.slots[17].state, kSlotNotLoaded);
  EXPECT_EQ(inv_.slots[17].object, nullptr);
  std::vector<std::uint8_t> again;
  // Saved while the slots have no objects yet: the flag must come out as -1 here too, or the two
  // records would differ.
  save_inventory(inv_, again);
  EXPECT_EQ(again, record);
}

TEST_F(InventoryRecordTest, DamagedSlotsAreEmptiedWithAMessage) {
  std::vector<std::uint8_t> record(kInventoryRecordSize, 0);
  put_slot(record, 0, "apple", 1, 0x0804a1c0u);     // another build's pointer: occupied
  put_slot(record, 1, "bread", 0, 0xffffffffu);     // no count
  put_slot(record, 2, "candle", -4, 0xffffffffu);   // negative count
  put_slot(record, 3, "", 2, 0xffffffffu);          // no name
  std::memset(slot_bytes(record, 4), 'x', 32);       // a name without its NUL
  // Count and flag are valid here, which leaves the name as the slot's only fault.
  core::write_u32(slot_bytes(record, 4) + 32, 1);
  core::write_u32(slot_bytes(record, 4) + 36, 0xffffffffu);
  put_slot(record, 5, "lamp", 100000, 0xffffffffu);  // more than an object can count
  put_slot(record, 6, "APPLE", 2, 0xffffffffu);      // the same object twice
  put_slot(record, 7, "coin", 5, 0);                 // an empty slot keeps nothing
  ASSERT_TRUE(load_inventory(inv_, record.data(), record.size()));
  // Slot 0 holds 1 + 2 = 3, since names match without regard to case and the first spelling stays.
  EXPECT_EQ(slots_text(), "0:apple:3 5:lamp:32767");
  EXPECT_EQ(log_count("Saved inventory slot 1 holds 0 of bread; the slot is emptied.\n"), 1);
  EXPECT_EQ(log_count("Saved inventory slot 2 holds -4 of candle; the slot is emptied.\n"), 1);
  EXPECT_EQ(log_count("Saved inventory slot 3 has no name; the slot is emptied.\n"), 1);
  EXPECT_EQ(log_count("Saved inventory slot 4 has a name without an end; the slot is emptied.\n"), 1);
  EXPECT_EQ(log_count("Saved inventory slot 5 holds 100000 of lamp; it keeps 32767.\n"), 1);
  EXPECT_EQ(log_count("Saved inventory slot 6 repeats APPLE; its count joins slot 0.\n"), 1);
}

TEST_F(InventoryRecordTest, RecordOfTheWrongSizeLeavesAnEmptyInventory) {
  // Something to lose: the empty result below shows that a refused record still clears the slots.
  fill({{17, "key"}});
  std::vector<std::uint8_t> record(kInventoryRecordSize - 1, 0);
  EXPECT_FALSE(load_inventory(inv_, record.data(), record.size()));
  EXPECT_EQ(log_count("Saved inventory record has 1399 bytes instead of 1400; the inventory is emptied.\n"), 1);
  EXPECT_EQ(slots_text(), "");
  EXPECT_FALSE(load_inventory(inv_, nullptr, 0));
}

}  // namespace
}  // namespace vexa::interaction::test
