// The mouse cursor on a screen: its drawable at depth -10 in front of everything at the mouse,
// the shapes of hovered objects, nesting hide and show, the held object centred and let go,
// the dirty rectangles of a move and the pulse of a held cursor.
#include "player_fixture.h"

namespace vexa::interaction::test {

namespace {

// Each test starts in the same room with the default cursor set: a sign with a picture cursor, a
// flame with an animated one, and a coin that has no region but can be held. A test moves the
// mouse with frame(x, y), then reads the cursor state and the last item of the scene list, which
// shows both what the cursor looks like and that nothing is drawn over it.
class CursorTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    add_box("sign_area", 100, 100, 200, 200);
    add_box("flame_area", 300, 100, 340, 140);
    add_anim("flicker", {3, 0});
    fnames_.put("sign_pic", "hand.bmp");
    fnames_.put("flicker_cur", "flicker.flc");
    add_record("room", ".class screen\npush \"arrow\"\nOP_SET_DEFAULT_CURSOR\non init\n  push \"sign\"\n  OP_ADD_OBJECT\n"
                       "  push \"flame\"\n  OP_ADD_OBJECT\n  push \"coin\"\n  OP_ADD_OBJECT\nend\nend\n");
    add_record("sign", "push \"sign_area\"\nOP_SET_REGION\npush \"hand\"\nOP_SET_CURSOR\nend\n");
    add_record("flame", "push \"flame_area\"\nOP_SET_REGION\npush \"flicker_cur\"\nOP_SET_CURSOR\nend\n");
    add_record("coin", ".with_slots 1\npush \"keypic\"\nOP_SET_CURSOR\nend\n");
    // Entering comes last because the room's init block adds sign, flame and coin by name, so
    // their records must already exist. Tests can look up the coin without running a frame first.
    enter("room");
  }
  // The scene's front item: the one drawn last.
  world::SceneItem* front() { return static_cast<world::SceneItem*>(core::list_last(&screen().scene)); }
  // An empty scene gives an empty name, so a comparison fails normally instead of reading through
  // null.
  std::string front_name() { return front() ? front()->name : ""; }
  // Joins the labels in list order with single spaces, so one comparison checks the number of
  // rectangles, their kind and their order. An empty string means nothing was registered.
  std::string rect_labels() {
    std::string out;
    core::list_for_each<world::DirtyRect>(&screen().rects, [&](world::DirtyRect* r) {
      out += std::string(out.empty() ? "" : " ") + r->label;
    });
    return out;
  }
};

TEST_F(CursorTest, DefaultPictureIsDrawnInFrontAtTheMouse) {
  frame(50, 60);
  world::SceneItem* item = front();
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->name, "defmouse");
  EXPECT_EQ(item->depth, world::kCursorDepth);
  EXPECT_EQ(item->picture.x, 50);
  EXPECT_EQ(item->picture.y, 60);
  EXPECT_EQ(cursor_height(player_.cursor), 4);
  EXPECT_STREQ(cursor_name(player_.cursor), "arrow.bmp");
}

TEST_F(CursorTest, HoveredObjectsShowTheirPictureOrAnimation) {
  frame(150, 150);
  EXPECT_EQ(player_.cursor.state, kCursorPicture);
  EXPECT_EQ(front_name(), "mouse pic");
  // Over an object the reported name is the object's own, "sign", not "hand", which its script set
  // as the picture.
  EXPECT_STREQ(cursor_name(player_.cursor), "sign");
  frame(320, 120);
  EXPECT_EQ(player_.cursor.state, kCursorAnimation);
  ASSERT_NE(player_.cursor.running, nullptr);
  EXPECT_EQ(front_name(), "mouse anim");
  // The animation's box (at 2, 3 in its frames) is placed at the mouse.
  EXPECT_EQ(front()->picture.x, 320);
  EXPECT_EQ(front()->picture.y, 120);
  EXPECT_EQ(animation_count(), 1);
  frame(500, 400);
  EXPECT_EQ(player_.cursor.state, kCursorDefault);
  EXPECT_EQ(animation_count(), 0);  // the cursor animation went with the shape
  EXPECT_EQ(front_name(), "defmouse");
}

