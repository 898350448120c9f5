// The fog and scene-filter instructions: pictures resolved, loaded, replaced and freed with the
// screen, their messages, and the character refresh they ask for.
#include "anim_fixture.h"
#include "graphics/effects.h"

namespace vexa::world::test {
namespace {

// Runs the fog, filter, light and fade instructions from small scripts and checks what they leave
// in result variables, screen fields, the log and the list of refresh labels. Scripts give picture
// names, the file-name table turns these into files, and the loader set here answers with a blank
// picture or a failure. Entering a screen with go runs its script up to the first pause; tick
// carries a yielded script on.
class EffectOpsTest : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    world_->display = &display_;
    display_.on_load_picture = [this](const char* file, PictureDesc& out) {
      // The name "cracked" resolves to this file but loading it fails, a different fault from a
      // name that has no file at all.
      if (lower(file) == "broken.bmp") return 1;
      out = PictureDesc{};
      out.width = 4;
      out.height = 2;
      out.depth = 8;
      // One byte for each of the 4 x 2 pixels. The fixture keeps no pointer to the block, so
      // freeing it falls to whoever took the picture.
      out.pixels = static_cast<std::uint8_t*>(std::calloc(8, 1));
      // Counts successful loads only, since broken.bmp has returned before this.
      ++loads_;
      return 0;
    };
    anim_.character_refresh = &refresh_;
    fnames_.put("mist", "mist.bmp");
    fnames_.put("cracked", "broken.bmp");
    fnames_.put("sunset", "sunset.bmp");
  }
  int loads_ = 0;
  std::vector<std::string> refreshed_;
  // Appends to the test's vector through a reference, so refreshed_ holds the labels in call
  // order.
  struct Refresh final : CharacterRefresh {
    explicit Refresh(std::vector<std::string>& out) : labels(out) {}
    void refresh_character(const char* label) override { labels.push_back(label); }
    std::vector<std::string>& labels;
  } refresh_{refreshed_};
};

TEST_F(EffectOpsTest, FogPictureIsLoadedReplacedAndRemoved) {
  add_screen("room", std::string("push \"mist\"\npush 100\npush 300\nOP_SET_FOG\nset \"r1\"\n"
                                 "push \"mist\"\npush 50\npush 60\nOP_SET_FOG\nset \"r2\"\n"
                                 "push \"nofog\"\npush 0\npush 0\nOP_SET_FOG\nset \"r3\"\n") +
                         kHold);
  go("room");
  EXPECT_EQ(var("r1"), 1);
  EXPECT_EQ(var("r2"), 1);
  EXPECT_EQ(var("r3"), -1);
  // The second call loads mist.bmp again although it is already the fog; "nofog" has no file name
  // and never reaches the loader.
  EXPECT_EQ(loads_, 2);
  EXPECT_EQ(screen().fog_picture, nullptr);  // the failed call removed the fog first
  EXPECT_EQ(log_count("Cannot find fog picture name nofog.\n"), 1);
  // The three calls together must ask for exactly two refreshes.
  EXPECT_EQ(refreshed_, (std::vector<std::string>{"fog on character", "fog on character"}));
}

