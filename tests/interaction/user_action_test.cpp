// User actions played through the real bindings and event queue on a small game: a door that
// takes a key, a lamp with a key handler, a held key, double clicks, locks, restricted mode and
// the Escape key's end flag.
#include "player_fixture.h"

namespace vexa::interaction::test {

namespace {

constexpr const char* kCount = "  get \"%s\"\n  push 1\n  OP_ADD\n  set \"%s\"\n";

std::string count(const char* var) {
  char text[256];
  std::snprintf(text, sizeof text, kCount, var, var);
  return text;
}

// The door's use handler waits for a swing of two cycles of three frames shown two ticks each.
constexpr const char* kSwing = "  OP_RESET_PARAMS\n  push 2\n  OP_SET_CYCLES\n  push \"swing\"\n  OP_START_ANIMATION\n";

class UserActionTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    add_anim("swing", {3, 1});
    add_box("door_area", 100, 100, 200, 200);
    add_box("lamp_area", 300, 100, 340, 140);
    add_record("room", ".class screen\npush \"arrow\"\nOP_SET_DEFAULT_CURSOR\non init\n  push \"door\"\n  OP_ADD_OBJECT\n"
                       "  push \"lamp\"\n  OP_ADD_OBJECT\n  push \"key\"\n  OP_ADD_OBJECT\nend\nend\n");
    add_record("door", ".with_slots 2\npush 10\nOP_SET_OWN_DEPTH\npush \"door_area\"\nOP_SET_REGION\n"
                       "on info\n" + count("door_info") + "end\n"
                       "on use\n" + count("door_use") + kSwing + "end\n"
                       "on with \"key\"\n" + count("door_with_key") + "end\n"
                       "on doubleuse\n" + count("door_double") + "end\n"
                       "end\n");
    add_record("lamp", "push 20\nOP_SET_OWN_DEPTH\npush \"lamp_area\"\nOP_SET_REGION\n"
                       "on with_default\n" + count("lamp_default") + "end\n"
                       "on key \"SPACE\"\n" + count("lamp_key") + "end\n"
                       "on info\n" + count("lamp_info") + "end\n"
                       "on move\n" + count("lamp_move") + "end\nend\n");
    add_record("key", "push \"keypic\"\nOP_SET_CURSOR\n"
                      "on useon\n" + count("key_useon") + "end\n"
                      "on throw\n" + count("key_throw") + "end\n"
                      "on key \"SPACE\"\n" + count("key_key") + "end\nend\n");
    enter("room");
  }
  void hold_key() {
    hold_object(player_.cursor, &screen(), object("key"), 0);
    ASSERT_EQ(held_object(player_.cursor), object("key"));
  }
  int n(const char* name) {
    int v = var(name);
    return v == -999999 ? 0 : v;
  }
};

TEST_F(UserActionTest, ClicksStartTheHandlerOfTheirButtonOrWalk) {
  click(0, 150, 150);  // left: info on the door
  settle(150, 150);
  EXPECT_EQ(n("door_info"), 1);
  EXPECT_EQ(log_count("ua: door.info charpos(0,0,0)\n"), 1);
  click(1, 150, 150);  // right: use
  settle(150, 150);
  EXPECT_EQ(n("door_use"), 1);
  // Left on the floor: the move action (info) walks there; right on the floor does not.
  click(0, 400, 300);
  settle(400, 300);
  click(1, 420, 320);
  settle(420, 320);
  ASSERT_EQ(character_.walks.size(), 1u);
  EXPECT_EQ(character_.walks[0], std::make_pair(400, 300));
  EXPECT_EQ(log_count("ua: move 400,300 charpos(0,0,0)\n"), 1);
  // The middle button moves wherever it is.
  click(2, 150, 150);
  settle(150, 150);
  EXPECT_EQ(character_.walks.size(), 2u);
}

// The hovered thing's text is shown as a label only for a game that asks for labels; it goes
// when the mouse leaves the thing.
TEST_F(UserActionTest, HoverLabelShowsWhenTheGameAsksForLabels) {
  object("door")->text = strdup("a door");
  frame(150, 150);
  EXPECT_EQ(screen().hover_label, nullptr);  // "objtext_mode" -1: no labels
  script::set_engine_int(*script_, "objtext_mode", 1);
  frame(150, 150);
  ASSERT_NE(screen().hover_label, nullptr);
  EXPECT_STREQ(screen().hover_label->name, "a door");
  frame(600, 460);  // nothing under the mouse
  EXPECT_EQ(screen().hover_label, nullptr);
}

