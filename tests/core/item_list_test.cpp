// ItemList invariants: capacity minus one, free order, sorted insertion, fatal misuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/item_list.h"
#include "core/log.h"
#include "../support/log_capture.h"

using namespace vexa::core;

namespace {

// Runs the list functions on small items that carry a sort key and a tag. The tests fill a list,
// then read its order back as tags and check the ring's links against the count. Misuse surfaces
// as a thrown FatalExit, which fatal_text turns into a string to compare; that works only while
// the fixture's log capture is alive. The fixture also destroys its own list afterwards, so a test
// cleans up only what it creates besides.
struct Num : ListItem {
  int key;
  int tag;
};

// Negative when a has the smaller key, as in 3 - 5 = -2. The plain subtraction relies on keys
// small enough not to overflow.
int by_key(const ListItem* a, const ListItem* b) {
  return static_cast<const Num*>(a)->key - static_cast<const Num*>(b)->key;
}

std::vector<int> tags(const ItemList& list) {
  std::vector<int> out;
  list_for_each<Num>(&list, [&](Num* n) { out.push_back(n->tag); });
  return out;
}

// Walks the busy ring both ways and checks it against busy_count.
void expect_consistent(const ItemList& list) {
  int forward = 0;
  if (ListItem* first = list_first(&list)) {
    ListItem* p = first;
    // The ring has no null end, so the walk stops on meeting the first item again. The capacity
    // bound ends it if damaged links never lead back there.
    do {
      ASSERT_EQ(p->next->prev, p);
      ++forward;
      p = p->next;
    } while (p != first && forward <= list.capacity);
  }
  EXPECT_EQ(forward, list.busy_count);
}

std::string fatal_text(const std::function<void()>& f) {
  try {
    f();
  } catch (const FatalExit& e) {
    return e.text;
  }
  // Returned when nothing was thrown, so a missing fatal error shows up as a readable mismatch.
  return "(no fatal error)";
}

class ItemListTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (list.area) list_destroy(&list);
  }
  vexa::test_support::LogCapture log_;  // fatal errors throw; the messages stay out of the output
  // Zeroed so that TearDown finds a null area if a test never gets as far as list_init.
  ItemList list{};
};

