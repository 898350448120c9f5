// The slot table without an inventory screen: where objects go, counts, taking out, packing,
// clearing, a full inventory and objects that have no record.
#include "inventory_fixture.h"

namespace vexa::interaction::test {
namespace {

using InventorySlotsTest = InventoryTest;

// The cases fix which rule wins: without a screen name the lowest empty slot is used, and with one
// an open inventory prefers its last clicked slot if that is empty.
TEST_F(InventorySlotsTest, FirstFreeSlotRule) {
  struct Case {
    const char* label;
    const char* screen_name;  // "inventory_scr"
    std::vector<int> occupied;
    bool open;
    int last_slot;
    int expected;
  };
  const Case cases[] = {
      {"no screen name: the lowest empty slot", "", {0, 1}, false, -1, 2},
      {"empty inventory: the centre", "inv", {}, false, -1, kCentreSlot},
      {"otherwise the highest empty slot", "inv", {17}, false, -1, 34},
      {"the highest empty slot skips full ones", "inv", {17, 34, 33}, false, -1, 32},
      {"open: the last clicked slot when empty", "inv", {17}, true, 5, 5},
      {"open: a full last clicked slot is passed over", "inv", {17, 5}, true, 5, 34},
      {"closed: the last clicked slot does not count", "inv", {17}, false, 5, 34},
  };
  for (const Case& c : cases) {
    // Slots left from the previous case would change the answer, so each case starts from an empty
    // table.
    free_inventory(inv_, true);
    script::set_engine_string(*script_, "inventory_scr", c.screen_name);
    // Naming the slot lets one object fill several slots; take() would add to the slot that
    // already holds it.
    for (int slot : c.occupied) insert(inv_, "apple", slot, 1);
    inv_.open = c.open;  // only the rule is asked here; no screen is shown
    inv_.last_slot = c.last_slot;
    EXPECT_EQ(first_free_slot(inv_), c.expected) << c.label;
    // Reset here so that the next free_inventory() and inserts run with the inventory closed.
    inv_.open = false;
  }
  free_inventory(inv_, true);
  // The last clicked slot is still 5 from the final case, but it is full too, so no rule finds a
  // slot.
  for (int i = 0; i < kInventorySlots; ++i) insert(inv_, "apple", i, 1);
  EXPECT_EQ(first_free_slot(inv_), -1);
}

TEST_F(InventorySlotsTest, TakeCountsAndDropTakesOneAtATime) {
  EXPECT_EQ(take(inv_, "key"), kCentreSlot);  // the first object goes into the centre
  EXPECT_EQ(take(inv_, "KEY"), kCentreSlot);  // the same object again: one slot, count 2
  // The centre is taken by now, so a new object goes to the highest empty slot, 34.
  EXPECT_EQ(take(inv_, "coin"), 34);
  EXPECT_EQ(slots_text(), "17:key:2 34:coin:1");
  EXPECT_EQ(inv_.slots[kCentreSlot].state, kSlotNotLoaded);  // no inventory screen yet
  // Two of the 35 slots are used; the second key raised a count and took no slot.
  EXPECT_EQ(free_slots(inv_), 33);
  EXPECT_EQ(slot_of(inv_, "Coin"), 34);
  EXPECT_STREQ(inventory_slot_name(inv_, 17), "key");
  EXPECT_EQ(inventory_slot_name(inv_, 16), nullptr);
  // An index one past the last slot gives null, just as the empty slot 16 does.
  EXPECT_EQ(inventory_slot_name(inv_, 35), nullptr);

  EXPECT_EQ(drop(inv_, nullptr, "key"), 1);
  EXPECT_EQ(slots_text(), "17:key:1 34:coin:1");
  // Taking the last one also returns 1, and the slot becomes empty; only the next drop fails.
  EXPECT_EQ(drop(inv_, nullptr, "key"), 1);
  EXPECT_EQ(slots_text(), "34:coin:1");
  EXPECT_EQ(drop(inv_, nullptr, "key"), -1);
  EXPECT_EQ(log_count("Cannot remove object key from inventory.\n"), 1);

  EXPECT_EQ(take(inv_, "unicorn"), -1);  // no object record
  EXPECT_EQ(log_count("Cannot insert object. unicorn not exists.\n"), 1);
  EXPECT_EQ(slots_text(), "34:coin:1");
}

TEST_F(InventorySlotsTest, FullInventoryChangesNothing) {
  // Every name differs from "key", so take() has no slot to add to and needs an empty one.
  for (int i = 0; i < kInventorySlots; ++i) insert(inv_, ("item" + std::to_string(i)).c_str(), i, 1);
  const std::string before = slots_text();
  EXPECT_EQ(take(inv_, "key"), -1);
  EXPECT_EQ(log_count("Inventory is full. Cannot insert key.\n"), 1);
  EXPECT_EQ(slots_text(), before);
  EXPECT_EQ(free_slots(inv_), 0);
}

TEST_F(InventorySlotsTest, InsertIntoASlotOfAnotherObjectFails) {
  fill({{3, "apple"}});
  EXPECT_EQ(insert(inv_, "bread", 3, 1), -1);
  // The result is the slot number, not the count, though both are 3 here: 1 + 2 apples in slot 3.
  EXPECT_EQ(insert(inv_, "apple", 3, 2), 3);
  EXPECT_EQ(insert(inv_, "apple", 35, 1), -1);
  EXPECT_EQ(insert(inv_, "apple", -2, 1), -1);
  EXPECT_EQ(slots_text(), "3:apple:3");
}

TEST_F(InventorySlotsTest, PackMovesObjectsDownInOrder) {
  struct Case {
    std::initializer_list<std::pair<int, const char*>> before;
    const char* after;
  };
  const Case cases[] = {
      {{{1, "apple"}, {3, "bread"}}, "0:apple:1 1:bread:1"},
      {{{0, "apple"}, {1, "bread"}}, "0:apple:1 1:bread:1"},
      {{{34, "apple"}, {17, "bread"}, {5, "candle"}}, "0:candle:1 1:bread:1 2:apple:1"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    free_inventory(inv_, true);
    fill(c.before);
    // Order follows slot numbers, not insertion: objects at 34, 17 and 5 end up at 2, 1 and 0.
    pack(inv_);
    EXPECT_EQ(slots_text(), c.after);
  }
}

TEST_F(InventorySlotsTest, ClearInventoryTakesOneOfEachButTheCentre) {
  fill({{0, "apple"}, {17, "key"}, {20, "coin"}});
  // With three in the slot, clearing leaves 2, while the single apple and coin disappear.
  insert(inv_, "bread", 5, 3);
  clear_inventory(inv_, nullptr);
  EXPECT_EQ(slots_text(), "5:bread:2 17:key:1");
}

TEST_F(InventorySlotsTest, CountsStayWithinTheObjectsReferenceCount) {
  insert(inv_, "apple", 2, kMaxSlotCount);
  // The sum would pass the limit by 5, so the count stays at kMaxSlotCount.
  insert(inv_, "apple", 2, 5);
  EXPECT_EQ(inv_.slots[2].count, kMaxSlotCount);
  EXPECT_EQ(insert(inv_, "bread", 3, 0), 3);  // a count below 1 counts as one
  EXPECT_EQ(inv_.slots[3].count, 1);
}

}  // namespace
}  // namespace vexa::interaction::test
