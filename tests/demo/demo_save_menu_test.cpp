// The demo's menus, played from a recording: the pause menu and its settings on the way; F2
// opens the save menu, a slot takes a typed name and the game is saved there; F3 opens the load
// menu and the slot loads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/files.h"
#include "../support/run_program.h"

namespace {

namespace fs = std::filesystem;

TEST(DemoSaveMenu, SavesUnderATypedNameAndLoadsItBack) {
  const fs::path folder = fs::temp_directory_path() / ("vexa_save_menu_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::copy(VEXA_BUILD_DIR "/demo", folder, fs::copy_options::recursive);
  for (const char* stale : {"save.0", "savnames.txt", "patch.adb"}) fs::remove(folder / stale);
  const int status = vexa::test_support::run_program(
      VEXA_BUILD_DIR "/vexa", {"--headless", "--fast", "--ticks", "420", "--replay",
                               VEXA_SOURCE_DIR "/tests/demo/save_menu.replay", "--data", folder.string(), "--log",
                               (folder / "run.log").string(), "study"});
  const std::string log = vexa::test_support::file_text(folder / "run.log");
  EXPECT_EQ(status, 0) << log;
  EXPECT_TRUE(fs::exists(folder / "save.0")) << log;
  EXPECT_NE(log.find("Game saved into save.0."), std::string::npos) << log;
  EXPECT_NE(log.find("Game loaded from save.0."), std::string::npos) << log;
  // The slot names are written at shutdown: slot 0 carries the typed name.
  const std::string names = vexa::test_support::file_text(folder / "savnames.txt");
  ASSERT_GE(names.size(), 51u);
  EXPECT_EQ(std::string(names.c_str()), "ab");
  fs::remove_all(folder);
}

}  // namespace
