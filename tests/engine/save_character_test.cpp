// A saved game keeps the main character: the player loads a character, places it, saves, moves
// it elsewhere and loads the save; the loaded game finds the character where it was saved.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../support/files.h"
#include "../support/run_program.h"
#include "../support/temp_folder.h"
#include "engine/save.h"

namespace vexa::engine::test {
namespace {

namespace fs = std::filesystem;

// "phase" 1 is saved with the character at spot_a; spot_b is where it stands when the save is
// loaded; the loaded game stores what it finds in "x", "y" and "shown_dir" and saves again.
constexpr const char* kGame = R"(
screen main {
  set_walk_region("walk");
  if (phase == 0) {
    load_character("hero", "hero_chr", "hero");
    place_character("hero", "spot_a", 4);
    phase = 1;
    save_game(0);
    place_character("hero", "spot_b", 8);
    phase = 2;
    load_game(0);
  } else if (phase == 1) {
    sleep(2);  // the load is over: the character stands where the save put it
    x = character_x("hero");
    y = character_y("hero");
    phase = 3;
    save_game(1);
  }
  while (true) yield;
}
object hero { }
)";

std::int32_t saved_var(const fs::path& save, const std::string& name) {
  SaveContents contents;
  std::string error;
  if (!read_save_contents(test_support::file_bytes(save), contents, error)) return -1000;
  for (std::int32_t i = 0; i < contents.var_count; ++i)
    if (std::string(reinterpret_cast<const char*>(contents.vars + i * 36)) == name) {
      std::int32_t v;
      std::memcpy(&v, contents.vars + i * 36 + 32, 4);
      return v;
    }
  return -1000;
}

TEST(SaveCharacter, TheLoadedGameHasTheCharacterWhereItWasSaved) {
  const std::string build = VEXA_BUILD_DIR;
  if (!fs::exists(build + "/vexa") || !fs::exists(build + "/demo/hero.chr")) GTEST_SKIP() << "the demo is not built";
  test_support::TempFolder game("vexa_save_character");
  ASSERT_TRUE(game.made());
  std::ofstream(game.path / "game.vs") << kGame;
  std::ofstream(game.path / "walk.txt") << "20 200 620 200 620 460 20 460, 320 330\n";
  std::ofstream(game.path / "spot_a.txt") << "190 290 210 290 210 310 190 310, 200 300\n";
  std::ofstream(game.path / "spot_b.txt") << "390 390 410 390 410 410 390 410, 400 400\n";
  std::ofstream(game.path / "manifest.txt") << "object main game.vs\nobject hero game.vs\nregion walk walk.txt\n"
                                               "region spot_a spot_a.txt\nregion spot_b spot_b.txt\nfname hero_chr hero.chr\n";
  std::ofstream(game.path / "vexa.cfg") << "videomode=640x480x16\nsound=0\nloglevel=2\n";
  fs::copy_file(build + "/demo/hero.chr", game.path / "hero.chr");
  for (const auto& entry : fs::directory_iterator(build + "/demo")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("hero_", 0) == 0 && entry.path().extension() == ".flc") fs::copy_file(entry.path(), game.path / name);
  }
  ASSERT_EQ(test_support::run_program(build + "/vexa-adb", {"build", game.file("manifest.txt"), game.file("data.adb")}), 0);
  const int status = test_support::run_program(
      build + "/vexa", {"--headless", "--fast", "--ticks", "40", "--data", game.path.string(), "--log", game.file("run.log")});
  const std::string log = test_support::file_text(game.path / "run.log");
  EXPECT_EQ(status, 0) << log;
  EXPECT_NE(log.find("Game loaded from save.0."), std::string::npos) << log;
  EXPECT_EQ(saved_var(game.path / "save.1", "phase"), 3) << log;
  EXPECT_EQ(saved_var(game.path / "save.1", "x"), 200) << log;
  EXPECT_EQ(saved_var(game.path / "save.1", "y"), 300) << log;
}

}  // namespace
}  // namespace vexa::engine::test
