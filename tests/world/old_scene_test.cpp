// Old-format scene files: the screen a keyword file builds (objects, kinds, depths, regions,
// texts, the character's place), and how wrong lines, missing regions and files are taken.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "fixture.h"
#include "storage/db_file.h"
#include "world/old_scene.h"

namespace vexa::world::test {
namespace {

// Reads a palette only from hall.pcx and counts the palettes sent; pictures as the fixture's.
struct PaletteDisplay : TestDisplay {
  // Must be set before the first load, because load_picture follows it unchecked; SetUp points it
  // at display_.
  TestDisplay* pictures = nullptr;
  int sent = 0;
  // Only this call is forwarded. Hooks for the other picture calls would have to be set on this
  // object, not on the fixture's display_.
  int load_picture(const char* file, PictureDesc& out) override { return pictures->load_picture(file, out); }
  bool read_palette(const char* file, std::uint8_t* palette) override {
    // Written for a refused file too, so the return value alone tells whether the palette counts.
    palette[0] = 77;
    return std::string(file) == "hall.pcx";
  }
  void palette_to_send() override { ++sent; }
};

// Keeps the name a scene gives the default cursor.
struct NamedCursor : TestCursor {
  std::string name;
  // Copies the name, so the test can compare it after the loader's own text is gone.
  void set_default(const char* n) override { name = n; }
};

class OldSceneTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    palettes_.pictures = &display_;
    // mkdtemp writes the final name over the six X characters, so this has to be a writable array.
    char folder[] = "/tmp/old_scene_XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    folder_ = folder;
    regions_.records["door_area"] = region_to_record(make_region({{{10, 10}, {10, 50}, {50, 50}, {50, 10}}}, 30, 30), "d");
    regions_.records["floor"] =
        region_to_record(make_region({{{0, 200}, {0, 470}, {630, 470}, {630, 200}}}, 320, 300), "floor");
    display_.on_load_picture = [this](const char* file, PictureDesc& out) {
      // Collects the loaded files in order, each followed by a space, which is why the expected
      // list ends in one.
      loaded_ += std::string(file) + " ";
      out = numbered_picture(8, 8);
      return 0;
    };
    world_->display = &palettes_;
    world_->cursor = &default_cursor_;
    world_->character = &character_;
    // Keeps the last placement as "x,y,direction"; "none" is left when the character was never
    // placed.
    character_.on_place = [this](int x, int y, int dir) {
      placed_ = std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(dir);
    };
  }
  void TearDown() override {
    WorldTest::TearDown();
    // The base TearDown has already freed the screen. The scene file has to go before rmdir, which
    // removes only an empty folder.
    std::remove(path_.c_str());
    rmdir(folder_.c_str());
  }
  Screen& load(const std::string& text, bool* read = nullptr) {
    path_ = folder_ + "/scene.scr";
    std::FILE* f = std::fopen(path_.c_str(), "w");
    std::fputs(text.c_str(), f);
    // Closing flushes the text to disk; the loader opens the file by its path right after.
    std::fclose(f);
    return *load_old_scene(*world_, path_.c_str(), read);
  }
  // One object reads name:kind:depth, then ":r" if it has a region and its text in quotes, as in
  // chest:5:16:'an old chest'.
  std::string describe() {
    std::string out;
    core::list_for_each<GameObject>(&screen().objects, [&](GameObject* o) {
      if (!out.empty()) out += " ";
      out += std::string(o->script.name) + ":" + std::to_string(o->kind) + ":" + std::to_string(o->depth);
      if (o->region) out += ":r";
      if (o->text) out += std::string(":'") + o->text + "'";
    });
    return out;
  }
  // Line numbers count from 1, and the trailing space belongs to the message.
  std::string error_line(int n) {
    return "Chyba na radku " + std::to_string(n) + " pri cteni ze souboru:" + path_ + " ";
  }

  NamedCursor default_cursor_;
  PaletteDisplay palettes_;
  std::string folder_, path_, loaded_, placed_ = "none";
};

TEST_F(OldSceneTest, EveryKeywordBuildsTheScreen) {
  bool read = false;
  // Besides the keywords, the text holds looser forms that must load without an error line: a
  // comment after a semicolon, an empty line, blanks around an equals sign, a dot after
  // moveregion. The depth 0x10 is read as 16, and the run of blanks in the chest's text shrinks to
  // one.
  Screen& s = load(
      "SCREEN hall\n"
      "background=hall.pcx ; the room\n"
      "depth=5\n"
      "width=640\n"
      "height=480\n"
      "\n"
      "picture=lamp.pcx\n"
      "depth=20\n"
      "animation=fire.flc\n"
      "delay=3\n"
      "cursor=hand.pcx\n"
      "exit=north door\n"
      "region=door_area\n"
      "object=chest\n"
      "depth=0x10\n"
      "text = an old   chest\n"
      "moveregion.floor\n"
      "charpos=100 300\n"
      "chardir=4\n",
      &read);
  EXPECT_TRUE(read);
  EXPECT_EQ(&s, world_->screen);
  // The screen is named after the file's path, not after the word on the SCREEN line.
  EXPECT_EQ(path_, s.name);
  // The background's depth is the view height whatever its depth line said; the cursor lies
  // in front; other objects keep their own depths or the default.
  EXPECT_EQ("hall.pcx:3:480 lamp.pcx:1:20 fire.flc:2:10 hand.pcx:4:-1 north door:6:10:r chest:5:16:'an old chest'",
            describe());
  // Only the background and the picture are loaded here; the animation and cursor files are not
  // asked for.
  EXPECT_EQ("hall.pcx lamp.pcx ", loaded_);
  EXPECT_TRUE(find_object(&s, "hall.pcx")->picture);
  EXPECT_EQ("hand.pcx", default_cursor_.name);
  // The first byte PaletteDisplay writes, so the background's palette has reached the screen.
  EXPECT_EQ(77, s.palette[0]);
  EXPECT_EQ(1, palettes_.sent);
  ASSERT_TRUE(s.walk_region);
  EXPECT_EQ(320, s.walk_region->anchor_x);
  EXPECT_EQ("100,300,4", placed_);
  EXPECT_EQ(std::string::npos, log_text().find("Chyba")) << log_text();
}