// Events straight from the queue on objects with and without the handler they ask for.
TEST_F(UserActionTest, EachEventStartsItsHandlerOrFallsBack) {
  struct Case {
    int type, x, y;
    const char* counter;  // the handler that must have run once, or "" for none
    std::size_t walks;
  } cases[] = {
      {kEventMove, 320, 120, "lamp_move", 0},  // the lamp's move handler instead of a walk
      {kEventMove, 150, 150, "", 1},           // the door has none: walk
      {kEventInfo, 320, 120, "lamp_info", 1},
      {kEventUse, 320, 120, "", 1},            // no use handler and nothing held: nothing
      {kEventDoubleMove, 150, 150, "", 1},     // no handler: nothing, no walk
      {kEventDoubleUse, 150, 150, "", 1},      // a handler, but no first click waits: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " at " + std::to_string(c.x));
    int before = c.counter[0] ? n(c.counter) : 0;
    post_event(input_, c.type, c.x, c.y, 0);
    settle(c.x, c.y);
    if (c.counter[0]) {
      EXPECT_EQ(n(c.counter), before + 1);
    }
    EXPECT_EQ(character_.walks.size(), c.walks);
  }
  EXPECT_EQ(n("door_double"), 0);
}

TEST_F(UserActionTest, ButtonLettersAndTheMoveActionChooseWhatAClickDoes) {
  ButtonActions& b = player_.buttons;
  ASSERT_TRUE(set_button_letter(b.left_click, b.left_double, 'U'));
  ASSERT_TRUE(set_move_letter(b.move_action, 'U'));
  EXPECT_FALSE(set_move_letter(b.move_action, 'M'));
  click(0, 150, 150);  // left now uses
  settle(150, 150);
  EXPECT_EQ(n("door_use"), 1);
  click(1, 400, 300);  // right uses too, and use is now the walking click
  settle(400, 300);
  click(0, 420, 320, true);  // a double use on the floor: nothing
  settle(420, 320);
  EXPECT_EQ(character_.walks.size(), 1u);
}

TEST_F(UserActionTest, HeldObjectIsUsedOnObjectsAndOnTheFloor) {
  hold_key();
  click(1, 400, 300);  // use on the floor: the key's useon
  settle(400, 300);
  EXPECT_EQ(n("key_useon"), 1);
  click(0, 400, 300);  // info on the floor: the key's throw
  settle(400, 300);
  EXPECT_EQ(n("key_throw"), 1);
  click(1, 150, 150);  // use on the door: its with handler for the key and the key's useon
  settle(150, 150);
  EXPECT_EQ(n("door_with_key"), 1);
  EXPECT_EQ(n("key_useon"), 2);
  EXPECT_EQ(log_count("ua: door.with key charpos(0,0,0)\n"), 1);
  click(1, 320, 120);  // use on the lamp: no with handler for the key, its with_default
  settle(320, 120);
  EXPECT_EQ(n("lamp_default"), 1);
  EXPECT_EQ(log_count("ua: lamp.with default charpos(0,0,0)\n"), 1);
  EXPECT_TRUE(character_.walks.empty());  // a held object never walks
}

TEST_F(UserActionTest, DoubleClickReplacesAFirstHandlerThatStillWaitsOnly) {
  click(1, 150, 150);
  frame(150, 150);
  frame(150, 150);  // the use handler has started and waits for its swing
  click(1, 150, 150, true);
  settle(150, 150);
  EXPECT_EQ(n("door_use"), 1);
  EXPECT_EQ(n("door_double"), 1);
  // A second pair after the first handler has ended: the double click starts nothing.
  click(1, 150, 150);
  for (int i = 0; i < 20; ++i) frame(150, 150);
  click(1, 150, 150, true);
  settle(150, 150);
  EXPECT_EQ(n("door_use"), 2);
  EXPECT_EQ(n("door_double"), 1);
}

TEST_F(UserActionTest, KeyStartsEveryObjectsHandlerForIt) {
  bool running = true;
  platform::Event space;
  space.type = platform::EventType::KeyDown;
  space.scan_code = 57;
  space.character = ' ';
  input_window_event(input_, space, running);
  settle();
  EXPECT_EQ(n("lamp_key"), 1);
  EXPECT_EQ(n("key_key"), 1);
  EXPECT_EQ(log_count(".onkey 57 charpos(0,0,0)\n"), 2);
}

TEST_F(UserActionTest, LockedAndRestrictedPlayIgnoreClicks) {
  script::user_off(*script_);
  click(0, 150, 150);
  settle(150, 150);
  click(0, 400, 300);
  settle(400, 300);
  EXPECT_EQ(n("door_info"), 0);
  EXPECT_TRUE(character_.walks.empty());
  script::user_on(*script_);

  world_->restricted = true;
  object("lamp")->special_only = 1;
  for (auto [x, y] : {std::pair{150, 150}, std::pair{320, 120}, std::pair{400, 300}}) {
    click(0, x, y);
    settle(x, y);
  }
  EXPECT_EQ(n("door_info"), 0);  // not special_only: no handler, no hover
  EXPECT_EQ(n("lamp_info"), 1);
  EXPECT_TRUE(character_.walks.empty());  // the floor does not walk
}

TEST_F(UserActionTest, ClickInTheTopLeftCornerTogglesTheInventory) {
  click(2, 2, 2);
  settle(2, 2);
  EXPECT_EQ(inventory_.toggles, 1);
  EXPECT_TRUE(character_.walks.empty());
}

TEST_F(UserActionTest, EventPositionsOutsideTheViewAreClampedBeforeUse) {
  post_event(input_, kEventMove, -500, 99999, 0);
  settle();
  ASSERT_EQ(character_.walks.size(), 1u);
  EXPECT_EQ(character_.walks[0], std::make_pair(0, 479));
}

