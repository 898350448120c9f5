// The character tool driven by key presses and clicks as the input layer delivers them: start
// and end, direction modes, corrections changed and saved, single steps, and its read-outs.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "../support/files.h"
#include "../world/character_fixture.h"
#include "core/config.h"
#include "graphics/bw_overlay.h"
#include "interaction/char_tool.h"

namespace vexa::interaction {
namespace {

using world::test::box_region;

// Counts the full redraws asked for.
struct RedrawCounter : world::test::TestDisplay {
  int* count = nullptr;
  void force_full_redraw() override { ++*count; }
};

class CharToolTest : public world::test::CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    overlay_.assign(static_cast<std::size_t>(6 * 640 / 8) * 4 * 480, 0);
    world_->bw_work_area = overlay_.data();
    redraw_counter_.count = &redraws_;
    world_->display = &redraw_counter_;
    input_init(input_, 1250);
    input_.keyboard_installed = true;
    game_key_ = {nullptr, [](InputState&, BindingNode& n) { return ++*static_cast<int*>(n.user), 1; }, nullptr,
                 nullptr, &game_keys_, 0};
    bind(game_key_, input_.keyboard_root);
    wire_char_tool(tool_, input_, *world_, cs_);
  }
  void TearDown() override {
    unwire_char_tool(tool_);
    CharacterTest::TearDown();
  }
  void enter_with_walker() {
    load_walker(world::test::make_walker1(media_));
    enter_room(box_region(100, 100, 500, 400, 300, 300));
    room_region_ = screen().walk_region;
  }
  void press(const char* key, int times = 1) {
    for (int i = 0; i < times; ++i) translate_key(input_, core::key_code(key), 0);
  }
  void click(int x, int y) {
    input_.raw_x = x;
    input_.raw_y = y;
    run_node(input_, input_.mouse_roots[kRootLeftClick]);
  }
  world::Character& hero() { return cs_.main; }

  std::vector<std::uint8_t> overlay_;
  InputState input_;
  BindingNode game_key_;
  int game_keys_ = 0, redraws_ = 0;
  RedrawCounter redraw_counter_;
  CharTool tool_;
  world::Region* room_region_ = nullptr;
};

TEST_F(CharToolTest, StartKeyWithoutCharacterOnlyTellsSo) {
  press("C");
  EXPECT_FALSE(tool_.active);
  EXPECT_EQ(1, log_count("Character not found for chartool"));
  press("TAB");  // the game's bindings are still the ones in place
  EXPECT_EQ(1, game_keys_);
}

TEST_F(CharToolTest, StartAndEndSwapRegionAndBindings) {
  enter_with_walker();
  press("C");
  ASSERT_TRUE(tool_.active);
  EXPECT_EQ(1, redraws_);
  // The whole view but a margin of 5 is walkable.
  ASSERT_NE(room_region_, screen().walk_region);
  EXPECT_GT(world::region_contains(6, 6, *screen().walk_region), 0);
  EXPECT_GT(world::region_contains(633, 473, *screen().walk_region), 0);
  EXPECT_LE(world::region_contains(3, 240, *screen().walk_region), 0);
  EXPECT_EQ(35, screen().walk_region->anchor_x);
  press("C");  // C is no tool key while it runs, nor does it reach the game
  EXPECT_TRUE(tool_.active);
  EXPECT_EQ(0, game_keys_);
  press("ESCAPE");
  EXPECT_FALSE(tool_.active);
  EXPECT_EQ(room_region_, screen().walk_region);
  EXPECT_EQ(2, redraws_);
  press("ESCAPE");  // back in the game's bindings
  EXPECT_EQ(1, game_keys_);
  press("C");
  EXPECT_TRUE(tool_.active);
}