TEST_F(CursorTest, HidingNestsAndShowingRestoresThePosition) {
  frame(50, 60);
  hide_cursor(player_.cursor, &screen());
  // The counter goes 0, 1, 2 here. The first show below brings it to 1, which is still hidden, and
  // only the second reaches 0.
  hide_cursor(player_.cursor, &screen());
  EXPECT_NE(front_name(), "defmouse");
  show_cursor(player_.cursor, &screen(), true);
  EXPECT_TRUE(cursor_hidden(player_.cursor));
  frame(150, 150);  // no shape changes while hidden
  EXPECT_EQ(player_.cursor.state, kCursorDefault);
  show_cursor(player_.cursor, &screen(), true);
  EXPECT_FALSE(cursor_hidden(player_.cursor));
  EXPECT_EQ(front_name(), "defmouse");
  // Two shows asked for the position to be restored, but only the one that made the cursor visible
  // warps the mouse. It goes back to 50, 60, where the cursor was hidden, not to the 150, 150 of
  // the frame in between.
  EXPECT_EQ(pictures_.warps, 1);
  EXPECT_EQ(pictures_.warp_x, 50);
  EXPECT_EQ(pictures_.warp_y, 60);
  // More shows than hides never make the counter negative: one hide hides again.
  show_cursor(player_.cursor, &screen(), false);
  show_cursor(player_.cursor, &screen(), false);
  EXPECT_EQ(player_.cursor.hide_counter, 0);
  hide_cursor(player_.cursor, &screen());
  EXPECT_TRUE(cursor_hidden(player_.cursor));
}

TEST_F(CursorTest, TheUserLockHidesAndShowsTheCursor) {
  frame(50, 60);
  script::user_off(*script_);
  EXPECT_TRUE(cursor_hidden(player_.cursor));
  script::user_on(*script_);
  EXPECT_FALSE(cursor_hidden(player_.cursor));
}

TEST_F(CursorTest, MovingRegistersTheOldAndNewPlaceAndStillnessNothing) {
  frame(50, 60);
  // Drops the rectangles left by earlier drawing, so the lists checked below come only from the
  // frames that follow.
  world::clear_rects(screen());
  frame(50, 60);
  EXPECT_EQ(rect_labels(), "");
  frame(70, 80);
  EXPECT_EQ(rect_labels(), "mouse last mouse new");
}

TEST_F(CursorTest, HeldObjectIsCentredAndLetGoByDefaultCursor) {
  world::GameObject* coin = object("coin");
  add_record("take", "push \"coin\"\nOP_HOLD\nend\n");
  // Adding the object runs its script at once, so the coin is held before any frame has passed.
  world::add_object(*world_, "take", screen(), 1, 1);
  ASSERT_EQ(held_object(player_.cursor), coin);
  frame(100, 60);
  EXPECT_EQ(front_name(), "mouse object");
  EXPECT_EQ(front()->picture.x, 100 - 5);  // keypic is 10 x 8
  EXPECT_EQ(front()->picture.y, 60 - 4);
  EXPECT_EQ(cursor_name(player_.cursor), nullptr);
  frame(150, 150);  // over the sign the held cursor stays
  EXPECT_EQ(front_name(), "mouse object");
  add_record("drop", "OP_DEFAULT_CURSOR\nend\n");
  world::add_object(*world_, "drop", screen(), 1, 1);
  EXPECT_EQ(held_object(player_.cursor), nullptr);
  frame(400, 400);
  EXPECT_EQ(front_name(), "defmouse");
}

