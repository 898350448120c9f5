// A small game packed into a real data.adb in a temporary folder: the screens read their
// objects, texts, file names and regions from it and keep their patches in patch.adb.
#include <filesystem>
#include <fstream>

#include "fixture.h"
#include "storage/data_builder.h"
#include "storage/data_set.h"
#include "storage/plain_path.h"
#include "world/world_data.h"
#include "../support/temp_folder.h"

namespace vexa::world::test {
namespace {

namespace fs = std::filesystem;

// Packs script, text and region sources into a data.adb with the storage builder, opens it as a
// data set and connects the world to it. A test writes its source files first, then calls
// open_game with the manifest, and only then enters screens. Changes made by the scripts land in
// the set's patch database, which the test also reads directly, past the world.
class DataSetTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ASSERT_TRUE(temp_.made());
    folder_ = temp_.path;
  }
  void TearDown() override {
    // The screen goes first, while the databases the world was connected to are still open.
    if (world_->screen) free_screen(*world_, world_->screen);
    // WorldTest::TearDown frees whatever screen is still set, so a pointer left here would be
    // freed twice.
    world_->screen = nullptr;
    storage::close_data_set(set_);
    WorldTest::TearDown();
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(folder_ / name) << text; }

  // Builds data.adb from the manifest lines and opens the data set over it.
  void open_game(const std::string& manifest) {
    write("game.txt", manifest);
    storage::BuildCallbacks callbacks;
    // The manifest names source files; these two callbacks turn their text into the records that
    // are stored.
    callbacks.assemble = script::assemble_source;
    callbacks.region = [](const std::string& text, const std::string& name, std::vector<std::uint8_t>& record,
                          std::string& error) { return region_text_to_record(text, name.c_str(), record, error); };
    std::string error;
    ASSERT_TRUE(storage::build_data_file((folder_ / "game.txt").string(), (folder_ / "data.adb").string(), callbacks,
                                         storage::BuildOptions{true}, error))
        << error;
    storage::DataSetPlaces places{folder_.string() + "/", folder_.string() + "/"};
    storage::open_data_set(set_, folders_, places);
    connect_data_set(*world_, set_);
    // Takes the place of the hook from WorldTest::SetUp, which looks in the in-memory objects_
    // that this test leaves empty.
    script_->hooks.fetch_object_record = [this](const char* name, std::vector<std::uint8_t>& out) {
      return set_.objects && storage::db_read_record(*set_.objects, name, out);
    };
  }

  // Declared before folders_ and set_, so it is destroyed after both.
  test_support::TempFolder temp_{"vexa_world"};
  fs::path folder_;
  storage::FolderCache folders_;
  storage::DataSet set_;
};

TEST_F(DataSetTest, GameFromADataFileKeepsItsChangesInPatchAdb) {
  write("hall.vasm",
        ".class screen\n"
        "on init\n  push \"lamp\"\n  OP_ADD_OBJECT\n  push \"rug\"\n  OP_ADD_OBJECT\nend\n"
        "push \"floor\"\nOP_SET_WALK_REGION\nend\n");
  write("yard.vasm", ".class screen\npush \"hall\"\npush \"rug\"\nOP_REMOVE_FROM_SCREEN\nend\n");
  write("lamp.vasm", "push \"lamp_text\"\nOP_SET_TEXT\npush \"lamp_area\"\nOP_SET_REGION\nend\n");
  write("rug.vasm", "end\n");
  write("floor.txt", "0 300 0 479 639 479 639 300, 320 400\n");
  write("lamp.txt", "10 10 10 50 50 50 50 10, 30 30\n");
  open_game("object hall hall.vasm\nobject yard yard.vasm\nobject lamp lamp.vasm\nobject rug rug.vasm\n"
            "textline lamp_text Brass lamp\nregion floor floor.txt\nregion lamp_area lamp.txt\n");
  ASSERT_TRUE(set_.patch);
  go("hall");
  EXPECT_EQ(objects_text(), "lamp:1 rug:1");
  ASSERT_NE(object("lamp")->text, nullptr);
  EXPECT_STREQ(object("lamp")->text, "Brass lamp");  // unscrambled once
  EXPECT_NE(screen().walk_region, nullptr);
  // The point 30,30 lies inside the square from 10 to 50 in lamp.txt, so the region from the data
  // file has reached hit testing.
  EXPECT_EQ(find_hovered(*world_, 30, 30, &screen(), 0), object("lamp"));

  go("yard");  // the yard's code takes the rug out of the hall's patch
  std::vector<std::uint8_t> record;
  ASSERT_TRUE(storage::db_read_record(*set_.patch, "hall", record));
  ScreenPatch hall;
  std::string error;
  ASSERT_TRUE(decode_screen_patch(record.data(), record.size(), hall, error)) << error;
  EXPECT_EQ(entries_text(hall), "lamp:1");

  go("hall");
  // The hall is rebuilt from its patch: had its init code added the objects afresh, the rug would
  // be back.
  EXPECT_EQ(objects_text(), "lamp:1");

  // Recreating through the world's link must empty the very database that set_.patch reads.
  ASSERT_TRUE(world_->data.patch->recreate());
  EXPECT_FALSE(storage::db_read_record(*set_.patch, "hall", record));
}

}  // namespace
}  // namespace vexa::world::test
