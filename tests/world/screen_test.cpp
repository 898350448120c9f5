// The screen record and its lists: initial values, dirty rectangles, depth order of the draw
// list, moving and removing sprites, resource cells, rotation, walk sounds and the hover test.
#include "fixture.h"

namespace vexa::world::test {
namespace {

// Checks the screen's structures directly, with no script running. SetUp makes the screen "hall",
// and add_listed puts objects into its list by hand. Sprites stand in the scene list in depth
// order, and a sprite not yet drawn points to the dirty rectangle that announces it. Items and
// rectangles therefore have to be kept in step by adding, moving and removing, and much of what
// follows tests that link through the drawn flag and pending_rect.
class ScreenTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    world_->screen = create_screen(*world_, "hall", "yard");
    // A new screen starts with one rectangle over the whole view; it is removed so that the tests
    // count only their own.
    clear_rects(screen());
  }
  int rect_count() { return screen().rects.busy_count; }
  GameObject& add_listed(const char* name, int depth = kDefaultObjectDepth) {
    GameObject* o = core::list_alloc_as<GameObject>(&screen().objects);
    prepare_object(*o, name, kKindObject);
    // An object with present at 0 is passed over by the hover test, so listed objects are marked
    // as present.
    o->script.present = 1;
    o->depth = depth;
    return *o;
  }
};

TEST_F(ScreenTest, CreatedScreenHasItsInitialValues) {
  Screen& s = screen();
  EXPECT_STREQ(s.name, "hall");
  EXPECT_STREQ(s.previous, "yard");
  EXPECT_EQ(s.char_x, -1);
  EXPECT_EQ(s.char_y, -1);
  EXPECT_EQ(s.char_dir, -1);
  EXPECT_EQ(s.first_frame, 1);
  EXPECT_EQ(s.scale_near, 480);
  EXPECT_EQ(s.scale_far, 480);
  EXPECT_EQ(s.world_w, 640);
  EXPECT_EQ(s.world_h, 480);
  EXPECT_EQ(s.screen_object.kind, kKindScreen);
  EXPECT_STREQ(s.screen_object.script.name, "hall");
  EXPECT_STREQ(s.objects.name, "Screen objects");
  EXPECT_STREQ(s.scene.name, "Scene list");
  EXPECT_STREQ(s.rects.name, "Rect list");
  EXPECT_EQ(s.rects.capacity, kRectCapacity);

  // The second screen is made only to see the rectangle that SetUp removes from the first. The
  // world does not point to it, so the test frees it itself.
  Screen* other = create_screen(*world_, "cellar", nullptr);
  ASSERT_EQ(other->rects.busy_count, 1);
  DirtyRect* whole = last_rect(other);
  EXPECT_STREQ(whole->label, "new screen");
  EXPECT_EQ(whole->w, 640);
  EXPECT_EQ(whole->h, 480);
  free_screen(*world_, other);
}

TEST_F(ScreenTest, RectanglesAreClippedAndAlignedLeft) {
  // The e fields are the expected result. Moving the left edge keeps the right one: x 13 with
  // width 10 ends at 23, so from 8 the width is 15. The y values are clipped but not aligned.
  struct Case {
    int x, y, w, h;
    bool made;
    int ex, ey, ew, eh;
  } cases[] = {
      {13, 20, 10, 5, true, 8, 20, 15, 5},       // left edge down to a multiple of 8
      {-5, -3, 20, 10, true, 0, 0, 15, 7},      // cut at the top-left corner
      {630, 470, 50, 50, true, 624, 470, 16, 10},  // cut at the view's far edges
      {700, 10, 20, 20, false, 0, 0, 0, 0},     // entirely outside
      {10, 10, 0, 5, false, 0, 0, 0, 0},        // empty
      {-30, 10, 20, 5, false, 0, 0, 0, 0},      // ends left of the view
  };
  for (const Case& c : cases) {
    DirtyRect* r = add_rect(screen(), c.x, c.y, c.w, c.h, "t");
    ASSERT_EQ(r != nullptr, c.made) << c.x << "," << c.y;
    if (!r) continue;
    EXPECT_EQ(r->x, c.ex);
    EXPECT_EQ(r->y, c.ey);
    EXPECT_EQ(r->w, c.ew);
    EXPECT_EQ(r->h, c.eh);
  }
  // Three of the six cases are refused, and a refused rectangle leaves nothing in the list.
  EXPECT_EQ(rect_count(), 3);
}

