// Entering and leaving screens with assembled test games: objects and clones with reference
// counts, the patch left behind and restored, fresh entry and the way back, objects that
// remove themselves in their own code, new games and requests for screens that do not exist.
#include "fixture.h"

namespace vexa::world::test {
namespace {

class ScreenChangeTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    for (const char* name : {"apple", "bread", "candle"}) add_plain(name);
  }
};

// The hall adds three objects and a clone on its first visit, then removes one.
constexpr const char* kHall =
    ".class screen\n"
    "on init\n"
    "  push \"apple\"\n  OP_ADD_OBJECT\n"
    "  push \"bread\"\n  OP_ADD_OBJECT\n"
    "  push \"candle\"\n  OP_ADD_OBJECT\n"
    "  push \"candle.2\"\n  push \"candle\"\n  OP_ADD_CLONE\n"
    "  push \"bread\"\n  OP_REMOVE_OBJECT\n"
    "end\n"
    "push 1\nset \"hall_main\"\n"
    "end\n";

TEST_F(ScreenChangeTest, LeftScreenIsRestoredFromItsPatch) {
  add_record("hall", kHall);
  add_record("yard", ".class screen\nend\n");
  go("hall");
  ASSERT_NE(world_->screen, nullptr);
  EXPECT_STREQ(screen().name, "hall");
  EXPECT_EQ(objects_text(), "apple:1 candle:1 candle.2:1");
  GameObject* clone = object("candle.2");
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->script.flags & script::kFlagClone);
  EXPECT_EQ(clone->script.clone_number, 2);

  go("yard");
  EXPECT_STREQ(screen().name, "yard");
  EXPECT_STREQ(screen().previous, "hall");
  ScreenPatch left = patch_of("hall");
  EXPECT_EQ(left.visited, 1);
  EXPECT_EQ(entries_text(left), "apple:1 candle:1");  // the clone is left out

  go("hall");
  EXPECT_EQ(objects_text(), "apple:1 candle:1");  // init did not run again; the patch added them
  EXPECT_EQ(var("hall_main"), 1);

  // Leaving twice keeps only the latest state.
  remove_object_by_name(*world_, nullptr, "apple", screen());
  go("yard");
  EXPECT_EQ(entries_text(patch_of("hall")), "candle:1");
}

TEST_F(ScreenChangeTest, ReferenceCountsNeedAsManyRemovalsAsAdditions) {
  add_record("hall", ".class screen\nend\n");
  go("hall");
  ASSERT_NE(add_object(*world_, "apple", screen(), 1, 1), nullptr);
  ASSERT_NE(add_object(*world_, "APPLE", screen(), 1, 1), nullptr);
  EXPECT_EQ(objects_text(), "apple:2");
  EXPECT_EQ(release_object(*world_, nullptr, object("apple"), screen()), 1);
  EXPECT_EQ(objects_text(), "apple:1");
  EXPECT_EQ(release_object(*world_, nullptr, object("apple"), screen()), 1);
  EXPECT_EQ(objects_text(), "");
  EXPECT_EQ(remove_object_by_name(*world_, &screen().screen_object.script, "apple", screen()), -1);
  EXPECT_EQ(log_count("Cannot remove object apple in hall.\n"), 1);
  EXPECT_EQ(add_object(*world_, "nothing", screen(), 1, 1), nullptr);
  EXPECT_EQ(log_count("Cannot read code of object nothing.\n"), 1);
  EXPECT_EQ(objects_text(), "");
}

TEST_F(ScreenChangeTest, FreshEntryAndTheWayBack) {
  add_record("hall", kHall);
  add_record("menu",
             ".class screen\n"
             "on init\n  push 1\n  set \"menu_init\"\nend\n"
             "end\n");
  go("hall");
  go("menu", kEntryFresh);
  EXPECT_EQ(screen().load_mode, 1);
  EXPECT_STREQ(screen().previous, "hall");
  EXPECT_EQ(var("menu_init"), 1);
  return_to_previous_screen(*world_);
  EXPECT_TRUE(world_->screen_pending);
  EXPECT_EQ(world_->entry_mode, kEntryBack);
  EXPECT_STREQ(screen().previous, "");
  perform_screen_change(*world_);
  EXPECT_STREQ(screen().name, "hall");
  EXPECT_EQ(objects_text(), "apple:1 candle:1");
  EXPECT_EQ(world_->entry_mode, kEntryNormal);

  // A fresh entry starts without the saved state, even for a visited screen.
  go("menu", kEntryFresh);
  set_var_by_index(script_->vars, script::find_var(script_->vars, "menu_init"), 0);
  go("menu", kEntryFresh);
  EXPECT_EQ(var("menu_init"), 1);

  // Going back from a screen entered normally does nothing.
  go("hall");
  return_to_previous_screen(*world_);
  EXPECT_FALSE(world_->screen_pending);
}

