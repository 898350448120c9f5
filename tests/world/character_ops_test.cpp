// The character instructions run from assembled objects: waiting for walks and turns, the
// cases that never wait, wrong names, region reference points, positions and walk sounds.
#include "character_fixture.h"

namespace vexa::world::test {
namespace {

// The walker stands at 100,300 in a walk region covering most of the room. The region "spot" has
// its anchor at 420,310, far outside its own 0 to 9 rectangle, so a test that ends at 420,310
// shows that the instructions aim at the anchor and not at the area.
class CharacterOpsTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    regions_.records["spot"] = region_to_record(box_region(0, 0, 9, 9, 420, 310), "spot");
    load_walker(make_walker1(media_));
    enter_room(box_region(20, 20, 620, 460, 300, 300), 640, 480, 100, 300);
  }
  // Adding the object already runs its script up to its end or its first wait, so the tests check
  // variables and the character's state right after this call, before any tick.
  GameObject* run_object(const char* name, const std::string& code) {
    add_record(name, code);
    return add_object(*world_, name, screen(), 1, 1);
  }
  // Frame ticks as the player runs them: processes, then the character.
  void game_tick(int n = 1) {
    // Processes run before the character, so a script released by the end of a walk or turn goes
    // on in the following tick, not in the same one.
    for (int i = 0; i < n; ++i) {
      script::schedule(*script_);
      char_tick();
    }
  }
};

TEST_F(CharacterOpsTest, WalkWaitsUntilArrivalUnlessTheCharacterIsHidden) {
  run_object("walker", "push \"hero\"\npush \"spot\"\npush 4\nOP_WALK\npush 1\nset \"arrived\"\nend\n");
  Character& c = cs_.main;
  EXPECT_EQ(c.state, kWalking);
  game_tick(20);
  // The variable reads -999999 as long as nothing has set it, which shows that the script is still
  // held at OP_WALK.
  EXPECT_EQ(var("arrived"), -999999);
  // The bound turns a walk that never arrives into a failed check instead of an endless loop.
  for (int i = 0; i < 2000 && var("arrived") != 1; ++i) game_tick();
  EXPECT_EQ(var("arrived"), 1);
  EXPECT_EQ(c.x, 420);
  EXPECT_EQ(c.y, 310);
  EXPECT_EQ(c.direction, 4);

  // A hidden character has no sprite, and a walk asked of it must not hold the script: "went_on"
  // is set without a single tick.
  hide_character(cs_, c);
  EXPECT_EQ(c.sprite, nullptr);
  run_object("ghost", "push \"hero\"\npush \"spot\"\npush -1\nOP_WALK\npush 1\nset \"went_on\"\nend\n");
  EXPECT_EQ(var("went_on"), 1);
  show_character(cs_, c);
  EXPECT_NE(c.sprite, nullptr);
}

// Direction -1 asks for no turn, so the first script runs straight through. The second has to
// wait, and six ticks cover the turn plus the later tick in which the script resumes.
TEST_F(CharacterOpsTest, TurnWaitsOnlyForARealTurn) {
  run_object("still", "push \"hero\"\npush -1\nOP_TURN\npush 1\nset \"a\"\nend\n");
  EXPECT_EQ(var("a"), 1);
  run_object("turner", "push \"hero\"\npush 0\nOP_TURN\npush 1\nset \"b\"\nend\n");
  EXPECT_EQ(var("b"), -999999);
  game_tick(6);
  EXPECT_EQ(var("b"), 1);
  EXPECT_EQ(cs_.main.direction, 0);
}

