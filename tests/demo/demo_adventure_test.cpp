// The adventure played headless by its recorded plays: the threat (Brann throws the key into the
// harbour, the grapnel fishes it out; the walkthrough, which also saves half-way), the copper
// coin offered in the dialog, a careless play into the mishaps that once lost a thing or the way
// on (clicks while a door opens or the apprentice walks up to Brann, things held on things not
// yet taken), a look round the painted things, the inventory opened during walks, and the coin
// held on Brann after the menus were left with "Never mind". The first three reach the ending.
// Each shows the decisions of its way in order, and the log shows no fault.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "../support/run_program.h"
#include "demo_log.h"

namespace {

namespace fs = std::filesystem;

struct Play {
  const char* name;
  const char* replay;  // under tests/demo
  int ticks;
  // Lines of the log that must come in this order: user actions (without the character's
  // position), objects added, the save.
  std::vector<std::string> steps;
};

const Play kPlays[] = {
    {"threat", "walkthrough.replay", 5500,
     {"ua: title_click.info", "ua: rope.use", "ua: brann.use", "ua: quay_to_shed.use", "ua: rope.with hook",
      "adding object grapnel", "ua: lantern.with oil_flask", "adding object lit_lantern", "ua: harbour.with grapnel",
      "adding object tower_key", "ua: quay_to_cliff.use", "ua: tower_door.use", "ua: tower_door.with tower_key",
      "Game saved into save.1.", "ua: tower_door.use", "adding object great_lamp", "ua: great_lamp.with lit_lantern",
      "adding object ending_click"}},
    {"coin", "adventure_coin.replay", 3900,
     {"ua: title_click.info", "ua: copper_coin.use", "ua: lantern.with oil_flask", "ua: brann.use",
      "adding object tower_key", "ua: quay_to_cliff.use", "ua: tower_door.with tower_key", "ua: tower_door.use",
      "ua: great_lamp.with lit_lantern", "adding object ending_click"}},
    {"mishaps", "adventure_mishaps.replay", 5500,
     {"ua: lantern.with oil_flask", "ua: lantern.use", "ua: inv_eye.info", "ua: rope.with hook",
      "adding object grapnel", "ua: grapnel.with default", "ua: lantern.with oil_flask", "adding object lit_lantern",
      "ua: brann.with copper_coin", "adding object tower_key", "ua: quay_to_cliff.use", "ua: tower_door.with tower_key",
      "ua: tower_door.use", "adding object great_lamp", "ua: great_lamp.with lit_lantern", "adding object ending_click"}},
    {"look", "adventure_look.replay", 2200,
     {"ua: quay_lighthouse.info", "ua: quay_lamp_post.info", "ua: quay_lamp_post.use", "ua: quay_to_shed.use",
      "ua: shed_window.info", "ua: shed_nets.use", "ua: shelf.use", "ua: shed_to_quay.use", "ua: quay_to_cliff.use",
      "ua: cliff_lighthouse.info", "ua: cliff_sea.use", "ua: tower_door.use"}},
    {"midwalk", "adventure_midwalk.replay", 1400,
     {"ua: rope.use", "ua: brann.use", "adding object brann_talk", "ua: quay_to_shed.use", "adding object shed_to_quay"}},
    {"coin_held", "adventure_coin_held.replay", 2100,
     {"ua: copper_coin.use", "ua: brann.use", "ua: copper_coin.useon", "ua: brann.with copper_coin",
      "adding object tower_key"}},
};

void PrintTo(const Play& play, std::ostream* os) { *os << play.name; }

// The log's decisions: "ua:" lines cut before " charpos(", the objects added and the saves.
std::vector<std::string> decisions(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (const std::string& line : log) {
    if (line.rfind("ua: ", 0) == 0) out.push_back(line.substr(0, line.find(" charpos(")));
    if (line.rfind("adding object ", 0) == 0 || line.rfind("Game saved", 0) == 0) out.push_back(line);
  }
  return out;
}

class DemoAdventure : public ::testing::TestWithParam<Play> {};

TEST_P(DemoAdventure, PlaysItsWayWithoutAFault) {
  const Play& play = GetParam();
  const fs::path folder = fs::temp_directory_path() / ("vexa_adventure_" + std::string(play.name) + "_" +
                                                       std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::copy(VEXA_BUILD_DIR "/demo", folder, fs::copy_options::recursive);
  std::ofstream(folder / "vexa.cfg", std::ios::app) << "loguseractions=1\n";
  const int status = vexa::test_support::run_program(
      VEXA_BUILD_DIR "/vexa", {"--headless", "--fast", "--ticks", std::to_string(play.ticks), "--replay",
                               std::string(VEXA_SOURCE_DIR "/tests/demo/") + play.replay, "--data", folder.string(),
                               "--log", (folder / "run.log").string()});
  const std::vector<std::string> log = vexa::demo_test::read_lines(folder / "run.log");
  fs::remove_all(folder);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(vexa::demo_test::first_fault(log), "");

  const std::vector<std::string> seen = decisions(log);
  std::size_t at = 0;
  for (const std::string& d : seen)
    if (at < play.steps.size() && d == play.steps[at]) ++at;
  ASSERT_EQ(at, play.steps.size()) << "the play stopped before: " << play.steps[at];
}

INSTANTIATE_TEST_SUITE_P(Ways, DemoAdventure, ::testing::ValuesIn(kPlays),
                         [](const ::testing::TestParamInfo<Play>& info) { return std::string(info.param.name); });

}  // namespace