TEST_F(CharToolTest, TabCyclesThroughSixteenDirectionsAndNormMove) {
  enter_with_walker();
  press("C");
  EXPECT_EQ(0, tool_.direction_mode);
  for (int i = 1; i <= 17; ++i) {
    press("TAB");
    const int expected = i < 16 ? i : i == 16 ? kNormMove : 0;
    ASSERT_EQ(expected, tool_.direction_mode) << i;
    if (expected != kNormMove) {
      EXPECT_EQ(expected & ~1, hero().direction) << i;  // K = 1 faces even directions
    }
  }
}

TEST_F(CharToolTest, ArrowsNudgeTheSelectedValueButNotInNormMove) {
  enter_with_walker();
  press("C");
  press("TAB", 4);  // east
  world::CharFrame& f = hero().table[4].frames[0];
  const int x0 = f.offset_x, y0 = f.offset_y, pic_x = hero().sprite->picture.x;
  press("RIGHT", 3);
  press("UP");
  press("DOWN", 3);
  EXPECT_EQ(x0 + 3, f.offset_x);
  EXPECT_EQ(y0 - 2, f.offset_y);
  EXPECT_EQ(pic_x + 3, hero().sprite->picture.x);  // the frame is placed by its correction
  press("P", 4);  // "distance": the arrows move the planned distance instead
  press("LEFT", 2);
  press("UP");
  EXPECT_EQ(-2, tool_.plan_x);
  EXPECT_EQ(1, tool_.plan_y);
  EXPECT_EQ(x0 + 3, f.offset_x);
  press("P");
  press("TAB", 12);  // norm move
  ASSERT_EQ(kNormMove, tool_.direction_mode);
  press("RIGHT");
  EXPECT_EQ(-2, tool_.plan_x);
  EXPECT_EQ(x0 + 3, f.offset_x);
}

TEST_F(CharToolTest, SavedCorrectionsLoadBack) {
  enter_with_walker();
  const std::string file = hero().file_name;
  press("C");
  press("TAB", 6);
  const int x0 = hero().table[6].frames[0].offset_x;
  press("RIGHT", 5);
  press("TAB", 10);  // norm move: F2 does nothing
  press("F2");
  world::Character reread;
  ASSERT_EQ(0, world::load_character(cs_, reread, file.c_str()));
  EXPECT_EQ(x0, reread.table[6].frames[0].offset_x);
  world::unload_character(reread);
  press("TAB");
  press("F2");
  EXPECT_EQ(1, log_count("Character saved to " + file));
  ASSERT_EQ(0, world::load_character(cs_, reread, file.c_str()));
  EXPECT_EQ(x0 + 5, reread.table[6].frames[0].offset_x);
  EXPECT_EQ(hero().table[7].frames[3].offset_y, reread.table[7].frames[3].offset_y);
  world::unload_character(reread);
}

TEST_F(CharToolTest, SaveGoesToTheFileALogicalNameStandsFor) {
  enter_with_walker();
  const std::string file = hero().file_name;
  fnames_.put("hero_file", file);
  world::copy_name_field(hero().file_name, "hero_file");  // as a script's load leaves it
  press("C");
  press("TAB", 2);
  press("RIGHT");
  press("F2");
  EXPECT_EQ(1, log_count("Character saved to " + file));
  world::Character reread;
  ASSERT_EQ(0, world::load_character(cs_, reread, file.c_str()));
  EXPECT_EQ(hero().table[2].frames[0].offset_x, reread.table[2].frames[0].offset_x);
  world::unload_character(reread);
}

TEST_F(CharToolTest, FailedSaveKeepsTheCharacterFile) {
  enter_with_walker();
  const std::string file = hero().file_name;
  const std::string before = test_support::file_text(file);
  ASSERT_EQ(0, mkdir((file + ".tmp").c_str(), 0700));  // the temporary file cannot be written
  press("C");
  press("RIGHT");
  press("F2");
  EXPECT_EQ(1, log_count("Cannot save character to " + file));
  EXPECT_EQ(before, test_support::file_text(file));
  rmdir((file + ".tmp").c_str());
}