TEST_F(OldSceneTest, WrongLinesAreReportedAndTheRestLoads) {
  Screen& s = load(
      "SCENE\n"               // 1: wrong first line
      "depth=4\n"             // 2: before any object
      "text=orphan\n"         // 3: before any object
      "object=box\n"
      "depth=deep\n"          // 5: not a number
      "charpos=7\n"           // 6: one value
      "colour=red\n"          // 7: unknown keyword
      "region=nowhere\n"
      "background=dark.pcx\n");
  for (int line : {1, 2, 3, 5, 6, 7}) EXPECT_EQ(1, log_count(error_line(line))) << line;
  for (int line : {4, 8, 9}) EXPECT_EQ(0, log_count(error_line(line))) << line;
  EXPECT_EQ(1, log_count("Cannot find region: nowhere."));
  // The box keeps the default depth 10 because "deep" was refused, and shows no ":r" because its
  // region was not found.
  EXPECT_EQ("box:5:10 dark.pcx:3:480", describe());
  // PaletteDisplay refuses dark.pcx, so the failure is logged and no palette is sent.
  EXPECT_EQ(1, log_count("read_pal: -1"));
  EXPECT_EQ(0, palettes_.sent);
  EXPECT_FALSE(s.walk_region);
  EXPECT_EQ("none", placed_);  // no walk region: the character stays where it was
}

TEST_F(OldSceneTest, RegionsComeFromTheScenesOwnDatabaseWhenThereIsOne) {
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  // The region database is opened by a fixed name relative to the current folder, so the test
  // moves into its own folder and back again afterwards.
  ASSERT_EQ(0, chdir(folder_.c_str()));
  {
    storage::DbHandle db = storage::db_create(kOldSceneRegions, 10, 10, 0, false);
    ASSERT_TRUE(db);
    const std::vector<std::uint8_t> own =
        region_to_record(make_region({{{0, 0}, {0, 400}, {600, 400}, {600, 0}}}, 77, 88), "own");
    ASSERT_GE(storage::db_write(*db, "own", own.data(), static_cast<std::int32_t>(own.size())), 0);
    // Closed before the scene is loaded, since the loader opens the same file for itself.
    storage::db_close(db);
  }
  Screen& s = load("SCREEN\nobject=box\nregion=door_area\nmoveregion=own\n");
  // Done before changing back, because the name is relative; a file left here would also make
  // rmdir fail in TearDown.
  std::remove(kOldSceneRegions);
  ASSERT_EQ(0, chdir(cwd));
  ASSERT_TRUE(s.walk_region);
  // The anchor of "own" is 77, while the fixture's floor has 320, so the two databases cannot be
  // confused.
  EXPECT_EQ(77, s.walk_region->anchor_x);
  EXPECT_EQ(1, log_count("Cannot find region: door_area."));  // the game's regions are not asked
}

TEST_F(OldSceneTest, MissingWalkRegionLeavesTheCharacterUnplaced) {
  Screen& s = load("SCREEN\nmoveregion=gone\ncharpos=1 2\n");
  EXPECT_EQ(1, log_count("Cannot find region: gone."));
  EXPECT_FALSE(s.walk_region);
  // The charpos line is well formed, yet without a walk region it is not used.
  EXPECT_EQ("none", placed_);
}

TEST_F(OldSceneTest, DefaultPlaceIsTheOriginFacingSouth) {
  // A walk region is needed even here, or no placement would take place at all.
  load("SCREEN\nmoveregion=floor\n");
  EXPECT_EQ("0,0,8", placed_);
}

TEST_F(OldSceneTest, MissingFileGivesAnEmptyScreenInPlaceOfTheOld) {
  load("SCREEN\nobject=a\n");
  // Starts as true, so the check for false passes only if the loader writes the flag.
  bool read = true;
  Screen* s = load_old_scene(*world_, (folder_ + "/absent.scr").c_str(), &read);
  EXPECT_FALSE(read);
  ASSERT_EQ(s, world_->screen);
  EXPECT_EQ(0, s->objects.busy_count);
  EXPECT_FALSE(s->walk_region);
  EXPECT_EQ(1, log_count("Cannot open scene file " + folder_ + "/absent.scr."));
}

TEST_F(OldSceneTest, ObjectsBeyondTheListAreRefused) {
  std::string text = "SCREEN\n";
  for (int i = 0; i < kScreenObjectCapacity + 5; ++i) text += "object=o" + std::to_string(i) + "\n";
  Screen& s = load(text);
  // The list takes one object fewer than its capacity. Of capacity + 5 objects, capacity - 1 fit
  // and 6 are refused, each with its own message.
  EXPECT_EQ(kScreenObjectCapacity - 1, s.objects.busy_count);
  EXPECT_EQ(6, log_count("Too many objects in scene"));
}

}  // namespace
}  // namespace vexa::world::test