TEST_F(ScreenChangeTest, GoingBackPlacesTheCharacterWhereItStood) {
  add_record("hall", ".class screen\nend\n");
  add_record("menu", ".class screen\nend\n");
  int x = 120, y = 300;
  world_->character = &character_;
  character_.on_snapshot = [&](int& cx, int& cy, int& dir, int& shown) {
    cx = x;
    cy = y;
    dir = 4;
    shown = 1;
  };
  int placed_x = -1, placed_dir = -1;
  character_.on_place = [&](int px, int, int dir) {
    placed_x = px;
    placed_dir = dir;
  };
  go("hall");
  go("menu", kEntryFresh);
  x = 999;  // where the character stands in the menu does not matter
  return_to_previous_screen(*world_);
  perform_screen_change(*world_);
  EXPECT_EQ(placed_x, 120);
  EXPECT_EQ(placed_dir, 4);
}

TEST_F(ScreenChangeTest, ObjectRemovingItselfRunsToTheEndOfItsHandlerAndIsFreedAfter) {
  add_record("hall", ".class screen\non init\n  push \"ghost\"\n  OP_ADD_OBJECT\nend\nend\n");
  add_record("ghost",
             "on init\n"
             "  push \"ghost\"\n  OP_REMOVE_OBJECT\n"
             "  OP_YIELD\n"
             "  push 1\n  set \"ghost_finished\"\n"
             "end\n"
             "end\n");
  go("hall");
  ASSERT_NE(object("ghost"), nullptr);
  EXPECT_EQ(objects_text(), "ghost:0-");  // listed, not present
  EXPECT_EQ(find_hovered(*world_, 10, 10, &screen(), 0), nullptr);
  tick();
  EXPECT_EQ(var("ghost_finished"), 1);
  EXPECT_EQ(objects_text(), "");  // freed when its last process ended
}

TEST_F(ScreenChangeTest, ObjectRemovingItselfInItsMainCodeIsGoneAtOnce) {
  add_record("hall", ".class screen\non init\n  push \"wisp\"\n  OP_ADD_OBJECT\n  push 1\n  set \"after\"\nend\nend\n");
  add_record("wisp", "push \"wisp\"\nOP_REMOVE_OBJECT\nend\n");
  go("hall");
  EXPECT_EQ(var("after"), 1);
  EXPECT_EQ(objects_text(), "");
  EXPECT_EQ(screen().objects.busy_count, 0);
}

TEST_F(ScreenChangeTest, RemovedObjectAddedAgainIsRevivedWithoutItsInit) {
  add_record("hall", ".class screen\nend\n");
  add_record("phoenix",
             "push \"mains\"\nOP_POSTINC\nOP_POP\n"
             "on init\n"
             "  push \"inits\"\n  OP_POSTINC\n  OP_POP\n"
             "  push \"phoenix\"\n  OP_REMOVE_OBJECT\n"
             "  push \"phoenix\"\n  OP_ADD_OBJECT\n"
             "  OP_YIELD\n"
             "end\n"
             "end\n");
  go("hall");
  ASSERT_NE(add_object(*world_, "phoenix", screen(), 1, 1), nullptr);
  EXPECT_EQ(var("inits"), 1);
  EXPECT_EQ(var("mains"), 2);  // its main code ran again when it was revived
  EXPECT_EQ(objects_text(), "phoenix:1");
  tick(2);
  EXPECT_EQ(objects_text(), "phoenix:1");
}

TEST_F(ScreenChangeTest, ObjectRemovedByAnotherDuringItsOwnRequestStaysUntilItsProcessEnds) {
  // keeper asks for helper to be added; helper's main code removes keeper meanwhile.
  add_record("hall", ".class screen\non init\n  push \"keeper\"\n  OP_ADD_OBJECT\nend\nend\n");
  add_record("keeper",
             "on init\n"
             "  push \"helper\"\n  OP_ADD_OBJECT\n"
             "  push 1\n  set \"keeper_went_on\"\n"
             "  OP_YIELD\n"
             "end\n"
             "end\n");
  add_record("helper", "push \"keeper\"\nOP_REMOVE_OBJECT\nend\n");
  go("hall");
  EXPECT_EQ(var("keeper_went_on"), 1);
  EXPECT_EQ(objects_text(), "keeper:0- helper:1");
  GameObject* keeper = object("keeper");
  ASSERT_NE(keeper, nullptr);
  EXPECT_NE(keeper->script.code, nullptr);  // its code stays while its process runs
  tick();
  EXPECT_EQ(objects_text(), "helper:1");
}

