// The player's --load SLOT: a run starts in the game saved in the slot instead of the start
// screen; a missing or broken save is logged and the start screen is entered as usual; a slot
// that is no number from 0 to 98 is refused on the command line. --profile's line at exit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/files.h"
#include "../support/run_program.h"
#include "walkthrough_log.h"

namespace {

namespace fs = std::filesystem;
using vexa::test_support::screens_entered;

class DemoStartOptions : public ::testing::Test {
 protected:
  // One game folder with a save in slot 0, made in the study through the save menu.
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("vexa_start_options_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::copy(VEXA_BUILD_DIR "/demo", folder_, fs::copy_options::recursive);
    for (const char* stale : {"save.0", "savnames.txt", "patch.adb"}) fs::remove(folder_ / stale);
    std::ofstream(folder_ / "vexa.cfg", std::ios::app) << "\nloguseractions=1\n";
    std::ofstream(folder_ / "save.5") << "not a saved game";
    saved_ = vexa::test_support::run_program(
        VEXA_BUILD_DIR "/vexa", {"--headless", "--fast", "--ticks", "260", "--replay",
                                 VEXA_SOURCE_DIR "/tests/demo/save_menu.replay", "--data", folder_.string(), "--log",
                                 (folder_ / "save.log").string(), "study"});
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }

  static int start(const std::vector<std::string>& options, std::string& log) {
    std::vector<std::string> args = {"--headless", "--fast", "--ticks", "40", "--data", folder_.string(), "--log",
                                     (folder_ / "run.log").string()};
    args.insert(args.end(), options.begin(), options.end());
    fs::remove(folder_ / "run.log");
    const int status = vexa::test_support::run_program(VEXA_BUILD_DIR "/vexa", args);
    log = vexa::test_support::file_text(folder_ / "run.log");
    return status;
  }

  static inline fs::path folder_;
  static inline int saved_ = -1;
};

TEST_F(DemoStartOptions, StartsInTheSavedGameOrAtTheStartScreenWhenTheSaveCannotBeLoaded) {
  ASSERT_EQ(saved_, 0);
  ASSERT_TRUE(fs::exists(folder_ / "save.0"));
  struct Case {
    const char* slot;
    const char* logged;  // the line that tells what happened
    const char* screen;  // the first screen entered
  } cases[] = {
      {"0", "Game loaded from save.0.", "study"},
      {"4", "Start: the saved game in slot 4 is not loaded; the game starts at main.", "main"},
      {"5", "Saved game save.5 is refused", "main"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("--load ") + c.slot);
    std::string log;
    EXPECT_EQ(start({"--load", c.slot}, log), 0);
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    const std::vector<std::string> screens = screens_entered(log);
    ASSERT_FALSE(screens.empty()) << log;
    EXPECT_EQ(screens.front(), c.screen);
    EXPECT_NE(log.find("VEXA normal shutdown"), std::string::npos);
  }
  // The missing save says why before the start message.
  std::string log;
  start({"--load", "4"}, log);
  EXPECT_NE(log.find("Cannot load game: cannot open save.4"), std::string::npos) << log;
}

TEST_F(DemoStartOptions, ASlotThatIsNoNumberFrom0To98IsRefused) {
  for (const char* slot : {"x", "99", "-1", "", "1x"}) {
    std::string log;
    EXPECT_EQ(start({"--load", slot}, log), 2) << "--load '" << slot << "'";
    EXPECT_TRUE(log.empty()) << "the game started for --load '" << slot << "'";
  }
}

TEST_F(DemoStartOptions, ProfileLogsWhereTheTicksTimeWentAtExit) {
  std::string log;
  ASSERT_EQ(start({"--profile"}, log), 0);
  const std::size_t at = log.find("Tick profile: 40 ticks in ");
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_LT(at, log.find("VEXA normal shutdown"));
  EXPECT_EQ(start({}, log), 0);
  EXPECT_EQ(log.find("Tick profile"), std::string::npos) << "profiled without --profile";
}

}  // namespace
