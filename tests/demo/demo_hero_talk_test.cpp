// The demo's main character talks: for every direction that shows his face the talking joke of
// that number loads from the built jokes.chr, covers exactly his standing frame's rectangle
// (so the sprite does not jump when a line starts or ends) and moves his mouth; a spoken line
// plays it and he stands again after.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/options.h"
#include "engine/engine.h"
#include "graphics/graphics.h"
#include "interaction/tell.h"
#include "platform/headless/headless_platform.h"
#include "script/assembler.h"
#include "storage/archive.h"
#include "world/character.h"
#include "world/character_media.h"
#include "world/region.h"
#include "../support/log_capture.h"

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

// A spoken line through the engine's own wiring: the hero, loaded from the built files and
// facing the player, plays the talking joke of his direction while the text shows, and stands
// again in his standing frame, facing as before, once the text ends.

namespace vexa::engine {
namespace {

TEST(HeroTalkEngine, ASpokenLinePlaysTheTalkAndEndsStanding) {
  test_support::LogCapture log;
  Engine engine;
  engine.platform = platform::make_headless_platform();
  wire_subsystems(engine);
  create_world(engine);
  std::map<std::string, std::vector<std::uint8_t>> objects;
  const auto add = [&](const std::string& name, const std::string& source) {
    std::string error;
    ASSERT_TRUE(script::assemble_source(source, name + ".vasm", objects[name], error)) << error;
  };
  engine.script->hooks.fetch_object_record = [&](const char* name, std::vector<std::uint8_t>& out) {
    auto it = objects.find(name);
    if (it == objects.end()) return false;
    out = it->second;
    return true;
  };
  add("quay", ".class screen\nend\n");
  add("say", "push -1\npush \"no_such_line\"\nOP_TELL\nend\n");
  for (const char* curtain : {"screen_curtain", "sound_curtain", "music_curtain"})
    script::set_engine_int(*engine.script, curtain, 0);
  world::request_screen(*engine.world, "quay", world::kEntryNormal);
  world::perform_screen_change(*engine.world);
  ASSERT_NE(engine.world->screen, nullptr);
  world::Region floor = world::make_region({{{0, 0}, {0, 479}, {639, 479}, {639, 0}}}, 320, 400);
  engine.world->screen->walk_region = world::copy_region(&floor);

  world::CharacterState& cs = *engine.character;
  world::Character& c = cs.main;
  engine.options.transparency = {255, 0, 255};
  ASSERT_TRUE(graphics::set_display_mode(engine.graphics, 640, 480, 16, true, engine.options));
  engine.character_media->folder = kGame;
  std::snprintf(cs.joke_file, sizeof cs.joke_file, "%s/jokes.chr", kGame.c_str());
  ASSERT_EQ(world::load_character(cs, c, (kGame + "/hero.chr").c_str()), 0);
  world::copy_name_field(c.name, "hero");
  world::show_character(cs, c);
  world::set_character(cs, c, 320, 400, 8);
  ASSERT_NE(c.sprite, nullptr);
  const graphics::PictureDesc standing = c.sprite->picture;

  world::add_object(*engine.world, "say", *engine.world->screen, 1, 1);
  ASSERT_TRUE(engine.texts->tell.shown);
  EXPECT_EQ(c.state, world::kJoking) << log.text();
  EXPECT_EQ(c.sprite->picture.x, standing.x);
  EXPECT_EQ(c.sprite->picture.y, standing.y);
  EXPECT_EQ(c.sprite->picture.width, standing.width);
  EXPECT_EQ(c.sprite->picture.height, standing.height);

  interaction::tell_click(*engine.texts);
  EXPECT_FALSE(engine.texts->tell.shown);
  EXPECT_EQ(c.state, world::kStanding);
  EXPECT_EQ(c.direction, 8);
  EXPECT_EQ(c.frame, 0);
  EXPECT_EQ(c.sprite->picture.x, standing.x);
  EXPECT_EQ(c.sprite->picture.y, standing.y);

  world::unload_character(c);
  if (engine.world->screen) {
    world::free_screen(*engine.world, engine.world->screen);
    engine.world->screen = nullptr;
  }
}

}  // namespace
}  // namespace vexa::engine
