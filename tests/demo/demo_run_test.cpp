// Plays the built demo's self-running round (started at the screen "showcase") headless for one
// full round of its screens and reads the log: no script error, no missing resource, no
// instruction the engine lacks, every screen's show started, and the garden restored from its
// saved state on the second visit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/run_program.h"
#include "demo_log.h"

namespace {

namespace fs = std::filesystem;

// One round of the demo takes about 1100 ticks; this reaches the start screen's second show.
constexpr int kRoundTicks = 1300;

// The player to run: the build's, or the one VEXA_PLAYER names.
std::string player() {
  const char* other = std::getenv("VEXA_PLAYER");
  return other && other[0] ? other : VEXA_BUILD_DIR "/vexa";
}

// Runs the player and returns its exit status (-1 when it did not exit normally).
int run_player(const std::vector<std::string>& args) { return vexa::test_support::run_program(player(), args); }

using vexa::demo_test::read_lines;

class DemoRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A copy of the game folder per process: runs of other tests may play the demo meanwhile,
    // and the player refuses a second copy on the same folder.
    fs::path folder = fs::temp_directory_path() / ("vexa_demo_run_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::copy(VEXA_BUILD_DIR "/demo", folder, fs::copy_options::recursive);
    log_path_ = folder / "run.log";
    status_ = run_player({"--headless", "--fast", "--ticks", std::to_string(kRoundTicks), "--data", folder.string(),
                          "--log", log_path_.string(), "showcase"});
    log_ = read_lines(log_path_);
    fs::remove_all(folder);
  }
  static std::vector<std::string> added() {
    std::vector<std::string> names;
    const std::string prefix = "adding object ";
    for (const auto& l : log_)
      if (l.rfind(prefix, 0) == 0) names.push_back(l.substr(prefix.size()));
    return names;
  }
  static inline fs::path log_path_;
  static inline int status_ = -1;
  static inline std::vector<std::string> log_;
};

TEST_F(DemoRun, EndsCleanly) {
  std::string tail;
  for (std::size_t i = log_.size() > 5 ? log_.size() - 5 : 0; i < log_.size(); ++i) tail += log_[i] + "\n";
  EXPECT_EQ(status_, 0) << "the player did not exit normally; the log ends with:\n" << tail;
  ASSERT_GT(log_.size(), 5u);
  // The banner is the game's own text; the build date follows on a line of its own.
  EXPECT_EQ(log_[2], "VEXA version 2.295 ( made Sep 11 2003 11:55:41 )  started");
  EXPECT_EQ(log_[3], "demo");
  EXPECT_EQ(log_[4].rfind("build: ", 0), 0u) << log_[4];
  EXPECT_NE(std::find(log_.begin(), log_.end(), "VEXA normal shutdown"), log_.end());
}

TEST_F(DemoRun, LogsNoFault) {
  for (const auto& line : log_)
    for (const char* fault : vexa::demo_test::kLogFaults) EXPECT_EQ(line.find(fault), std::string::npos) << line;
}

TEST_F(DemoRun, EveryScreenShowsAndTheGardenKeepsItsState) {
  // The objects each step adds, in the order a round adds them: the garden's second visit adds
  // its show and the crate back from the saved state, but not the plaque its first act removed.
  const std::vector<std::string> kRound = {
      "showcase_show", "plaque", "garden_show", "crate",       "hall_wall", "hall_show",
      "garden_show", "crate",    "cellar_show", "showcase_show"};
  std::vector<std::string> names = added();
  std::size_t at = 0;
  std::size_t second_garden = 0;
  for (std::size_t i = 0; i < names.size() && at < kRound.size(); ++i) {
    if (names[i] != kRound[at]) continue;
    if (at == 6) second_garden = i;
    ++at;
  }
  ASSERT_EQ(at, kRound.size()) << "the round stopped before adding " << kRound[at];
  for (std::size_t i = second_garden; i < names.size() && names[i] != "cellar_show"; ++i)
    EXPECT_NE(names[i], "plaque") << "the plaque came back on the second visit to the garden";
}

}  // namespace

// The game's words may come before the options: "vexa hero_hall --data DIR ..." starts the
// named screen with the options taken, rather than a screen named after an option.
TEST(DemoCommandLine, WordsBeforeOptionsStartTheNamedScreen) {
  fs::path folder = fs::temp_directory_path() / ("vexa_demo_words_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::copy(VEXA_BUILD_DIR "/demo", folder, fs::copy_options::recursive);
  const fs::path log = folder / "run.log";
  EXPECT_EQ(run_player({"hero_hall", "--headless", "--fast", "--ticks", "30", "--data", folder.string(), "--log",
                        log.string()}),
            0);
  const std::vector<std::string> lines = read_lines(log);
  bool hall = false, stray = false;
  for (const std::string& l : lines) {
    hall = hall || l == "adding object hero_hall_show";
    stray = stray || l.find("--") != std::string::npos;
  }
  EXPECT_TRUE(hall);
  EXPECT_FALSE(stray);
  fs::remove_all(folder);
}