TEST_F(ItemListTest, HoldsCapacityMinusOneThenIsFatal) {
  list_init(&list, kListDynamic, "Snd list", sizeof(Num), 4, nullptr);
  for (int i = 0; i < 3; ++i) list_alloc_as<Num>(&list)->tag = i;
  expect_consistent(list);
  EXPECT_EQ(tags(list), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(fatal_text([&] { list_alloc(&list); }), "Out of items in list Snd list.\n");
}

TEST_F(ItemListTest, CapacityOneNeverHandsOutAnItem) {
  list_init(&list, kListDynamic, "tiny", sizeof(Num), 1, nullptr);
  EXPECT_EQ(list_take_free(&list), nullptr);
  EXPECT_EQ(fatal_text([&] { list_alloc(&list); }), "Out of items in list tiny.\n");
}

TEST_F(ItemListTest, ReleasedItemsComeBackLongestFreeFirst) {
  list_init(&list, kListDynamic, "Rect list", sizeof(Num), 5, nullptr);
  Num* a = list_alloc_as<Num>(&list);
  Num* b = list_alloc_as<Num>(&list);
  // With capacity 5 there are four items. Releasing b before a makes the free chain unused,
  // unused, b, a, so release order can be told from allocation order.
  list_release(b, &list);
  list_release(a, &list);
  // Two items were never used; they are older on the free chain than b and a.
  Num* c = list_alloc_as<Num>(&list);
  Num* d = list_alloc_as<Num>(&list);
  Num* e = list_alloc_as<Num>(&list);
  Num* f = list_alloc_as<Num>(&list);
  EXPECT_NE(c, b);
  EXPECT_NE(d, b);
  EXPECT_EQ(e, b);
  EXPECT_EQ(f, a);
  expect_consistent(list);
}

TEST_F(ItemListTest, SortedInsertKeepsOrderAndPutsNewestFirstAmongEquals) {
  list_init(&list, kListDynamic, "Scene list", sizeof(Num), 10, by_key);
  const int keys[][2] = {{5, 1}, {3, 2}, {5, 3}, {9, 4}, {1, 5}, {3, 6}};
  for (auto& k : keys) {
    // Takes an item without linking it, since inserting one that is already linked is fatal. The
    // key must be set before the insert, which compares it.
    Num* n = static_cast<Num*>(list_take_free(&list));
    n->key = k[0];
    n->tag = k[1];
    list_insert_sorted(n, &list);
  }
  expect_consistent(list);
  // By tag the list grows as 1; 2 1; 2 3 1; 2 3 1 4; 5 2 3 1 4; 5 6 2 3 1 4.
  EXPECT_EQ(tags(list), (std::vector<int>{5, 6, 2, 3, 1, 4}));
}

TEST_F(ItemListTest, RemovingFirstAndOnlyItems) {
  list_init(&list, kListDynamic, "Anim list", sizeof(Num), 4, nullptr);
  Num* a = list_alloc_as<Num>(&list);
  Num* b = list_alloc_as<Num>(&list);
  // The result is the number of items still in the list: 1 here, then 0.
  EXPECT_EQ(list_remove(a, &list), 1);
  EXPECT_EQ(list_first(&list), b);
  EXPECT_EQ(list_last(&list), b);
  EXPECT_EQ(list_remove(b, &list), 0);
  EXPECT_EQ(list_first(&list), nullptr);
  EXPECT_EQ(list_last(&list), nullptr);
}

TEST_F(ItemListTest, MisuseIsFatalWithTheListName) {
  ItemList other{};
  list_init(&list, kListDynamic, "Screen objects", sizeof(Num), 4, nullptr);
  list_init(&other, kListDynamic, "MouseAreas list", sizeof(Num), 4, nullptr);
  Num* a = list_alloc_as<Num>(&list);
  EXPECT_EQ(fatal_text([&] { list_append(a, &list); }), "Attempt to insert not removed item in list: Screen objects\n");
  // The item is still linked into the first list, yet the message names the list it was offered
  // to.
  EXPECT_EQ(fatal_text([&] { list_append(a, &other); }), "Attempt to insert not removed item in list: MouseAreas list\n");
  EXPECT_EQ(fatal_text([&] { list_insert_sorted(list_take_free(&other), &other); }),
            "Attempt to sort insert without compare in list: MouseAreas list\n");
  EXPECT_EQ(fatal_text([&] { list_take_free(nullptr); }), "Attempt to get free item from NULL list.\n");
  Num loose{};
  EXPECT_EQ(fatal_text([&] { list_remove(&loose, &list); }),
            "Attempt to remove item with NULL next/prev from list Screen objects\n.");
  ItemList stat{};
  EXPECT_EQ(fatal_text([&] { list_init(&stat, kListStatic, "left_way", sizeof(Num), 4, nullptr); }),
            "Attempt to init static list but area is NULL in list: left_way\n");
  list_destroy(&other);
}

TEST_F(ItemListTest, StaticAreaAndLongNames) {
  alignas(Num) unsigned char area[sizeof(Num) * 3];
  list.area = area;
  list_init(&list, kListStatic, "a list name that is far longer than allowed", sizeof(Num), 3, nullptr);
  // 31 characters are kept, the trailing space included.
  EXPECT_STREQ(list.name, "a list name that is far longer ");
  EXPECT_STREQ(log_state().last_message, "Name 'a list name that is far longer than allowed' was truncated.\n");
  list_alloc(&list);
  list_alloc(&list);
  list_destroy(&list);
  EXPECT_EQ(list.area, area);  // the owner's area stays
  // Keeps TearDown from destroying the list a second time.
  list.area = nullptr;
}

}  // namespace