TEST_F(EffectOpsTest, FogAndFilterSettings) {
  add_screen("room", std::string("push \"mist\"\npush 100\npush 300\nOP_SET_FOG\nset \"fog\"\n"
                                 "push \"cracked\"\npush 40\nOP_SET_FILTER\nset \"bad\"\n"
                                 "push \"sunset\"\npush 40\nOP_SET_FILTER\nset \"filter\"\n") +
                         kHold);
  go("room");
  EXPECT_EQ(var("fog"), 1);
  EXPECT_EQ(var("bad"), -1);
  EXPECT_EQ(var("filter"), 1);
  ASSERT_NE(screen().fog_picture, nullptr);
  // Near and far keep the order in which the script pushed them.
  EXPECT_EQ(screen().fog_near, 100);
  EXPECT_EQ(screen().fog_far, 300);
  ASSERT_NE(screen().filter_picture, nullptr);
  // The width of 4 comes from the loader above, so this is the picture loaded for "sunset" after
  // "cracked" had failed.
  EXPECT_EQ(static_cast<PictureDesc*>(screen().filter_picture)->width, 4);
  EXPECT_EQ(screen().filter_value, 40);
  EXPECT_EQ(log_count("Cannot find filename broken.bmp for scene filter picture cracked.\n"), 1);
  // Leaving the screen frees both pictures (the sanitizer build checks that nothing leaks).
  add_screen("hall", "");
  go("hall");
  EXPECT_EQ(screen().fog_picture, nullptr);
}

TEST_F(EffectOpsTest, LightObjectsBecomeScreenLights) {
  add_record("lamp", "OP_RESET_PARAMS\npush 10\npush 20\nOP_SET_POS\npush 30\nOP_SET_DEPTH\npush 4\npush 0\nOP_SET_SIZE\n"
                     "push 255\npush 50\nOP_SET_LIGHT\nend\n");
  add_record("chair", "end\n");
  add_screen("room", std::string("push \"lamp\"\nOP_ADD_OBJECT\npush \"chair\"\nOP_ADD_OBJECT\n") + kHold);
  go("room");
  graphics::Light lights[4];
  // The chair sets no light and is passed over, which leaves one light for two objects.
  ASSERT_EQ(screen_lights(screen(), lights, 4), 1);
  EXPECT_TRUE(lights[0].enabled);
  EXPECT_EQ(lights[0].colour, 255);
  EXPECT_EQ(lights[0].radius, 50);
  EXPECT_EQ(lights[0].x, 10);
  EXPECT_EQ(lights[0].y, 20);
  EXPECT_EQ(lights[0].depth, 30);
  EXPECT_EQ(lights[0].divisor, 4);
  EXPECT_EQ(lights[0].multiplier, 100);  // 0 means 100
  EXPECT_EQ(lights[0].region, nullptr);
  // The last argument limits the result: with room for no lights, the lamp is not counted either.
  EXPECT_EQ(screen_lights(screen(), lights, 0), 0);
}

TEST_F(EffectOpsTest, ObjectFadeFallsBackOnTheAnimationOfTheObjectsRunningProcess) {
  // The torch has neither picture nor animation of its own: the animation its process runs
  // fades, whether the torch itself or the screen asks.
  add_anim("flame", {3, 0});
  add_record("torch", "OP_RESET_PARAMS\npush 0\nset \"phase\"\npush \"phase\"\nOP_SET_PHASE_VAR\n"
                      "push \"flame\"\nOP_START_ANIMATION\n"
                      "push \"\"\npush 40\nOP_OBJECT_FADE\n" + std::string(kHold));
  add_record("ghost", "push \"\"\npush 30\nOP_OBJECT_FADE\nend\n");
  add_screen("room", std::string("push \"torch\"\nOP_ADD_OBJECT\npush \"ghost\"\nOP_ADD_OBJECT\n"
                                 "OP_YIELD\npush \"torch\"\npush 60\nOP_OBJECT_FADE\n") + kHold);
  go("room");
  Animation* flame = first_animation();
  ASSERT_NE(flame, nullptr);
  ASSERT_NE(flame->sprite, nullptr);
  // So far only the torch's own request has run; the screen's code waits at OP_YIELD and sets 60
  // on the next tick.
  EXPECT_EQ(flame->sprite->fade, 40);
  tick();
  EXPECT_EQ(flame->sprite->fade, 60);
  EXPECT_EQ(log_count("Object torch is not in the scene.\n"), 0);
  EXPECT_EQ(log_count("Object ghost is not in the scene.\n"), 1);  // nothing to fade at all
}

}  // namespace
}  // namespace vexa::world::test