TEST_F(CharToolTest, ClicksWalkOnlyInNormMove) {
  enter_with_walker();
  press("C");
  click(450, 320);
  EXPECT_EQ(world::kStanding, hero().state);
  press("TAB", 16);
  click(450, 320);
  EXPECT_TRUE(world::is_moving(hero()));
  walk_until_standing();
  EXPECT_NEAR(450, hero().x, 4);
  EXPECT_NEAR(320, hero().y, 4);
  // Planning mode "distance" walks the planned distance from where the character stands.
  press("P", 4);
  tool_.plan_x = -60;
  tool_.plan_y = 0;
  const int from = hero().x;
  click(10, 10);
  walk_until_standing();
  EXPECT_NEAR(from - 60, hero().x, 4);
}

TEST_F(CharToolTest, TraceModeStepsTheWalkOneFrameAtATime) {
  enter_with_walker();
  press("C");
  press("TAB", 16);
  click(450, 300);
  auto place = [this] {
    const world::Character& c = hero();
    return std::to_string(c.x) + "," + std::to_string(c.y) + " f" + std::to_string(c.frame) + " d" +
           std::to_string(c.direction);
  };
  char_tick(10);
  press("SPACE");  // trace on: the walk holds
  const std::string held = place();
  char_tick(3);
  EXPECT_EQ(held, place());
  press("SPACE");  // next: one frame update, then it holds again
  char_tick();
  char_tool_tick(tool_);
  const std::string stepped = place();
  EXPECT_NE(held, stepped);
  char_tick(3);
  EXPECT_EQ(stepped, place());
  press("BKSPACE");  // back to the last position, and forth again
  EXPECT_EQ(held, place());
  press("BKSPACE");
  EXPECT_EQ(stepped, place());
  press("T");
  EXPECT_FALSE(cs_.single_step_hold);
  char_tick();
  EXPECT_NE(stepped, place());
}

// In a direction mode, trace steps the phases of the planning mode's animations in place, each
// placed by its offset, so that every frame's correction can be reached and nudged.
TEST_F(CharToolTest, DirectionTraceStepsThePlannedAnimationsPhaseByPhase) {
  load_walker(world::test::make_walker5(media_));
  enter_room(box_region(100, 100, 500, 400, 300, 300));
  screen().scale_near = screen().scale_far = 10000;
  world::Character& c = hero();
  press("C");
  press("TAB", 4);  // east
  const int x0 = c.x, y0 = c.y;
  auto phase = [&] { return std::to_string(c.kind) + ":" + std::to_string(c.frame); };
  press("SPACE");
  EXPECT_EQ("0:0", phase());
  press("SPACE", 4);
  EXPECT_EQ("0:4", phase());
  EXPECT_EQ(x0 + c.table[4 * 5].frames[4].offset_x, c.x);
  press("SPACE");  // the step after the start, placed after the start's displacement
  EXPECT_EQ("1:0", phase());
  EXPECT_EQ(x0 + c.table[4 * 5].frames[4].offset_x + c.table[4 * 5 + 1].frames[0].offset_x, c.x);
  press("T");
  EXPECT_EQ("0:0", phase());
  EXPECT_EQ(x0, c.x);
  EXPECT_EQ(y0, c.y);

  press("P", 2);  // "left": the first step only, wrapping after its last phase
  press("SPACE");
  press("SPACE", 2);
  EXPECT_EQ("1:2", phase());
  world::CharFrame& f = c.table[4 * 5 + 1].frames[2];
  const int before = f.offset_x, placed = c.x;
  press("RIGHT", 2);
  EXPECT_EQ(before + 2, f.offset_x);
  EXPECT_EQ(placed + 2, c.x);
  press("BKSPACE");
  EXPECT_EQ("1:1", phase());
  press("BKSPACE");
  EXPECT_EQ("1:2", phase());
  press("SPACE", 4);
  EXPECT_EQ("1:0", phase());
  EXPECT_EQ(x0 + c.table[4 * 5 + 1].frames[0].offset_x, c.x);
  press("TAB");  // a new direction ends the trace where it began
  EXPECT_EQ(kTraceOff, tool_.trace);
  EXPECT_EQ(x0, c.x);
  press("SPACE", 3);
  press("ESCAPE");  // and so does the end of the tool
  EXPECT_EQ("0:0", phase());
  EXPECT_EQ(x0, c.x);
}