TEST_F(ScreenTest, TooHighRectangleIsRefusedWithItsMessage) {
  // The view is made higher than the rectangle; at the usual 480 the 900 rows would be clipped
  // before the height check could refuse them.
  screen().view_h = 1200;
  EXPECT_EQ(add_rect(screen(), 3, 0, 10, 900, "tall"), nullptr);
  // The message shows the rectangle after alignment: x 3 becomes 0 and the width grows from 10 to
  // 13.
  EXPECT_EQ(log_count("Too high rect - crash (tall) -> x=0, y=0, w=13, h=900\n"), 1);
  EXPECT_EQ(rect_count(), 0);
}

TEST_F(ScreenTest, DrawListRunsFromDeepestAndNewerEqualDepthsStandBehind) {
  SceneItem* a = add_sprite(*world_, screen(), numbered_picture(2, 2), 10, nullptr, "a", true);
  SceneItem* b = add_sprite(*world_, screen(), numbered_picture(2, 2), 50, nullptr, "b", true);
  SceneItem* c = add_sprite(*world_, screen(), numbered_picture(2, 2), 10, nullptr, "c", true);
  SceneItem* d = add_sprite(*world_, screen(), numbered_picture(2, 2), -10, nullptr, "d", true);
  std::string order;
  core::list_for_each<SceneItem>(&screen().scene, [&](SceneItem* item) { order += item->name; });
  // Depth 50 leads, then the two at 10 with the later c ahead of a, then -10.
  EXPECT_EQ(order, "bcad");
  EXPECT_EQ(a->pending_rect->x, 0);
  EXPECT_EQ(c->crop_w, 2);
  // The four pictures have the same size and place, yet each sprite registers its own rectangle;
  // adding does not merge them.
  EXPECT_EQ(rect_count(), 4);
  (void)b;
  (void)d;
}

TEST_F(ScreenTest, FullSceneListRefusesTheSprite) {
  // The list takes one sprite fewer than kSceneCapacity; the next one is refused with a null
  // result, which callers have to expect.
  for (int i = 0; i < kSceneCapacity - 1; ++i)
    ASSERT_NE(add_sprite(*world_, screen(), numbered_picture(1, 1), 5, nullptr, "s", true), nullptr) << i;
  EXPECT_EQ(add_sprite(*world_, screen(), numbered_picture(1, 1), 5, nullptr, "s", true), nullptr);
}

TEST_F(ScreenTest, RemovingASpriteRegistersOnlyWhatWasDrawn) {
  SceneItem* fresh = add_sprite(*world_, screen(), numbered_picture(4, 4, 16, 16), 10, nullptr, "fresh", true);
  SceneItem* drawn = add_sprite(*world_, screen(), numbered_picture(4, 4, 40, 8), 10, nullptr, "drawn", true);
  EXPECT_EQ(rect_count(), 2);
  // Nothing of this sprite was ever painted, so no place needs repainting. The call also sets the
  // caller's pointer to null.
  remove_sprite(*world_, screen(), fresh);
  EXPECT_EQ(fresh, nullptr);
  EXPECT_EQ(rect_count(), 1);  // its pending rectangle went with it
  clear_rects(screen());
  // With drawn set, removal must register the sprite's place, or its pixels would stay on the
  // screen.
  drawn->drawn = 1;
  remove_sprite(*world_, screen(), drawn);
  ASSERT_EQ(rect_count(), 1);
  EXPECT_STREQ(last_rect(&screen())->label, "drawn");
  EXPECT_EQ(screen().scene.busy_count, 0);
}

TEST_F(ScreenTest, RectangleRemovedByOthersIsNoLongerAnItemsPendingOne) {
  SceneItem* item = add_sprite(*world_, screen(), numbered_picture(4, 4, 16, 16), 10, nullptr, "item", true);
  DirtyRect* pending = item->pending_rect;
  ASSERT_NE(pending, nullptr);
  remove_rect(screen(), pending);  // as merging rectangles does
  // A pointer left behind would make a later removal of the item act on a rectangle that is no
  // longer its own.
  EXPECT_EQ(item->pending_rect, nullptr);
  // The new rectangle may take the place just freed, which is where an outdated pointer would do
  // harm.
  add_rect(screen(), 0, 0, 8, 8, "other");
  remove_sprite(*world_, screen(), item);
  EXPECT_EQ(rect_count(), 1);  // the other rectangle is untouched
}

