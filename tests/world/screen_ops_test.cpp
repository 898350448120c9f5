// The screen and object instructions run from assembled objects: pictures and their failure,
// depth, position with parallax, crop, queries, texts, fades and the screen's own settings.
#include "fixture.h"

namespace vexa::world::test {
namespace {

// Runs the screen and object instructions from program text to result: a test writes a short
// program, run_object stores it as a record and adds an object that runs it, and the checks read
// the object, the screen, the script variables and the log. SetUp supplies picture names, a fake
// display and the screen "hall", whose record has to exist before go() is called. Code up to
// OP_YIELD runs while the object is being added, so its effects can be checked at once. Code after
// OP_YIELD waits for tick().
class ScreenOpsTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    fnames_.put("lamp_pic", "lamp.pcx");
    fnames_.put("bg_pic", "big.pcx");
    world_->display = &display_;
    // One file can be loaded here, a 16 by 8 picture placed at (40, 30); the home positions and
    // crop numbers in the tests below follow from these four values.
    display_.on_load_picture = [](const char* file, PictureDesc& out) {
      if (std::strcmp(file, "lamp.pcx") != 0) return -1;
      out = numbered_picture(16, 8, 40, 30);
      return 0;
    };
    // The size query is separate from loading: big.pcx has a size here but cannot be loaded, so a
    // test that uses it shows that the size alone was enough.
    display_.on_picture_size = [](const char* file, int& w, int& h) {
      if (std::strcmp(file, "big.pcx") != 0) return false;
      w = 1280;
      h = 400;
      return true;
    };
    add_record("hall", ".class screen\nend\n");
    go("hall");
  }
  // Adds an object with the given main code and returns it.
  GameObject* run_object(const char* name, const std::string& code) {
    // The record must be stored first, because add_object receives only the name and runs the code
    // straight away.
    add_record(name, code);
    return add_object(*world_, name, screen(), 1, 1);
  }
};

TEST_F(ScreenOpsTest, PictureIsShownAtTheObjectsDepthAndAnUnknownNameEndsTheProcess) {
  // The depth is set before there is a picture, so the object has to remember 25 and hand it to
  // the picture when that arrives.
  GameObject* lamp = run_object("lamp", "push 25\nOP_SET_OWN_DEPTH\npush \"lamp_pic\"\nOP_SET_PICTURE\n"
                                        "OP_YIELD\npush \"lamp\"\nOP_OBJECT_WIDTH\nset \"w\"\nend\n");
  ASSERT_NE(lamp, nullptr);
  ASSERT_NE(lamp->picture, nullptr);
  EXPECT_EQ(lamp->picture->depth, 25);
  EXPECT_EQ(lamp->home_x, 40);
  EXPECT_EQ(lamp->home_y, 30);
  // The width query stands after OP_YIELD and is therefore answered only in this tick.
  tick();
  EXPECT_EQ(var("w"), 16);

  run_object("broken", "push \"no_pic\"\nOP_SET_PICTURE\npush 1\nset \"went_on\"\nend\n");
  EXPECT_EQ(log_count("Cannot find picture name no_pic in object broken.\n"), 1);
  // The variable would be 1 had the process run past the failed instruction; -999999 is what var()
  // gives when nothing was stored.
  EXPECT_EQ(var("went_on"), -999999);
}

TEST_F(ScreenOpsTest, DepthChangeMovesThePictureInTheDrawList) {
  // The yield leaves time to place a second sprite before the depth changes.
  GameObject* lamp = run_object("lamp", "push \"lamp_pic\"\nOP_SET_PICTURE\nOP_YIELD\npush 500\nOP_SET_OWN_DEPTH\nend\n");
  ASSERT_NE(lamp, nullptr);
  SceneItem* other = add_sprite(*world_, screen(), numbered_picture(2, 2), 100, nullptr, "other", true);
  EXPECT_EQ(core::list_first_as<SceneItem>(&screen().scene), other);
  // Marking the picture as drawn and emptying the rectangle list means that the one rectangle
  // counted below can come only from the depth change.
  lamp->picture->drawn = 1;
  clear_rects(screen());
  tick();
  EXPECT_EQ(core::list_first_as<SceneItem>(&screen().scene), lamp->picture);
  EXPECT_EQ(screen().rects.busy_count, 1);
}