TEST_F(CharToolTest, SpeedKeysChangeTheStepDelay) {
  enter_with_walker();
  press("C");
  press("GREYPLUS", 2);
  EXPECT_EQ(2, cs_.step_delay);
  press("GREYMINUS", 3);
  EXPECT_EQ(0, cs_.step_delay);
}

TEST_F(CharToolTest, ReadoutsAndHelpAreDrawnAtTheirPlaces) {
  enter_with_walker();
  press("C");
  press("TAB", 2);
  press("RIGHT");
  press("F1");
  char_tool_tick(tool_);
  const world::Character& c = hero();
  const int bw = 6 * 640, bh = 4 * 480;
  std::vector<std::uint8_t> expected(overlay_.size(), 0);
  auto line = [&](int y, const std::string& text) { graphics::bw_text(expected.data(), 0, y, text.c_str(), bw, bh); };
  char correction[80], pic[80];
  std::snprintf(correction, sizeof correction, "Correction  x=%+3i y=%+3i (*)", c.table[2].frames[0].offset_x,
                c.table[2].frames[0].offset_y);
  std::snprintf(pic, sizeof pic, "char x=%+4i  y=%+4i; pic x=%+4i  y=%+4i", c.x, c.y, c.sprite->picture.x,
                c.sprite->picture.y);
  const std::pair<int, std::string> readouts[] = {
      {146, "F1 for help"},
      {130, "Character tool mode: direction 2"},
      {114, "Planning mode:   default   0,  0"},
      {98, "Direction  2"},
      {82, "Animation  0"},
      {66, "Phase      0"},
      {50, correction},
      {34, pic},
      {18, "phase shift x=  +0  y=  +0; dist_to_shift=  +0,  +0"},
  };
  for (const auto& [distance, text] : readouts) line(480 - distance, text);
  const char* help[] = {"C      - Start/End", "TAB    - direction mode",
                        "P      - planning mode (default,start,left,left+right,distance",
                        "Space  - trace mode start/next", "T      - trace mode end", "Bkspace- last/current position",
                        "Grey+  - speed minus", "Grey-  - speed plus", "F2     - save",
                        "Right  - plus x-axis of selected value (marked by *)", "Left   - minus x-axis of selected value",
                        "Up     - plus y-axis of selected value", "Down   - minus y-axis of selected value",
                        "F1     - this help"};
  for (int i = 0; i < 14; ++i) line(20 + 15 * i, help[i]);
  graphics::bw_line(expected.data(), bw, bh, c.x - 3, c.y, c.x + 3, c.y);
  graphics::bw_line(expected.data(), bw, bh, c.x, c.y - 2, c.x, c.y + 3);
  graphics::bw_diamond(expected.data(), bw, bh, c.x, c.y, 3);
  EXPECT_TRUE(expected == overlay_);
  // Their rectangles are redrawn.
  bool band = false;
  core::list_for_each<world::DirtyRect>(&screen().rects, [&](world::DirtyRect* r) {
    if (r->y <= 480 - 146 && r->y + r->h >= 480 - 2) band = true;
  });
  EXPECT_TRUE(band);
}

TEST_F(CharToolTest, LeavingTheScreenEndsTheTool) {
  enter_with_walker();
  press("C");
  add_record("yard", ".class screen\nend\n");
  go("yard");
  char_tool_tick(tool_);
  EXPECT_FALSE(tool_.active);
  press("C");  // the start key is back among the game's bindings
  EXPECT_EQ(0, game_keys_);
  EXPECT_EQ(1, log_count("Character not found for chartool"));
}

}  // namespace
}  // namespace vexa::interaction
