// Saves that go wrong: an engine killed at random moments while it saves, a full disk, a game
// folder that cannot be written. The old save and the slot names always stay whole.
#include "save_fixture.h"

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

namespace vexa::engine::test {
namespace {

constexpr uid_t kNobody = 65534;

class SaveFailureTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    add_plain("apple");
    add_record("garden", ".class screen\non init\n  push \"apple\"\n  OP_ADD_OBJECT\nend\nend\n");
    go("garden");
  }
  // Makes the variable table big enough that a save takes a while and many bytes.
  void grow_variables(int n, int value) {
    for (int i = 0; i < n; ++i) {
      const std::string name = "v" + std::to_string(i);
      int index = script::find_var(script_->vars, name.c_str());
      if (index < 0) index = script::add_var(script_->vars, name.c_str());
      script::set_var_by_index(script_->vars, index, value);
    }
  }
  // Runs `child` in a forked copy of this test and returns its exit status (-1: killed).
  template <class F>
  int in_child(F child) {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
      int code = child();
      std::fflush(nullptr);
      ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The save in the slot reads back whole, with the given name.
  void expect_whole(int slot, const std::string& name_prefix) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(read_whole_file(save_path(*saves_, slot), bytes, kMaxSaveFileSize, error)) << error;
    SaveContents contents;
    EXPECT_TRUE(read_save_contents(bytes, contents, error)) << error;
    EXPECT_EQ(bytes_of(kSlotNamesFile).size(), 99u * 51u);
    SaveState names;
    names.folder = saves_->folder;
    read_slot_names(names);
    EXPECT_EQ(std::string(names.names[slot]).rfind(name_prefix, 0), 0u) << names.names[slot];
  }
};