// One script makes good and bad requests in turn, and a bad one must not end it: the last
// placement still takes effect. "HERO" finds the character too, so case does not matter in names.
TEST_F(CharacterOpsTest, QueriesAndWrongNames) {
  run_object("ask", "push \"hero\"\nOP_CHARACTER_X\nset \"x\"\npush \"HERO\"\nOP_CHARACTER_Y\nset \"y\"\n"
                    "push \"spot\"\nOP_REGION_X\nset \"rx\"\npush \"spot\"\nOP_REGION_Y\nset \"ry\"\n"
                    "push \"nowhere\"\nOP_REGION_X\nset \"none\"\npush \"hero\"\nOP_CHARACTER_PHASE\nset \"phase\"\n"
                    "push \"villain\"\nOP_CHARACTER_X\nset \"vx\"\npush \"villain\"\npush \"spot\"\npush 0\nOP_WALK\n"
                    "push \"hero\"\npush \"nowhere\"\npush 0\nOP_PLACE_CHARACTER\n"
                    "push \"hero\"\npush \"spot\"\npush 20\nOP_PLACE_CHARACTER\nend\n");
  EXPECT_EQ(var("x"), 100);
  EXPECT_EQ(var("y"), 300);
  EXPECT_EQ(var("rx"), 420);
  EXPECT_EQ(var("ry"), 310);
  EXPECT_EQ(var("none"), -1);
  EXPECT_EQ(var("phase"), -1);
  EXPECT_EQ(var("vx"), -1);
  EXPECT_EQ(log_count("Cannot get character x-coord. Character 'villain' not found.\n"), 1);
  EXPECT_EQ(log_count("Cannot move character. Character 'villain' not found.\n"), 1);
  // Once from OP_REGION_X and once from OP_PLACE_CHARACTER.
  EXPECT_EQ(log_count("Cannot find region name nowhere.\n"), 2);
  EXPECT_EQ(cs_.main.x, 420);
  // Direction 20 lies outside 0 to 15; the character is still placed at the spot, but faces the
  // default direction 8.
  EXPECT_EQ(cs_.main.direction, 8);
  EXPECT_EQ(log_count("Attempt to set character hero direction to unknown state:20\n"), 1);
  EXPECT_EQ(log_count("Setting to default direction.\n"), 1);
}

// The operands are animation, frame and sound group. Animation ids run to 79 (16 directions times
// 5 kinds) even for this K = 1 character, while the frame limit comes from the animation itself,
// here 8 frames.
TEST_F(CharacterOpsTest, WalkSoundTablesCheckTheirRanges) {
  GameObject* floor = run_object("floor", "push 8\npush 3\npush 2\nOP_SET_WALK_SOUND\n"
                                          "push 80\npush 0\npush 1\nOP_SET_WALK_SOUND\n"
                                          "push 8\npush 9\npush 1\nOP_SET_WALK_SOUND\n"
                                          "push 8\npush 1\npush 11\nOP_SET_WALK_SOUND\n"
                                          "push 8\npush 2\npush 5\nOP_SET_OBJECT_WALK_SOUND\nend\n");
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(cs_.main.table[8].frames[3].walk_sound, 2);
  EXPECT_EQ(log_count("Animation ID (80) out of range (0,79)\n"), 1);
  EXPECT_EQ(log_count("Frame (9) out of range (0,7) for anim(8)\n"), 1);
  EXPECT_EQ(log_count("Sound group ID out of range\n"), 1);
  // The object's own entry is kept with the object, apart from the character's frame table.
  WalkSoundEntry* e = find_walk_sound(*floor, 8, 2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->group, 5);
}

// The script gives a key that is looked up for the real path, and file_name keeps the key. The
// failed second load leaves the loaded character as it was.
TEST_F(CharacterOpsTest, LoadCharacterResolvesItsFileAndAssociatesTheObject) {
  fnames_.put("hero_chr", path("hero.chr"));
  add_record("hero_obj", "push 7\nset \"associated\"\nend\n");
  run_object("loader", "push \"hero2\"\npush \"hero_chr\"\npush \"hero_obj\"\nOP_LOAD_CHARACTER\n"
                       "push \"hero2\"\nOP_CHARACTER_X\nset \"x\"\n"
                       "push \"hero2\"\npush \"no_file\"\npush \"hero_obj\"\nOP_LOAD_CHARACTER\nend\n");
  EXPECT_EQ(var("associated"), 7);
  EXPECT_STREQ(cs_.main.name, "hero2");
  EXPECT_STREQ(cs_.main.file_name, "hero_chr");
  EXPECT_STREQ(cs_.main.object.script.name, "hero_obj");
  EXPECT_EQ(cs_.main.K, 1);
  EXPECT_EQ(log_count("Cannot find character filename no_file for hero2.\n"), 1);
}

}  // namespace
}  // namespace vexa::world::test

