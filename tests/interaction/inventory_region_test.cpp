// The inventory region: the "inv_open" and "inv_close" objects as the mouse enters and leaves
// it, packing on entry, and what keeps it shut (restricted mode, a disabled inventory, no
// control, an unknown region name).
#include "inventory_fixture.h"

namespace vexa::interaction::test {
namespace {

class InventoryRegionTest : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    regions_.records["top_strip"] = world::region_to_record(
        world::make_region({{{0, 0}, {639, 0}, {639, 20}, {0, 20}}}, 320, 10), "top_strip");
    // Each counts its additions and removes itself, so that the next addition loads it again.
    add_record("bar_open", counting_object("opened"));
    add_record("bar_close", counting_object("closed"));
    script::set_engine_string(*script_, "inv_open", "bar_open");
    script::set_engine_string(*script_, "inv_close", "bar_close");
    reload_inventory_region(inv_, "top_strip");  // the change action of "inv_region", in the engine
    go("garden");
  }
  static std::string counting_object(const std::string& counter) {
    return "get \"" + counter + "\"\npush 1\nadd\nset \"" + counter + "\"\nOP_OWN_NAME\nOP_REMOVE_OBJECT\nend\n";
  }
  void at(int x, int y) { update_inventory_region(inv_, x, y, world_->screen); }
  int opened() { return std::max(var("opened"), 0); }
  int closed() { return std::max(var("closed"), 0); }
};

TEST_F(InventoryRegionTest, EnteringAddsTheOpenObjectAndLeavingTheCloseObject) {
  ASSERT_NE(inv_.region, nullptr);
  fill({{5, "apple"}, {30, "bread"}});
  at(300, 200);
  EXPECT_EQ(opened(), 0);
  at(300, 10);
  EXPECT_EQ(opened(), 1);
  EXPECT_EQ(inv_.region_state, 1);
  EXPECT_EQ(slots_text(), "0:apple:1 1:bread:1");  // packed on entry
  at(310, 12);
  EXPECT_EQ(opened(), 1);  // once per entry
  at(300, 200);
  EXPECT_EQ(closed(), 1);
  at(300, 220);
  EXPECT_EQ(closed(), 1);

  // With an object in the hand the slots are left where they are.
  free_inventory(inv_, true);
  fill({{5, "apple"}});
  GameObject* statue = object("statue");
  peers_.held = statue;
  at(300, 10);
  EXPECT_EQ(slots_text(), "5:apple:1");
  peers_.held = nullptr;

  // A screen change closes it: the close object goes to the screen being left.
  go("cellar");
  EXPECT_EQ(closed(), 2);
  EXPECT_EQ(inv_.region_state, 0);
}

TEST_F(InventoryRegionTest, WhatKeepsItShut) {
  world_->restricted = true;
  at(300, 10);
  EXPECT_EQ(opened(), 0);
  world_->restricted = false;
  at(300, 10);
  EXPECT_EQ(opened(), 1);
  world_->restricted = true;  // restricted mode closes an open region once
  at(300, 10);
  at(300, 10);
  EXPECT_EQ(closed(), 1);
  EXPECT_EQ(inv_.region_state, 2);
  world_->restricted = false;
  at(300, 200);
  at(300, 10);
  EXPECT_EQ(opened(), 2);

  disable_inventory(inv_);  // the open region closes with the inventory
  EXPECT_EQ(closed(), 2);
  at(300, 200);
  at(300, 10);
  EXPECT_EQ(opened(), 2);
  enable_inventory(inv_);

  script_->user_enabled = 0;
  at(300, 200);
  at(300, 10);
  EXPECT_EQ(opened(), 2);
  script_->user_enabled = 1;

  reload_inventory_region(inv_, "nowhere");
  EXPECT_EQ(log_count("Cannot find inventory region name nowhere.\n"), 1);
  EXPECT_EQ(inv_.region, nullptr);
  at(300, 10);
  EXPECT_EQ(opened(), 2);
}

}  // namespace
}  // namespace vexa::interaction::test