TEST_F(UserActionTest, CanActIsFalseWhileLockedOrHolding) {
  add_record("probe", "OP_CAN_ACT\nset \"can\"\nend\n");
  world::add_object(*world_, "probe", screen(), 1, 1);
  EXPECT_EQ(var("can"), 1);
  hold_key();
  world::remove_object_by_name(*world_, nullptr, "probe", screen());
  world::add_object(*world_, "probe", screen(), 1, 1);
  EXPECT_EQ(var("can"), 0);
}

// A new action interrupts the walk of the previous one, unless the character cannot stop.
TEST_F(UserActionTest, NewActionStopsThePreviousWalkUnlessTheCharacterCannotStop) {
  struct Walker : TestCharacter {
    script::Process* waiting = nullptr;
    bool can_stop = true;
    script::Process* waiting_process() override { return waiting; }
    void set_waiting_process(script::Process* p) override { waiting = p; }
    bool halt() override { return can_stop; }
  };
  for (bool can_stop : {true, false}) {
    SCOPED_TRACE(can_stop ? "stoppable" : "unstoppable leave");
    Walker walker;
    walker.can_stop = can_stop;
    player_.character = &walker;
    world::GameObject* door = object("door");
    int first = script::start_action(*script_, door->script, door->script.use, 'U');
    ASSERT_GE(first, 0);
    walker.waiting = &script_->processes[first];
    click(0, 320, 120);  // info on the lamp
    frame(320, 120);
    if (can_stop) {
      EXPECT_EQ(script_->processes[first].state, script::PS_FREE);
      EXPECT_EQ(walker.waiting, nullptr);
    } else {
      EXPECT_EQ(walker.waiting, &script_->processes[first]);  // the old walk goes on
      EXPECT_EQ(log_count("Skipping next user action (unstoppable leave).\n"), 1);
      EXPECT_EQ(script::find_running(*script_, &object("lamp")->script, object("lamp")->script.info), nullptr);
    }
    settle(320, 120);
    script::free_process(*script_, script_->processes[first]);
    player_.character = &character_;
  }
  EXPECT_EQ(n("lamp_info"), 1);  // only the stoppable case ran the new handler
}

TEST_F(UserActionTest, ResourceInstructionsResolveTheNameFirst) {
  struct Resources : TestPictures {
    std::vector<std::string> loaded;
    std::vector<int> freed;
    int resource_load(const char* file) override {
      loaded.push_back(file);
      return 7;
    }
    void resource_free(int n) override { freed.push_back(n); }
  } resources;
  player_.cursor.links = &resources;
  add_record("loader", "push \"hand\"\nOP_LOAD_RESOURCE\nset \"r\"\npush \"nothing\"\nOP_LOAD_RESOURCE\nset \"bad\"\n"
                       "get \"r\"\nOP_FREE_RESOURCE\nend\n");
  world::add_object(*world_, "loader", screen(), 1, 1);
  EXPECT_EQ(var("r"), 7);
  EXPECT_EQ(var("bad"), -1);
  EXPECT_EQ(resources.loaded, std::vector<std::string>{"hand.bmp"});
  EXPECT_EQ(resources.freed, std::vector<int>{7});
  EXPECT_EQ(log_count("Cannot find picture name nothing in loadresource.\n"), 1);
  player_.cursor.links = &pictures_;
}

// Escape on normal and fresh screens for each "escape_scr" value.
TEST_F(UserActionTest, EscapeEndsTheGameGoesToAMenuOrDoesNothing) {
  add_record("menu", ".class screen\nend\n");
  add_record("pause_note", "push 1\nset \"noted\"\nend\n");
  struct Case {
    const char* escape;
    int entry_mode;
    int result;
    const char* requested;
  } cases[] = {
      {"none", world::kEntryNormal, 0, ""},      {"quit", world::kEntryFresh, 0, ""},
      {"menu", world::kEntryNormal, 1, "menu"},  {"menu", world::kEntryFresh, 1, ""},
      {"none", world::kEntryFresh, 1, ""},       {"pause_note", world::kEntryNormal, 1, ""},
      {"", world::kEntryNormal, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.escape) + " mode " + std::to_string(c.entry_mode));
    screen().load_mode = c.entry_mode;
    world_->screen_pending = false;
    world_->pending_screen[0] = '\0';
    script::set_engine_string(*script_, "escape_scr", c.escape);
    key_slots_[1] = 1;
    escape_pressed(player_);
    EXPECT_TRUE(player_.end_flag);
    EXPECT_EQ(check_end_flag(player_), c.result);
    EXPECT_FALSE(player_.end_flag);
    EXPECT_STREQ(world_->pending_screen, c.requested);
  }
  EXPECT_EQ(var("noted"), 1);  // a name that is no screen adds that object
  // While the player is locked the flag waits.
  script::user_off(*script_);
  escape_pressed(player_);
  EXPECT_FALSE(player_.end_flag);
}

}  // namespace

}  // namespace vexa::interaction::test