TEST_F(ScreenTest, MovingAnObjectRegistersOldAndNewPlaceOnce) {
  GameObject& o = add_listed("lamp");
  o.picture = add_sprite(*world_, screen(), numbered_picture(8, 8, 16, 16), 10, nullptr, "lamp", true);
  clear_rects(screen());
  // The old place is registered only for a picture that was drawn there.
  o.picture->drawn = 1;
  EXPECT_EQ(move_object(*world_, screen(), &o, 16, 16, true), 1);
  EXPECT_EQ(rect_count(), 0);  // already there
  EXPECT_EQ(move_object(*world_, screen(), &o, 32, 24, true), 1);
  // One rectangle for the old place, which must be repainted, and one for the new place, which
  // becomes the pending one.
  EXPECT_EQ(rect_count(), 2);
  EXPECT_EQ(o.picture->picture.x, 32);
  EXPECT_EQ(o.picture->pending_rect, last_rect(&screen()));
  EXPECT_EQ(o.picture->drawn, 0);
  // Not drawn since: a further move replaces the pending rectangle instead of adding one.
  EXPECT_EQ(move_object(*world_, screen(), &o, 48, 24, true), 1);
  EXPECT_EQ(rect_count(), 2);

  GameObject& bare = add_listed("bare");
  // An object without a picture cannot be moved, unless relative_move is set: then the request is
  // only remembered in last_x for the next difference.
  EXPECT_EQ(move_object(*world_, screen(), &bare, 1, 1, true), -1);
  bare.relative_move = 1;
  EXPECT_EQ(move_object(*world_, screen(), &bare, 5, 6, true), 1);
  EXPECT_EQ(bare.last_x, 5);
  EXPECT_EQ(move_object(*world_, screen(), nullptr, 1, 1, true), -1);
}

TEST_F(ScreenTest, RelativeMoveAppliesTheDifferenceOfRequests) {
  GameObject& o = add_listed("cart");
  o.picture = add_sprite(*world_, screen(), numbered_picture(8, 8, 100, 50), 10, nullptr, "cart", true);
  o.relative_move = 1;
  o.last_x = 10;
  // The new x is 100 + (15 - 10) = 105; the requested 15 is not used as a position, only kept as
  // the base for the next request.
  move_object(*world_, screen(), &o, 15, 0, false);  // 5 further than the last request
  EXPECT_EQ(o.picture->picture.x, 105);
  EXPECT_EQ(o.last_x, 15);
}

TEST_F(ScreenTest, FindObjectIgnoresLetterCase) {
  add_listed("Golden_Key");
  ASSERT_NE(find_object(&screen(), "golden_KEY"), nullptr);
  // The whole name has to match; a beginning is not enough.
  EXPECT_EQ(find_object(&screen(), "golden"), nullptr);
  EXPECT_EQ(find_object(nullptr, "x"), nullptr);
}

TEST_F(ScreenTest, ResourceCellsAreCutAndBadCellsFallBackToTheCorner) {
  PictureDesc sheet = numbered_picture(4, 4);  // two by two cells of 2 x 2
  display_.on_resource_picture = [&](int n) { return n == 7 ? &sheet : nullptr; };
  world_->display = &display_;
  script::Process p{};
  p.resource = 7;
  p.w = 2;
  p.h = 2;
  // Cells count from 0 along the rows, so cell 3 of the two by two sheet is the lower right one,
  // with pixels 11, 12, 15 and 16.
  p.cell = 3;
  SceneItem* cell = add_resource_sprite(*world_, screen(), p, 10, "chest");
  ASSERT_NE(cell, nullptr);
  EXPECT_STREQ(cell->name, "resource 7");
  EXPECT_EQ(cell->picture.width, 2);
  EXPECT_EQ(std::vector<int>(cell->picture.pixels, cell->picture.pixels + 4), (std::vector<int>{11, 12, 15, 16}));
  p.cell = 9;  // beyond the last row
  cell = add_resource_sprite(*world_, screen(), p, 10, "chest");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(log_count("Coordinate out of resource picture number 7 in object chest.\n"), 1);
  // The fallback is cell 0: a bad cell is logged but still gives a sprite, unlike an unknown
  // resource number, which gives none.
  EXPECT_EQ(std::vector<int>(cell->picture.pixels, cell->picture.pixels + 4), (std::vector<int>{1, 2, 5, 6}));
  p.resource = 8;
  EXPECT_EQ(add_resource_sprite(*world_, screen(), p, 10, "chest"), nullptr);
  EXPECT_EQ(log_count("Unknown resource number 8 in object chest.\n"), 1);
  // The display lends the sheet by pointer, so its pixels remain the test's to free.
  std::free(sheet.pixels);
}

