// The demo's main character talks: for every direction that shows his face the talking joke of
// that number loads from the built jokes.chr, covers exactly his standing frame's rectangle
// (so the sprite does not jump when a line starts or ends) and moves his mouth.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/options.h"
#include "graphics/graphics.h"
#include "storage/archive.h"
#include "world/character.h"
#include "world/character_media.h"

namespace {

using namespace vexa;

const std::string kGame = VEXA_BUILD_DIR "/demo";

class HeroTalk : public ::testing::Test {
 protected:
  void SetUp() override {
    options.transparency = {255, 0, 255};
    gs.archives = &archives;
    ASSERT_TRUE(graphics::set_display_mode(gs, 640, 480, 16, true, options));
    media.folder = kGame;
    cs.media = &media;
    std::snprintf(cs.joke_file, sizeof cs.joke_file, "%s/jokes.chr", kGame.c_str());
    ASSERT_EQ(world::load_character(cs, cs.main, (kGame + "/hero.chr").c_str()), 0);
  }
  void TearDown() override {
    world::unload_character(cs.main);
    graphics::resources_close(gs);
  }

  static bool same_pixels(const graphics::PictureDesc& a, const graphics::PictureDesc& b) {
    const std::size_t row = static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.depth / 8);
    const std::size_t pa = a.pitch ? static_cast<std::size_t>(a.pitch) : row;
    const std::size_t pb = b.pitch ? static_cast<std::size_t>(b.pitch) : row;
    for (int y = 0; y < a.height; ++y)
      if (std::memcmp(a.pixels + y * pa, b.pixels + y * pb, row) != 0) return false;
    return true;
  }

  storage::Archives archives;
  core::Options options;
  graphics::GraphicsState gs;
  world::GraphicsCharacterMedia media{gs};
  world::CharacterState cs;
};

TEST_F(HeroTalk, EveryFacingDirectionTalksInPlaceOfItsStandingFrame) {
  world::Character& c = cs.main;
  ASSERT_EQ(c.K, 5);
  // He walks in the even directions; 4 to 12 face the player.
  for (int d = 4; d <= 12; d += 2) {
    SCOPED_TRACE("direction " + std::to_string(d));
    const world::CharAnimation& walk = c.table[static_cast<std::size_t>(d * c.K)];
    ASSERT_TRUE(walk.used());
    const world::CharFrame& stand = walk.frames[0];
    ASSERT_TRUE(world::load_joke(cs, c, d));
    const world::CharAnimation& talk = c.table[static_cast<std::size_t>(world::joke_slot(c))];
    ASSERT_GE(talk.frames.size(), 2u);
    bool moves = false;
    for (const world::CharFrame& f : talk.frames) {
      EXPECT_EQ(f.picture.width, stand.picture.width);
      EXPECT_EQ(f.picture.height, stand.picture.height);
      EXPECT_EQ(f.picture.x, stand.picture.x);
      EXPECT_EQ(f.picture.y, stand.picture.y);
      EXPECT_EQ(f.offset_x, 0);
      EXPECT_EQ(f.offset_y, 0);
      ASSERT_NE(f.picture.pixels, nullptr);
      if (f.picture.width == talk.frames[0].picture.width && f.picture.height == talk.frames[0].picture.height &&
          !same_pixels(f.picture, talk.frames[0].picture))
        moves = true;
    }
    EXPECT_TRUE(moves) << "the talking frames are all alike";
  }
  // The three idling jokes stay where they were.
  for (int joke = 0; joke < 3; ++joke) EXPECT_TRUE(world::load_joke(cs, c, joke)) << "joke " << joke;
}

}  // namespace
