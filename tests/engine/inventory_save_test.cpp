// The inventory in saved games: the slots go into the save, a fresh engine reads them back as
// names and counts, and its first opening of the inventory makes the objects in their cells.
#include "save_fixture.h"

#include "engine/inventory_save.h"

namespace vexa::engine::test {
namespace {

class InventorySaveTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    define_game();
  }
  void TearDown() override {
    // The inventory is freed first, while the world it was initialised with still exists; the base
    // TearDown takes that world down.
    interaction::free_inventory(inv_, false);
    SaveTest::TearDown();
  }
  // Needed again after each restart, which builds a new SaveState: the port has to be attached to
  // it, and inv_ bound to the new world, before load_game can fill the slots.
  void define_game() {
    add_plain("key");
    add_plain("coin");
    add_record("garden", ".class screen\nend\n");
    add_record("inv", ".class screen\nend\n");
    inv_ = interaction::InventoryState{};
    interaction::init_inventory(inv_, *world_, nullptr);
    saves_->inventory = &port_;
    script::set_engine_string(*script_, "inventory_scr", "inv");
  }
  void fresh_engine() {
    interaction::free_inventory(inv_, false);
    restart();
    define_game();
  }
  // Slots with a null name are left out, so an empty inventory gives "" and the rest read as
  // slot:name:count, such as "17:key:1 34:coin:2".
  std::string slots() {
    std::string out;
    for (int i = 0; i < interaction::kInventorySlots; ++i)
      if (const char* name = interaction::inventory_slot_name(inv_, i))
        out += (out.empty() ? "" : " ") + std::to_string(i) + ":" + name + ":" + std::to_string(inv_.slots[i].count);
    return out;
  }
  interaction::InventoryState inv_;
  InventorySavePort port_{inv_};
};

TEST_F(InventorySaveTest, SlotsComeBackInAFreshEngine) {
  go("garden");
  interaction::take(inv_, "key");
  interaction::take(inv_, "coin");
  interaction::take(inv_, "coin");
  ASSERT_TRUE(interaction::toggle_inventory(inv_));
  // The second toggle closes the inventory again, so the save is made with it shut.
  ASSERT_TRUE(interaction::toggle_inventory(inv_));
  ASSERT_EQ(save_game(*saves_, 2), 1);

  fresh_engine();
  EXPECT_EQ(slots(), "");
  ASSERT_EQ(load_game(*saves_, 2), 1);
  EXPECT_EQ(slots(), "17:key:1 34:coin:2");
  // The load brings back only names and counts, so slot 34 has no object until the toggle below;
  // the two coins then show as a ref_count of 2.
  EXPECT_EQ(interaction::object_in_slot(inv_, 34), nullptr);
  ASSERT_TRUE(interaction::toggle_inventory(inv_));
  world::GameObject* coin = interaction::object_in_slot(inv_, 34);
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->ref_count, 2);
  EXPECT_NE(interaction::object_in_slot(inv_, 17), nullptr);
}

TEST_F(InventorySaveTest, LoadingWhileTheInventoryIsOpenClosesIt) {
  go("garden");
  interaction::take(inv_, "key");
  ASSERT_EQ(save_game(*saves_, 1), 1);
  // Taken after the save, so the load must drop it: only 17:key:1 may remain.
  interaction::take(inv_, "coin");
  ASSERT_TRUE(interaction::toggle_inventory(inv_));
  ASSERT_EQ(load_game(*saves_, 1), 1);
  EXPECT_FALSE(inv_.open);
  EXPECT_EQ(inv_.screen, nullptr);
  EXPECT_STREQ(screen().name, "garden");
  EXPECT_EQ(slots(), "17:key:1");
}

}  // namespace
}  // namespace vexa::engine::test