TEST_F(ScreenChangeTest, ObjectRemovedWhileItsHeldObjectIsPutBackFinishesItsHandler) {
  add_record("hall", ".class screen\nend\n");
  add_record("holder", "OP_RETURN_HELD\npush 1\nset \"holder_went_on\"\nOP_YIELD\nend\n");
  add_record("remover", "push \"holder\"\nOP_REMOVE_OBJECT\nend\n");
  world_->interaction = &player_;
  player_.on_return_held = [this]() -> const char* {
    add_object(*world_, "remover", screen(), 1, 1);  // stands for inventory code run meanwhile
    return nullptr;
  };
  go("hall");
  ASSERT_NE(add_object(*world_, "holder", screen(), 1, 1), nullptr);
  EXPECT_EQ(var("holder_went_on"), 1);
  EXPECT_EQ(objects_text(), "holder:0- remover:1");
  tick();
  EXPECT_EQ(objects_text(), "remover:1");
}

TEST_F(ScreenChangeTest, RequestForAMissingScreenLeavesAnEmptyScreen) {
  add_record("hall", ".class screen\npush \"nowhere\"\nOP_GOTO_SCREEN\nend\n");
  go("hall");  // the screen change goes on until no screen is pending
  ASSERT_NE(world_->screen, nullptr);
  EXPECT_FALSE(world_->screen_pending);
  EXPECT_STREQ(screen().name, "nowhere");
  EXPECT_EQ(log_count("Cannot read code of object nowhere.\n"), 1);
  EXPECT_EQ(screen().objects.busy_count, 0);
  tick(2);  // nothing runs and nothing breaks
  EXPECT_STREQ(screen().name, "nowhere");
}

TEST_F(ScreenChangeTest, ScreensThatAskForEachOtherAtOnceDoNotHoldTheTick) {
  add_record("ping", ".class screen\npush \"pong\"\nOP_GOTO_SCREEN\nend\n");
  add_record("pong", ".class screen\npush \"ping\"\nOP_GOTO_SCREEN\nend\n");
  go("ping");
  EXPECT_EQ(log_count("Screen change stopped after 100 loads ("), 1);
  EXPECT_TRUE(world_->screen_pending);  // the change goes on in the next tick
}

TEST_F(ScreenChangeTest, ScreenChangeFromAScriptEndsTheOldScreensProcesses) {
  add_record("hall",
             ".class screen\n"
             "on init\n  push \"apple\"\n  OP_ADD_OBJECT\nend\n"
             "loop:\npush \"hall_ticks\"\nOP_POSTINC\nOP_POP\nOP_YIELD\njump loop\n");
  add_record("yard", ".class screen\npush \"yard\"\nOP_IS_SCREEN\nset \"in_yard\"\nend\n");
  add_record("door", "on init\n  OP_YIELD\n  push \"yard\"\n  OP_GOTO_SCREEN\nend\nend\n");
  go("hall");
  add_object(*world_, "door", screen(), 1, 1);
  tick();  // the door's init asks for the yard
  EXPECT_TRUE(world_->screen_pending);
  int ticks_in_hall = var("hall_ticks");
  tick(3);
  EXPECT_STREQ(screen().name, "yard");
  EXPECT_EQ(var("in_yard"), 1);
  EXPECT_EQ(var("hall_ticks"), ticks_in_hall);
  for (const auto& p : script_->processes) EXPECT_TRUE(p.state == script::PS_FREE || p.screen == world_->screen_serial);
}

TEST_F(ScreenChangeTest, NewGameRunsItsResourceObjectsAndEmptiesThePatch) {
  add_record("hall", ".class screen\non init\n  push \"apple\"\n  OP_ADD_OBJECT\nend\nend\n");
  add_record("yard", ".class screen\nend\n");
  add_record("done_res", "push 1\nset \"done_ran\"\nend\n");
  add_record("init_res", "get \"done_ran\"\nset \"init_saw\"\nend\n");
  add_record("starter", "push 7\nset \"score\"\nOP_NEW_GAME\npush \"yard\"\nOP_GOTO_SCREEN\nend\n");
  script::set_engine_string(*script_, "done_resources", "done_res");
  script::set_engine_string(*script_, "init_resources", "init_res");
  go("hall");
  go("yard");
  ASSERT_FALSE(patch_.records.empty());
  add_object(*world_, "starter", screen(), 1, 1);
  EXPECT_TRUE(patch_.records.empty());
  EXPECT_EQ(var("score"), -999999);  // the variables were cleared
  EXPECT_EQ(var("done_ran"), -999999);
  EXPECT_EQ(var("init_saw"), 0);  // init_resources ran after the clearing
  EXPECT_STREQ(screen().name, kNewGameScreen);
  EXPECT_EQ(world_->write_patch_on_leave, 0);
  tick();
  EXPECT_STREQ(screen().name, "yard");
  EXPECT_EQ(patch_.records.count(lower(kNewGameScreen)), 0u);  // the temporary screen left no patch
}

}  // namespace
}  // namespace vexa::world::test
