// The character across screen changes: removed from the screen it leaves and added to the next,
// halted when a change comes while it walks, hidden by a change with a way back and put back
// at its stored place when the game returns.
#include "character_fixture.h"

namespace vexa::world::test {
namespace {

class CharacterScreenTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    regions_.records["floor"] = region_to_record(box_region(20, 200, 620, 470, 300, 400), "floor");
    for (const char* name : {"a", "b", "c"}) add_record(name, ".class screen\npush \"floor\"\nOP_SET_WALK_REGION\nend\n");
    add_record("bare", ".class screen\nend\n");
    load_walker(make_walker1(media_));
    cs_.main.shown = 1;
    world_->write_patch_on_leave = 1;
  }
};

TEST_F(CharacterScreenTest, ChangesRemoveHaltHideAndPutBack) {
  Character& c = cs_.main;
  go("a");
  ASSERT_EQ(c.screen, world_->screen);
  ASSERT_NE(c.sprite, nullptr);
  set_character(cs_, c, 200, 300, 4);

  go("b");
  EXPECT_EQ(c.screen, world_->screen);
  EXPECT_NE(c.sprite, nullptr);
  EXPECT_STREQ(c.left_screen, "a");
  EXPECT_EQ(c.x, 200);  // kept: the new screen's region holds it

  move_character(cs_, c, 600, 450, false, kNoDirection, 0, 0);
  char_tick(5);
  go("c");
  EXPECT_EQ(c.state, kStanding);
  EXPECT_EQ(c.way.count, 0);
  set_character(cs_, c, 150, 350, 12);

  // A screen without walk region cannot take it; it comes back on the next one that can.
  go("bare");
  EXPECT_EQ(c.sprite, nullptr);
  go("a");
  EXPECT_NE(c.sprite, nullptr);
  set_character(cs_, c, 150, 350, 12);

  // A change with a way back hides the character; the return shows it at its stored place.
  go("b", kEntryFresh);
  EXPECT_EQ(c.shown, 0);
  EXPECT_EQ(c.sprite, nullptr);
  return_to_previous_screen(*world_);
  perform_screen_change(*world_);
  ASSERT_STREQ(world_->screen->name, "a");
  EXPECT_EQ(c.shown, 1);
  ASSERT_NE(c.sprite, nullptr);
  EXPECT_EQ(c.x, 150);
  EXPECT_EQ(c.y, 350);
  EXPECT_EQ(c.direction, 12);
}

}  // namespace
}  // namespace vexa::world::test