TEST_F(ScreenTest, RotationTurnsPixelsAndKeepsTheCentre) {
  // Mode 1 is a quarter turn clockwise, 2 a half turn and 3 a quarter turn counter-clockwise. The
  // centre of the 4 by 2 picture at (100, 50) is (102, 51), so a 2 by 4 result starts at (102 - 1,
  // 51 - 2) = (101, 49).
  struct Case {
    int mode;
    std::vector<int> pixels;  // the 4 x 2 source 1 2 3 4 / 5 6 7 8 after turning
    int w, h, x, y;
  } cases[] = {
      {1, {5, 1, 6, 2, 7, 3, 8, 4}, 2, 4, 101, 49},
      {2, {8, 7, 6, 5, 4, 3, 2, 1}, 4, 2, 100, 50},
      {3, {4, 8, 3, 7, 2, 6, 1, 5}, 2, 4, 101, 49},
  };
  for (const Case& c : cases) {
    GameObject& o = add_listed("turner");
    o.picture = add_sprite(*world_, screen(), numbered_picture(4, 2, 100, 50), 10, nullptr, "turner", true);
    ASSERT_EQ(rotate_object_picture(*world_, o, screen(), c.mode), 1) << c.mode;
    const PictureDesc& p = o.picture->picture;
    EXPECT_EQ(std::vector<int>(p.pixels, p.pixels + 8), c.pixels) << c.mode;
    EXPECT_EQ(p.width, c.w) << c.mode;
    // The crop has to follow the swapped sides, or the old width would be applied to the turned
    // picture.
    EXPECT_EQ(o.picture->crop_w, c.w) << c.mode;
    EXPECT_EQ(p.x, c.x) << c.mode;
    EXPECT_EQ(p.y, c.y) << c.mode;
    remove_object(*world_, &o, screen());
  }
}

TEST_F(ScreenTest, WalkSoundListIsCreatedOnDemandAndFreedWithItsLastEntry) {
  GameObject& o = add_listed("floor");
  EXPECT_EQ(find_walk_sound(o, 3, 1), nullptr);
  set_walk_sound(o, 3, 1, 4);
  // The pair (3, 1) is the key, so the second call changes the group from 4 to 6 and adds no
  // entry.
  set_walk_sound(o, 3, 1, 6);  // replaces
  set_walk_sound(o, 7, 0, 2);
  ASSERT_NE(o.walk_sounds, nullptr);
  EXPECT_STREQ(o.walk_sounds->name, "Object walk list");
  EXPECT_EQ(o.walk_sounds->busy_count, 2);
  EXPECT_EQ(find_walk_sound(o, 3, 1)->group, 6);
  clear_walk_sound(o, 3, 1);
  EXPECT_NE(o.walk_sounds, nullptr);
  clear_walk_sound(o, 7, 0);
  // The pointer must go back to null with the last entry, because null is how an object without
  // walk sounds is recognised.
  EXPECT_EQ(o.walk_sounds, nullptr);
}