TEST_F(ScreenOpsTest, MoveHonoursParallaxAndReportsObjectsWithoutPicture) {
  screen().world_w = 1280;
  screen().scrollable = 1;
  screen().scroll_x = 200;
  GameObject* near = run_object("near", "push \"lamp_pic\"\nOP_SET_PICTURE\npush 50\nOP_SET_PARALLAX\n"
                                        "push -1\npush 100\npush 60\nOP_MOVE_OBJECT\nend\n");
  ASSERT_NE(near, nullptr);
  EXPECT_EQ(near->picture->picture.x, 0);  // 100 - 200 x 50 / 100
  // The requested x is kept apart from the shifted one: parallax_x stays 100 while the picture
  // stands at 0.
  EXPECT_EQ(near->parallax_x, 100);
  // With parallax -100 the scroll is added in full: 10 + 200 x 100 / 100 = 210.
  GameObject* hud = run_object("hud", "push \"lamp_pic\"\nOP_SET_PICTURE\npush -100\nOP_SET_PARALLAX\n"
                                      "push -1\npush 10\npush 5\nOP_MOVE_OBJECT\nend\n");
  EXPECT_EQ(hud->picture->picture.x, 210);  // fixed to the view
  // The operand -1 means the object that runs the code, so the message names "bare".
  run_object("bare", "push -1\npush 1\npush 1\nOP_MOVE_OBJECT\nend\n");
  EXPECT_EQ(log_count("Object bare is not in the scene.\n"), 1);
}

TEST_F(ScreenOpsTest, QueriesAnswerForPicturesAndReportTheRest) {
  // The home position is asked for after the move, to show that it stays at the loaded 40 while
  // the current x becomes 70.
  run_object("lamp", "push \"lamp_pic\"\nOP_SET_PICTURE\n"
                     "push -1\npush 70\npush 80\nOP_MOVE_OBJECT\n"
                     "push -1\nOP_HOME_X\nset \"hx\"\npush -1\nOP_OBJECT_X\nset \"ox\"\n"
                     "push -1\nOP_OBJECT_Y\nset \"oy\"\npush -1\nOP_OBJECT_HEIGHT\nset \"oh\"\n"
                     "push \"ghost\"\nOP_HOME_X\nset \"gx\"\nend\n");
  EXPECT_EQ(var("hx"), 40);
  EXPECT_EQ(var("ox"), 70);
  EXPECT_EQ(var("oy"), 80);
  EXPECT_EQ(var("oh"), 8);
  // A query about a missing object answers 0 and lets the process go on; otherwise "gx" would
  // never have been stored.
  EXPECT_EQ(var("gx"), 0);
  EXPECT_EQ(log_count("Object ghost was not found.\n"), 1);
  run_object("bare", "push -1\nOP_OBJECT_Y\nset \"by\"\nend\n");
  EXPECT_EQ(log_count("Object bare is not in the scene.\n"), 1);
}

TEST_F(ScreenOpsTest, CropKeepsThePartInsideTheRectangle) {
  // The first four numbers are the rectangle on the screen, the last four the expected crop
  // counted from the picture's own corner. For the first case 44 - 40 = 4 and 32 - 30 = 2.
  struct Case {
    int x, y, w, h;
    int cx, cy, cw, ch;
  } cases[] = {
      {44, 32, 8, 4, 4, 2, 8, 4},    // inside
      {30, 20, 20, 14, 0, 0, 10, 4}, // starts left of and above the picture at (40, 30)
      {50, 30, 100, 100, 10, 0, 6, 8},  // cut at the picture's far edges
  };
  GameObject* lamp = run_object("lamp", "push \"lamp_pic\"\nOP_SET_PICTURE\nend\n");
  add_record("cropper", "OP_RESET_PARAMS\nget \"cx\"\nget \"cy\"\nOP_SET_POS\nget \"cw\"\nget \"ch\"\nOP_SET_SIZE\n"
                        "push \"lamp\"\nOP_CROP\nset \"r\"\nend\n");
  for (const Case& c : cases) {
    script::write_var(*script_, nullptr, -1, 0);
    // The variables must be filled before the cropper is added, since its code reads them during
    // that call.
    for (auto [name, value] : {std::pair{"cx", c.x}, {"cy", c.y}, {"cw", c.w}, {"ch", c.h}})
      script::set_var_by_index(script_->vars, script::add_var(script_->vars, name), value);
    GameObject* cropper = add_object(*world_, "cropper", screen(), 1, 1);
    ASSERT_NE(cropper, nullptr);
    EXPECT_EQ(var("r"), 1);
    // The lamp stays between the cases, so each crop must be worked out from the full 16 by 8
    // picture. The third case expects 16 - 10 = 6 by 8 although the second left only 10 by 4.
    const SceneItem& item = *lamp->picture;
    EXPECT_EQ(item.crop_x, c.cx) << c.x;
    EXPECT_EQ(item.crop_y, c.cy) << c.x;
    EXPECT_EQ(item.crop_w, c.cw) << c.x;
    EXPECT_EQ(item.crop_h, c.ch) << c.x;
    release_object(*world_, nullptr, cropper, screen());
  }
}