namespace vexa::world::test {
namespace {

// Jokes come from a character file of their own, compiled here with a single entry of four frames,
// so only joke 0 exists.
class CharacterJokeTest : public CharacterOpsTest {
 protected:
  void SetUp() override {
    CharacterOpsTest::SetUp();
    MemoryFrames m{kFrameW, kFrameH, {}};
    for (int j = 0; j < 4; ++j) m.frames.push_back(figure_frame(30 + j, 50, j));
    media_.animations["wave.flc"] = m;
    media_.files["jokes.def"] = bytes_of("wave.flc\n");
    Character jokes;
    ASSERT_EQ(compile_character(cs_, jokes, path("jokes.chr").c_str(), "jokes.def"), 0);
    unload_character(jokes);
    std::snprintf(cs_.joke_file, sizeof cs_.joke_file, "%s", path("jokes.chr").c_str());
  }
};

TEST_F(CharacterJokeTest, JokePlaysHoldsResumesAndEndsFacingAsBefore) {
  Character& c = cs_.main;
  // Both fields are set so that no turn is pending, and 6 is the direction to return to after the
  // joke.
  c.direction = c.target_direction = 6;
  run_object("joker", "push \"hero\"\npush 0\nOP_JOKE\nend\n");
  ASSERT_EQ(c.state, kJoking);
  EXPECT_EQ(c.direction, kJokeDirection);
  // The file's delay is 2 ticks a frame.
  char_tick(4);
  run_object("ask", "push \"hero\"\nOP_CHARACTER_PHASE\nset \"phase\"\n"
                    "push \"hero\"\npush -1\nOP_STOP_CHARACTER\nend\n");
  // Four ticks at two per frame lead to frame 2. Stopping a joke holds it there, so the next six
  // ticks, otherwise worth three frames, change nothing.
  EXPECT_EQ(var("phase"), 2);
  EXPECT_EQ(c.joke_hold, 1);
  char_tick(6);
  EXPECT_EQ(c.frame, 2);  // held
  run_object("resume", "push \"hero\"\npush 0\nOP_JOKE\nend\n");
  EXPECT_EQ(c.joke_hold, 0);
  // Frames 2 and 3 need about four ticks; eight leave room for the joke to end and free its table
  // slot.
  char_tick(8);
  EXPECT_EQ(c.state, kStanding);
  EXPECT_EQ(c.direction, 6);
  EXPECT_FALSE(c.table[static_cast<std::size_t>(joke_slot(c))].used());

  run_object("missing", "push \"hero\"\npush 3\nOP_JOKE\nend\n");
  EXPECT_EQ(log_count("Cannot play joking animation file 3.\n"), 1);
  EXPECT_EQ(c.state, kStanding);
}

}  // namespace
}  // namespace vexa::world::test

namespace vexa::world::test {
namespace {

// Figure pixels have values from 1 to 250, never the transparent 0, so the middle of the picture
// is a hit, while five pixels left of it is a miss. The depth is the world height minus the feet's
// row, 480 - 300 = 180.
TEST_F(CharacterOpsTest, TheMouseFindsTheCharacterOnItsOpaquePixelsOnly) {
  const SceneItem& s = *cs_.main.sprite;
  const int cx = s.picture.x + s.picture.width / 2, cy = s.picture.y + s.picture.height / 2;
  EXPECT_EQ(find_hovered(*world_, cx, cy, world_->screen, 0), &cs_.main.object);
  EXPECT_EQ(find_hovered(*world_, s.picture.x - 5, cy, world_->screen, 0), nullptr);
  int depth = 0;
  EXPECT_EQ(character_hit(cs_, cs_.main, cx, cy, depth), &cs_.main.object);
  EXPECT_EQ(depth, 480 - cs_.main.y);
}

}  // namespace
}  // namespace vexa::world::test