TEST_F(ScreenTest, HoveredObjectIsTheNearestAndEqualDepthsKeepTheEarlier) {
  GameObject& first = add_listed("first", 10);
  GameObject& second = add_listed("second", 10);
  GameObject& front = add_listed("front", 5);
  GameObject& gone = add_listed("gone", 1);
  // All three share one square. "gone" has the smallest depth and would win if its present flag
  // were not cleared.
  for (GameObject* o : {&first, &second, &gone}) o->region = new Region(make_region({{{0, 0}, {0, 100}, {100, 100}, {100, 0}}}, 50, 50));
  front.region = new Region(make_region({{{200, 200}, {200, 300}, {300, 300}, {300, 200}}}, 250, 250));
  gone.script.present = 0;
  EXPECT_EQ(find_hovered(*world_, 50, 50, &screen(), 0), &first);
  EXPECT_EQ(find_hovered(*world_, 250, 250, &screen(), 0), &front);
  EXPECT_EQ(find_hovered(*world_, 400, 400, &screen(), 0), nullptr);
  // The view's edge is moved one pixel in at the top-left: (0, 0) tests (1, 1).
  EXPECT_EQ(find_hovered(*world_, -40, -40, &screen(), 0), &first);
  // A region offset shifts the hit area.
  first.region_dx = 150;
  // Shifted by 150, the first object's square covers x 150 to 250 and no longer holds the point,
  // so the second is found.
  EXPECT_EQ(find_hovered(*world_, 50, 50, &screen(), 0), &second);
  // While the world is restricted, only objects marked special_only can be hit; "front" is no
  // longer found although the pointer is over it.
  world_->restricted = true;
  second.special_only = 1;
  EXPECT_EQ(find_hovered(*world_, 250, 250, &screen(), 0), nullptr);
  EXPECT_EQ(find_hovered(*world_, 50, 50, &screen(), 0), &second);
}

TEST_F(ScreenTest, ScrollingAScrollableWorldIsClamped) {
  screen().world_w = 1000;
  screen().world_h = 600;
  screen().scrollable = 1;
  int moved_x = 0;
  cursor_.on_move_mouse = [&](int dx, int) { moved_x += dx; };
  world_->cursor = &cursor_;
  // The limits come from world minus view: 1000 - 640 = 360 for x, while the negative y stops at
  // 0.
  scroll_to(*world_, screen(), 900, -5);
  EXPECT_EQ(screen().scroll_x, 360);
  EXPECT_EQ(screen().scroll_y, 0);
  // The mouse is moved by the distance really scrolled, 360, not by the 900 asked for.
  EXPECT_EQ(moved_x, 360);
}

TEST_F(ScreenTest, LargeBackgroundSetsTheWorldSize) {
  // The picture is wider than the view. Its width becomes the world's width, and its x of 40 the
  // scroll position.
  PictureDesc wide = numbered_picture(900, 480, 40, 0);
  add_sprite(*world_, screen(), wide, screen().view_h, nullptr, "bg", true);
  EXPECT_EQ(screen().world_w, 900);
  EXPECT_EQ(screen().scroll_x, 40);
  scroll_to(*world_, screen(), 500, 0);
  EXPECT_EQ(screen().scroll_x, 260);
  // The background's x follows the scroll position, here limited to 900 - 640 = 260.
  EXPECT_EQ(core::list_first_as<SceneItem>(&screen().scene)->picture.x, 260);
}

TEST_F(ScreenTest, HoverLabelWithoutFontIsAOneBitSpriteThatStaysForTheSameText) {
  GameObject& o = add_listed("door");
  o.text = strdup("Old door");
  screen().hover_object = &o;
  show_hover_label(*world_, -1, -1, screen());
  ASSERT_NE(screen().hover_label, nullptr);
  SceneItem* label = screen().hover_label;
  EXPECT_EQ(label->picture.kind, kPictureLabel);
  // Without a font each character counts 8 pixels: "Old door" has 8, so the label is 64 wide and
  // is centred by starting 32 left of the middle.
  EXPECT_EQ(label->picture.width, 64);
  EXPECT_EQ(label->picture.x, 320 - 32);
  EXPECT_EQ(label->picture.y, 480 - 18);
  EXPECT_EQ(label->depth, kOverlayDepth);
  show_hover_label(*world_, -1, -1, screen());
  EXPECT_EQ(screen().hover_label, label);  // same text: kept
  screen().hover_object = nullptr;
  show_hover_label(*world_, -1, -1, screen());
  EXPECT_EQ(screen().hover_label, nullptr);
  // Switching the scene off suppresses the label even though an object with a text is hovered.
  world_->scene_on = false;
  screen().hover_object = &o;
  show_hover_label(*world_, -1, -1, screen());
  EXPECT_EQ(screen().hover_label, nullptr);
}

}  // namespace
}  // namespace vexa::world::test