TEST_F(ScreenOpsTest, FadeAndRainRangesAreChecked) {
  // Values on both sides of each limit show that -500 and 100 themselves are accepted.
  struct Case {
    int density;
    bool accepted;
  } fades[] = {{-501, false}, {-500, true}, {100, true}, {101, false}};
  int n = 0;
  for (const Case& c : fades) {
    // Reset to 7 for each case, so that a refused density is seen to leave the old value alone.
    screen().fade_density = 7;
    std::string name = "fader" + std::to_string(n++);
    run_object(name.c_str(), "push " + std::to_string(c.density) + "\nOP_SCREEN_FADE\nend\n");
    EXPECT_EQ(screen().fade_density, c.accepted ? c.density : 7) << c.density;
  }
  EXPECT_EQ(log_count("Screen fade density is out of range (-500,100).\n"), 2);
  // The operands are density, then speed. The first call fails on speed, the second on density,
  // and the third still takes effect, so a refusal does not end the process.
  run_object("rain", "push 50\npush 101\nOP_SET_RAIN\npush 101\npush 50\nOP_SET_RAIN\npush 40\npush 60\nOP_SET_RAIN\nend\n");
  EXPECT_EQ(log_count("Rain speed density change must be in (0, 100)\n"), 1);
  EXPECT_EQ(log_count("Rain density must be in (0, 100)\n"), 1);
  EXPECT_EQ(world_->rain_density, 40);
  EXPECT_EQ(world_->rain_speed, 60);
}

TEST_F(ScreenOpsTest, TextsOfObjectsOnAndOffTheScreen) {
  texts_.put("t_lamp", "Brass lamp");
  add_plain("apple");
  // The four changes cover the object itself, a known object that is not on the screen, an object
  // with no record, and a text that does not exist.
  run_object("lamp", "push \"t_lamp\"\nOP_SET_TEXT\n"
                     "push \"apple\"\npush \"t_lamp\"\nOP_SET_OBJECT_TEXT\n"
                     "push \"unicorn\"\npush \"t_lamp\"\nOP_SET_OBJECT_TEXT\n"
                     "push \"apple\"\npush \"t_none\"\nOP_SET_OBJECT_TEXT\nend\n");
  EXPECT_STREQ(object("lamp")->text, "Brass lamp");
  EXPECT_EQ(log_count("Object unicorn does not exist.\n"), 1);
  EXPECT_EQ(log_count("Text t_none does not exist.\n"), 1);
  // Apple was off the screen when its text was changed; adding it now shows that the change was
  // kept for it.
  GameObject* apple = add_object(*world_, "apple", screen(), 1, 1);
  ASSERT_NE(apple, nullptr);
  ASSERT_NE(apple->text, nullptr);
  EXPECT_STREQ(apple->text, "Brass lamp");  // from its patch; the refused change left it alone
}