TEST_F(SaveFailureTest, KillingTheEngineWhileItSavesLosesNothing) {
  grow_variables(3000, 0);
  set_slot_name(*saves_, 3, "game 0");
  ASSERT_EQ(save_game(*saves_, 3), 1);
  std::mt19937 random(20);
  for (int round = 0; round < 20; ++round) {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
      for (int k = 1;; ++k) {  // saves for ever, each save and name different from the last
        grow_variables(3000, k);
        set_slot_name(*saves_, 3, ("game " + std::to_string(k)).c_str());
        save_game(*saves_, 3);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    SCOPED_TRACE("round " + std::to_string(round));
    expect_whole(3, "game ");
  }
  restart();
  EXPECT_EQ(load_game(*saves_, 3), 1);
}

TEST_F(SaveFailureTest, AFullDiskKeepsTheOldSaveAndNames) {
  set_slot_name(*saves_, 3, "before");
  ASSERT_EQ(save_game(*saves_, 3), 1);
  const std::vector<std::uint8_t> old_save = bytes_of("save.3");
  const std::vector<std::uint8_t> old_names = bytes_of(kSlotNamesFile);
  grow_variables(500, 1);
  const int status = in_child([this] {
    // Files may grow to 4000 bytes: less than the new save and less than the names file.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4000, 4000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    set_slot_name(*saves_, 3, "after");
    int code = 0;
    if (save_game(*saves_, 3) != 0) code |= 1;
    if (write_slot_names(*saves_)) code |= 2;
    if (!log_.has("Cannot save game into slot 3: cannot write")) code |= 4;
    if (!log_.has("Cannot write the slot names")) code |= 8;
    return code;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(bytes_of("save.3"), old_save);
  EXPECT_EQ(bytes_of(kSlotNamesFile), old_names);
  EXPECT_FALSE(exists("save.3.new"));
  EXPECT_FALSE(exists(std::string(kSlotNamesFile) + ".new"));
  EXPECT_EQ(load_game(*saves_, 3), 1);
}

TEST_F(SaveFailureTest, AReadOnlyGameFolderSavesInTheUsersDataFolder) {
  test_support::TempFolder data_home("vexa_xdg");
  ASSERT_TRUE(data_home.made());
  ASSERT_EQ(::chown(data_home.path.c_str(), kNobody, kNobody) == 0 || ::geteuid() != 0, true);
  set_slot_name(*saves_, 0, "kept");
  ASSERT_EQ(save_game(*saves_, 0), 1);
  const std::string game = folder_.path.string();
  const std::string expected =
      data_home.path.string() + "/vexa/" + folder_.path.filename().string() + "/";
  const int status = in_child([&] {
    ::setenv("XDG_DATA_HOME", data_home.path.c_str(), 1);
    ::chmod(game.c_str(), 0555);
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      return 100;  // root writes anywhere: play as nobody
    int code = 0;
    if (choose_save_folder(game) != expected) code |= 1;
    if (!log_.has(("saved games are kept in " + expected).c_str())) code |= 2;
    saves_->folder = expected;
    read_slot_names(*saves_);  // names live with the saves: none there yet
    if (std::strcmp(saves_->names[0], kFreeSlotText) != 0) code |= 4;
    set_slot_name(*saves_, 1, "elsewhere");
    if (save_game(*saves_, 1) != 1) code |= 8;
    // Loading must replace patch.adb in the game folder, which cannot be written: refused.
    script::set_var_by_index(script_->vars, script::add_var(script_->vars, "marker"), 5);
    if (load_game(*saves_, 1) != 0) code |= 16;
    if (!log_.has("Cannot copy to file")) code |= 32;
    if (var("marker") != 5) code |= 64;
    return code;
  });
  ::chmod(game.c_str(), 0700);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(std::filesystem::exists(expected + "save.1"));
  EXPECT_TRUE(std::filesystem::exists(expected + kSlotNamesFile));
  EXPECT_FALSE(exists("save.1"));
  SaveState names;  // the game folder's names are untouched
  names.folder = saves_->folder;
  read_slot_names(names);
  EXPECT_STREQ(names.names[0], "kept");
  EXPECT_STREQ(names.names[1], kFreeSlotText);
}

// The log and patch.adb follow the saves out of a read-only game folder: the player used to
// fail to create both there (no log, and a fatal "cannot create DB patch.adb").
TEST_F(SaveFailureTest, AReadOnlyGameFolderKeepsTheLogAndPatchInTheUsersDataFolder) {
  test_support::TempFolder data_home("vexa_xdg");
  ASSERT_TRUE(data_home.made());
  ASSERT_EQ(::chown(data_home.path.c_str(), kNobody, kNobody) == 0 || ::geteuid() != 0, true);
  {
    storage::DbHandle data = storage::db_create(path(storage::kDataFileName).c_str(), 10, 10, 0, false);
    ASSERT_TRUE(data);
    storage::db_close(data);
  }
  const std::string game = folder_.path.string();
  const std::string expected =
      data_home.path.string() + "/vexa/" + folder_.path.filename().string() + "/";
  struct Case {
    const char* name;
    bool read_only;
    std::string log_file, patch_path;
  };
  const Case cases[] = {
      {"writable", false, game + "/" + kLogFileName, game + "/" + storage::kPatchFileName},
      {"read-only", true, expected + kLogFileName, expected + storage::kPatchFileName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int status = in_child([&] {
      ::setenv("XDG_DATA_HOME", data_home.path.c_str(), 1);
      if (c.read_only) {
        ::chmod(game.c_str(), 0555);
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
          return 100;  // root writes anywhere: play as nobody
      }
      int code = 0;
      if (choose_log_file(game) != c.log_file) code |= 1;
      storage::DataSetPlaces places{game, choose_patch_folder(game)};
      if (c.read_only && !log_.has((storage::kPatchFileName + std::string(" is kept in ") + expected).c_str()))
        code |= 2;
      storage::FolderCache folders;
      storage::DataSet set;
      storage::open_data_set(set, folders, places);  // fatal when patch.adb cannot be made
      if (set.patch_path != c.patch_path || !set.patch) code |= 4;
      storage::close_data_set(set);
      return code;
    });
    ::chmod(game.c_str(), 0700);
    EXPECT_EQ(status, 0);
  }
}

}  // namespace
}  // namespace vexa::engine::test
