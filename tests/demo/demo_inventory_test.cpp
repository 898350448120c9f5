// End-to-end: the demo's inventory opened and closed by the player, headless: the inventory key
// opens it (its screen loads once, with its close button) and closes it again, a click in the
// top-left corner opens the kept screen, the button that does not click in the grid closes it,
// and the game goes on; spoken texts give the inventory back when they end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/files.h"
#include "../support/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeyI = 23;  // the demo's inventory key (vexa.cfg: inventory_key=I)

class DemoInventory : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("vexa_inventory_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::copy(VEXA_BUILD_DIR "/demo", folder_, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Plays the replay and returns the log's lines; frames are dumped at the given ticks.
  std::vector<std::string> play(const std::string& events, const std::string& ticks, int last_tick) {
    fs::path replay = folder_ / "replay.txt";
    std::ofstream(replay) << "vexa-replay 1\nseed 7\n" << events;
    fs::path log = folder_ / "run.log";
    int status = vexa::test_support::run_program(
        VEXA_BUILD_DIR "/vexa", {"--headless", "--fast", "--ticks", std::to_string(last_tick), "--replay",
                                 replay.string(), "--dump-frames", (folder_ / "frames").string(), "--dump-at", ticks,
                                 "--data", folder_.string(), "--log", log.string(), "showcase"});
    EXPECT_EQ(status, 0);
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string frame(int tick) {
    char name[16];
    std::snprintf(name, sizeof name, "%06d.png", tick);
    return vexa::test_support::file_text(folder_ / "frames" / name);
  }
  fs::path folder_;
};

TEST_F(DemoInventory, KeyAndCornerOpenItButtonsCloseItAndTheGameGoesOn) {
  const std::string key = std::to_string(kKeyI) + " 105";
  // The start screen's intro film (a key would skip it) is over by tick 100.
  const std::vector<std::string> log = play(
      "T 5 move 320 240\n"
      "T 130 key " + key + "\n"                                 // opens: the inventory screen loads
      "T 160 key " + key + "\n"                                 // closes
      "T 168 move 2 2\nT 170 down left 2 2\nT 171 up left 2 2\n"  // the top-left corner opens the kept screen
      "T 173 move 320 240\n"
      "T 200 down left 320 240\nT 201 up left 320 240\n",      // the other button closes it
      "120,155,195,220", 500);
  const std::string game = frame(120), inventory = frame(155), again = frame(195), after = frame(220);
  ASSERT_FALSE(game.empty());
  ASSERT_FALSE(inventory.empty());
  // Frames compare as whole files (printing them would say nothing).
  EXPECT_TRUE(inventory != game) << "the inventory key did not open the inventory";
  EXPECT_TRUE(again == inventory) << "the corner click did not show the kept inventory screen";
  EXPECT_TRUE(after != inventory) << "the other button did not close the inventory";

  auto count = [&](const std::string& line) { return std::count(log.begin(), log.end(), line); };
  EXPECT_EQ(count("adding object inv_close_button"), 1);  // loaded once, kept afterwards
  // The start screen's show went on after the inventory closed: the garden came.
  EXPECT_GE(count("adding object garden_show"), 1);
}

// The hall's portrait talks (each text shuts the inventory while it is shown) and the show moves
// on, sometimes before a text ends: the inventory must be open to the player again every time.
TEST_F(DemoInventory, SpokenTextsGiveTheInventoryBack) {
  const std::vector<std::string> log = play("T 5 move 320 240\n", "1", 1300);
  int disabled = 0, enabled = 0;
  for (const std::string& line : log) {
    EXPECT_EQ(line.find("inventory_disabled (-"), std::string::npos) << line;
    disabled += line.rfind("inventory_disabled", 0) == 0 ? 1 : 0;
    enabled += line.rfind("inventory_enabled", 0) == 0 ? 1 : 0;
  }
  EXPECT_GT(disabled, 0);
  EXPECT_EQ(enabled, disabled);
}

}  // namespace