TEST_F(CursorTest, HoldTakesAPictureOnlyFromAnObjectThatHasOne) {
  world::GameObject* coin = object("coin");
  hold_object(player_.cursor, &screen(), coin, 1);  // no picture on screen
  EXPECT_EQ(held_object(player_.cursor), nullptr);
  coin->picture = world::add_sprite(*world_, screen(), numbered_picture(12, 6, 30, 30), 10, nullptr, "coin", true);
  // The last argument must match the object: 1 takes over a picture already on screen, 0 is for an
  // object without one. A mismatch either way leaves nothing held.
  hold_object(player_.cursor, &screen(), coin, 0);  // has a picture: only take_picture 1
  EXPECT_EQ(held_object(player_.cursor), nullptr);
  hold_object(player_.cursor, &screen(), coin, 1);
  ASSERT_EQ(held_object(player_.cursor), coin);
  // The coin's own sprite becomes the cursor and is moved to the cursor depth; no second sprite
  // stands in for it.
  EXPECT_EQ(coin->picture->depth, world::kCursorDepth);
  frame(200, 300);
  EXPECT_EQ(coin->picture->picture.x, 200 - 6);
  // The held picture's own pixels outlive its sprite.
  show_default_cursor(player_.cursor, &screen());
  EXPECT_EQ(coin->picture, nullptr);
  ASSERT_NE(coin->cursor_picture, nullptr);
  EXPECT_EQ(static_cast<CursorPicture*>(coin->cursor_picture)->picture.pixels[0], 1);
}

TEST_F(CursorTest, HeldObjectRemovedByItsOwnScriptLeavesTheDefaultCursor) {
  add_record("bomb", "push \"keypic\"\nOP_SET_CURSOR\non use\n  push \"bomb\"\n  OP_REMOVE_OBJECT\nend\nend\n");
  world::add_object(*world_, "bomb", screen(), 1, 1);
  hold_object(player_.cursor, &screen(), object("bomb"), 0);
  ASSERT_NE(held_object(player_.cursor), nullptr);
  script::start_action(*script_, object("bomb")->script, object("bomb")->script.use, 'U');
  frame(300, 300);
  // The use block gets two frames to run and remove its own object while the cursor is still
  // holding it.
  frame(300, 300);
  EXPECT_EQ(object("bomb"), nullptr) << log_text();
  EXPECT_EQ(held_object(player_.cursor), nullptr);
  EXPECT_EQ(front_name(), "defmouse");
}

TEST_F(CursorTest, HeldCursorPulsesOverObjectsThatTakeIt) {
  // The slot shares the sign's box, so both lie under the mouse at 150, 150. Its "on with" block
  // for the coin is what makes it an object that takes the held one.
  add_record("slot", ".with_slots 1\npush \"sign_area\"\nOP_SET_REGION\npush 5\nOP_SET_OWN_DEPTH\n"
                     "on with \"coin\"\nend\nend\n");
  world::add_object(*world_, "slot", screen(), 1, 1);
  script::set_engine_int(*script_, "flash_mouse", 1);
  hold_object(player_.cursor, &screen(), object("coin"), 0);
  std::vector<int> fades;
  for (int i = 0; i < 30; ++i) {
    frame(150, 150);
    fades.push_back(player_.cursor.sprite->fade);
  }
  // After the first swing the fade moves in steps of 6 (holding one frame where it turns)
  // between about -66 and +6.
  std::vector<int> settled(fades.begin() + 12, fades.end());
  // A full swing from 6 to -66 is 72, or twelve steps of 6, so the 18 values left after dropping
  // 12 cover more than one swing. The limits are loose at the inner side because a turn need not
  // fall inside the window.
  EXPECT_LE(*std::min_element(settled.begin(), settled.end()), -50);
  EXPECT_GE(*std::min_element(settled.begin(), settled.end()), -66);
  EXPECT_GE(*std::max_element(settled.begin(), settled.end()), 0);
  EXPECT_LE(*std::max_element(settled.begin(), settled.end()), 6);
  for (std::size_t i = 0; i + 1 < settled.size(); ++i) {
    int step = std::abs(settled[i + 1] - settled[i]);
    EXPECT_TRUE(step == 6 || step == 0) << i;
  }
  // Off the slot the fade returns to 0 within one frame, wherever the pulse stood.
  frame(500, 400);
  EXPECT_EQ(player_.cursor.sprite->fade, 0);
}

TEST_F(CursorTest, ScreenChangeKeepsTheDefaultCursor) {
  // This screen sets no default cursor, so the one seen after the change must be carried over from
  // the room.
  add_record("yard", ".class screen\nend\n");
  frame(50, 60);
  enter("yard");
  frame(70, 80);
  EXPECT_EQ(front_name(), "defmouse");
  EXPECT_EQ(front()->picture.x, 70);
}

}  // namespace

}  // namespace vexa::interaction::test
