// The data set: the four roles of "data.adb", a fresh "patch.adb" at every start and where it
// goes, the text and file-name readers, and the test sample's load-then-play order.
#include "fixture.h"
#include "storage/data_set.h"
#include "storage/scramble.h"

namespace vexa::storage::test {
namespace {

class DataSetTest : public StorageTest {
 protected:
  // A data.adb in `folder` holding a text, an empty text and a file name, scrambled or plain.
  void make_data(const std::string& folder, bool scrambled) {
    std::string path = folder.empty() ? kDataFileName : folder + "/" + kDataFileName;
    DbHandle db = db_create(path.c_str(), 100, 100, 0);
    db->plain = scrambled ? 0 : 1;
    std::string text = "Hello, traveller.";
    std::string name = "room1.pcx";
    if (scrambled) {
      scramble_bytes(text.data(), text.data(), text.size());
      scramble_bytes(name.data(), name.data(), name.size());
    }
    name.push_back('\0');
    db_write(*db, "t_hello", text.data(), static_cast<std::int32_t>(text.size()));
    db_write(*db, "t_empty", "", 0);
    db_write(*db, "bg_room1", name.data(), static_cast<std::int32_t>(name.size()));
    db_close(db);
  }
  FolderCache folders_;
};

TEST_F(DataSetTest, OpensOneDatabaseInFourRolesAndAFreshPatch) {
  make_data("", false);
  {
    DbHandle old = db_create(kPatchFileName, 100, 100, 0);  // left over from an earlier run
    db_write(*old, "screen1", "changes", 7);
    db_close(old);
  }
  DataSet set;
  open_data_set(set, folders_, {});
  EXPECT_TRUE(logged("Starting with final database.\n"));
  ASSERT_TRUE(set.data);
  for (DbFile* role : {set.objects, set.texts, set.fnames, set.regions}) EXPECT_EQ(role, set.data.get());
  EXPECT_EQ(set.patch_path, "patch.adb");
  ASSERT_TRUE(set.patch);
  EXPECT_EQ(set.patch->count, 0u);
  EXPECT_EQ(set.data->cache_size, static_cast<std::int32_t>(std::filesystem::file_size("data.adb")));
  db_write(*set.patch, "screen2", "more", 4);
  close_data_set(set);
  EXPECT_EQ(set.texts, nullptr);

  DataSet again;  // the next start finds it empty again
  open_data_set(again, folders_, {});
  EXPECT_EQ(again.patch->count, 0u);
  close_data_set(again);
}

TEST_F(DataSetTest, MissingDataStopsTheProgram) {
  DataSet set;
  EXPECT_EQ(fatal_text([&] { open_data_set(set, folders_, {}); }), "Cannot open file data.adb.\n");
}

TEST_F(DataSetTest, PatchGoesToTheTemporaryFolderWhenTheGameFolderIsNotWritable) {
  std::filesystem::create_directories("tmp");
  DataSetPlaces places{"game", dir_ + "/tmp"};
  std::filesystem::create_directories("game");
  EXPECT_EQ(patch_folder(places), "game/");
  // A folder that cannot be written (here: one that does not exist) sends it to the temp folder.
  EXPECT_EQ(patch_folder({"no/such/folder", dir_ + "/tmp"}), dir_ + "/tmp/");
  if (::geteuid() != 0) {
    make_data("game", false);
    std::filesystem::permissions("game", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    DataSet set;
    open_data_set(set, folders_, places);
    EXPECT_EQ(set.patch_path, dir_ + "/tmp/patch.adb");
    close_data_set(set);
    std::filesystem::permissions("game", std::filesystem::perms::owner_all);
  }
}

TEST_F(DataSetTest, TextsAndFileNamesAreUnscrambledOncePerRead) {
  for (bool scrambled : {false, true}) {
    SCOPED_TRACE(scrambled ? "scrambled" : "plain");
    make_data("", scrambled);
    DataSet set;
    open_data_set(set, folders_, {});
    for (int read = 0; read < 2; ++read) {
      std::string text;
      ASSERT_TRUE(read_text(set, "T_HELLO", text));
      EXPECT_EQ(text, "Hello, traveller.");
      char file_name[kNameSize];
      ASSERT_TRUE(read_file_name(set, "bg_room1", file_name));
      EXPECT_STREQ(file_name, "room1.pcx");
    }
    std::string text = "stale";
    EXPECT_TRUE(read_text(set, "t_empty", text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(read_text(set, "t_missing", text));
    char file_name[kNameSize];
    EXPECT_FALSE(read_file_name(set, "bg_missing", file_name));
    EXPECT_STREQ(file_name, "");
    close_data_set(set);
  }
}

TEST_F(DataSetTest, FileNameRecordsLongerThanTheFieldStayInIt) {
  DbHandle db = db_create("n.adb", 100, 100, 0);
  std::string long_name(60, 'q');  // no NUL at all
  db_write(*db, "long", long_name.data(), 60);
  char file_name[kNameSize];
  ASSERT_TRUE(read_file_name_record(*db, "long", file_name));
  EXPECT_EQ(std::string(file_name), std::string(31, 'q'));
  db_close(db);
}

}  // namespace
}  // namespace vexa::storage::test
