// The player saves and loads through the script instructions: a two-screen game saves on its
// first screen, loads that save from the second, goes on from the loaded state and saves
// again; the slot names are written at shutdown.
#include <gtest/gtest.h>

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

// "phase": 0 at the start; 1 in the first save; 2 on the way to the second screen, whose
// load brings back 1; 3 once the loaded game went on, in the second save.
constexpr const char* kMain =
    ".class screen\n"
    "  get \"phase\"\n  push 0\n  OP_EQ\n  jumpf loaded\n"
    "  push 1\n  set \"phase\"\n  push 0\n  OP_SAVE_GAME\n"
    "  push 2\n  set \"phase\"\n  push \"second\"\n  OP_GOTO_SCREEN\n  OP_END\n"
    "loaded:\n"
    "  get \"phase\"\n  push 1\n  OP_EQ\n  jumpf hold\n"
    "  push 3\n  set \"phase\"\n  push 1\n  OP_SAVE_GAME\n"
    "hold:\n  OP_YIELD\n  jump hold\n"
    "end\n";
constexpr const char* kSecond =
    ".class screen\n"
    "  get \"phase\"\n  push 2\n  OP_EQ\n  jumpf hold\n  push 0\n  OP_LOAD_GAME\n"
    "hold:\n  OP_YIELD\n  jump hold\n"
    "end\n";

void write_text(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

std::int32_t saved_phase(const fs::path& save) {
  SaveContents contents;
  std::string error;
  if (!read_save_contents(test_support::file_bytes(save), contents, error)) return -1;
  for (std::int32_t i = 0; i < contents.var_count; ++i)
    if (std::string(reinterpret_cast<const char*>(contents.vars + i * 36)) == "phase")
      return static_cast<std::int32_t>(contents.vars[i * 36 + 32]);
  return -1;
}

TEST(SavePlayer, SavesLoadsAndGoesOnFromTheLoadedGame) {
  const std::string build = VEXA_BUILD_DIR;
  if (!fs::exists(build + "/vexa") || !fs::exists(build + "/vexa-adb")) GTEST_SKIP() << "the player is not built";
  test_support::TempFolder game("vexa_save_player");
  ASSERT_TRUE(game.made());
  write_text(game.path / "main.vasm", kMain);
  write_text(game.path / "second.vasm", kSecond);
  write_text(game.path / "manifest.txt", "object main main.vasm\nobject second second.vasm\n");
  write_text(game.path / "vexa.cfg", "videomode=640x480x16\nsound=0\nloglevel=2\n");
  ASSERT_EQ(test_support::run_program(build + "/vexa-adb", {"build", game.file("manifest.txt"), game.file("data.adb")}), 0);
  const int status = test_support::run_program(
      build + "/vexa", {"--headless", "--fast", "--ticks", "40", "--data", game.path.string(), "--log", game.file("run.log")});
  const std::string log = test_support::file_text(game.path / "run.log");
  EXPECT_EQ(status, 0) << log;
  EXPECT_NE(log.find("Saved games are kept in the game folder."), std::string::npos) << log;
  EXPECT_NE(log.find("Game loaded from save.0."), std::string::npos) << log;
  EXPECT_EQ(saved_phase(game.path / "save.0"), 1);
  EXPECT_EQ(saved_phase(game.path / "save.1"), 3);
  EXPECT_EQ(fs::file_size(game.path / "savnames.txt"), 99u * 51u);
  // The picture of the shown frame went with the save.
  EXPECT_EQ(test_support::run_program(build + "/vexa-save", {"thumb", game.file("save.1"), game.file("t.png")}), 0);
}

}  // namespace
}  // namespace vexa::engine::test