TEST_F(ScreenOpsTest, ScreenSettings) {
  run_object("setter", "push 300\npush 90\nOP_SET_SCALE\npush \"hall\"\nOP_IS_SCREEN\nset \"is_hall\"\n"
                       "push \"HALL\"\nOP_IS_SCREEN\nset \"is_hall2\"\npush \"yard\"\nOP_IS_SCREEN\nset \"is_yard\"\n"
                       "push 1\nOP_RESTRICT\nOP_SCENE_OFF\npush \"bg_pic\"\nOP_SET_BACKGROUND_SIZE\nend\n");
  EXPECT_EQ(screen().scale_near, 300);
  EXPECT_EQ(screen().scale_far, 90);
  EXPECT_EQ(var("is_hall"), 1);
  EXPECT_EQ(var("is_hall2"), 1);
  EXPECT_EQ(var("is_yard"), 0);
  EXPECT_TRUE(world_->restricted);
  EXPECT_FALSE(world_->scene_on);
  EXPECT_EQ(screen().world_w, 1280);
  // The picture is only 400 high, but the world does not become lower than the view's 480. Its
  // width of 1280 exceeds the view's 640, which makes the screen scrollable.
  EXPECT_EQ(screen().world_h, 480);
  EXPECT_EQ(screen().scrollable, 1);
  run_object("bad_bg", "push \"nothing\"\nOP_SET_BACKGROUND_SIZE\npush 1\nset \"went_on\"\nend\n");
  EXPECT_EQ(log_count("Cannot find picture name nothing in object bad_bg.\n"), 1);
  EXPECT_EQ(var("went_on"), -999999);
}

}  // namespace
}  // namespace vexa::world::test

namespace vexa::world::test {
namespace {

TEST_F(ScreenOpsTest, BoxItemsTakeTheProcessRectangleAndVolume) {
  const struct {
    int volume;
    int kind;
    int parameter;
  } cases[] = {{100, 5, 0}, {40, 10, 40}, {0, 2, 0}};
  for (const auto& k : cases) {
    std::string name = "box" + std::to_string(k.volume);
    // Position, size and volume are set before OP_SHADE_BOX because the item is built from the
    // process's values at that moment.
    GameObject* box = run_object(name.c_str(), "push 12\npush 14\nOP_SET_POS\npush 30\npush 20\nOP_SET_SIZE\npush " +
                                                   std::to_string(k.volume) + "\npush 0\nOP_SET_VOLUME\npush \"x\"\nOP_SHADE_BOX\nend\n");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->picture, nullptr) << k.volume;
    const PictureDesc& p = box->picture->picture;
    EXPECT_EQ(p.kind, k.kind) << k.volume;
    // This is the depth field inside the picture, which carries the volume for kind 10; it is not
    // the item's place in the draw list.
    EXPECT_EQ(p.depth, k.parameter) << k.volume;
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 14);
    EXPECT_EQ(p.width, 30);
    EXPECT_EQ(p.height, 20);
    EXPECT_STREQ(box->picture->name, "shbox");
  }
}

TEST_F(ScreenOpsTest, OneRainItemPerScreen) {
  GameObject* rain = run_object("rain", "push 0\npush 0\nOP_SET_POS\npush 640\npush 480\nOP_SET_SIZE\npush \"\"\nOP_RAIN_PICTURE\nend\n");
  ASSERT_NE(rain, nullptr);
  ASSERT_NE(rain->picture, nullptr);
  EXPECT_EQ(rain->picture->picture.kind, 7);
  // The draw list runs from the deepest down, so -1 comes after every item with depth 0 or more.
  EXPECT_EQ(rain->picture->depth, -1);
  // The limit holds for the whole screen: a different object is refused too, and the message names
  // both screen and object.
  run_object("rain2", "push \"\"\nOP_RAIN_PICTURE\nend\n");
  EXPECT_EQ(log_count("Cannot insert second rain picture in (hall,rain2).\n"), 1);
}

TEST_F(ScreenOpsTest, OtherObjectsCanNameTheScreensOwnObject) {
  // The screen's own code sets a picture, which goes to screen_object instead of an object added
  // to the screen.
  add_record("yard", ".class screen\npush \"lamp_pic\"\nOP_SET_PICTURE\nend\n");
  go("yard");
  ASSERT_NE(screen().screen_object.picture, nullptr);
  run_object("mover", "push \"yard\"\npush 5\npush 6\nOP_MOVE_OBJECT\nend\n");
  EXPECT_EQ(log_count("Object yard is not in the scene."), 0);
  EXPECT_EQ(screen().screen_object.picture->picture.x, 5);
  EXPECT_EQ(screen().screen_object.picture->picture.y, 6);
}

}  // namespace
}  // namespace vexa::world::test
