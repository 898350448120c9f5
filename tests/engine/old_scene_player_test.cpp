// The player with the "oldscr" option: it loads hobar.chr, builds the first screen from
// demo.scr and puts the character on its walk region; a missing character ends the start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/files.h"
#include "../support/run_program.h"
#include "../support/temp_folder.h"

namespace vexa::engine::test {
namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the text is on disk before a program
// is started. An existing file is replaced, which the character tool test uses to change vexa.cfg.
void write_text(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

struct OldSceneGame {
  std::string build = VEXA_BUILD_DIR;
  test_support::TempFolder game{"vexa_old_scene"};

  // Call this before run: it writes the config and builds data.adb in the folder that run passes
  // as --data. It returns false when a built program or the demo character is missing, and also
  // when vexa-adb does not exit with 0; the tests then skip.
  bool ready() {
    if (!fs::exists(build + "/vexa") || !fs::exists(build + "/vexa-adb") || !fs::exists(build + "/demo/hero.chr"))
      return false;
    // The outline spans x 20 to 620 and y 200 to 470, so the charpos of 300 420 used by the tests
    // lies inside it. The manifest names the region "floor", the name moveregion refers to.
    write_text(game.path / "floor.txt", "20 470 620 470 620 200 20 200, 320 400\n");
    write_text(game.path / "manifest.txt", "region floor floor.txt\n");
    write_text(game.path / "vexa.cfg", "vexa.cfg\nvideomode=640x480x16\nsound=0\nloglevel=4\noldscr=1\n");
    return test_support::run_program(build + "/vexa-adb", {"build", game.file("manifest.txt"), game.file("data.adb")}) == 0;
  }
  // Call at most once per game folder, since copy_file throws when the target exists. The demo
  // hero takes the file name the player looks for, while its .flc files keep their own names.
  void add_character() {
    fs::copy_file(build + "/demo/hero.chr", game.path / "hobar.chr");
    for (const auto& entry : fs::directory_iterator(build + "/demo"))
      if (entry.path().extension() == ".flc") fs::copy_file(entry.path(), game.path / entry.path().filename());
    fs::copy_file(build + "/demo/hall.bmp", game.path / "hall.bmp");
  }
  // The extra words go after the fixed options. Each run logs to the same run.log, so a check that
  // some text is absent after a second run relies on the player starting that log afresh.
  std::string run(const std::vector<std::string>& words = {}, const char* ticks = "5") {
    std::vector<std::string> args = {"--headless", "--fast", "--ticks", ticks, "--data", game.path.string(), "--log",
                                     game.file("run.log")};
    args.insert(args.end(), words.begin(), words.end());
    status = test_support::run_program(build + "/vexa", args);
    return test_support::file_text(game.path / "run.log");
  }
  // Stays -1 until run stores the exit status, so it cannot pass for a success beforehand.
  int status = -1;
};

TEST(OldScenePlayer, BuildsTheSceneAndPlacesTheCharacter) {
  OldSceneGame g;
  if (!g.ready()) GTEST_SKIP() << "the player or the demo is not built";
  g.add_character();
  write_text(g.game.path / "demo.scr", "SCREEN\nbackground=hall.bmp\nmoveregion=floor\ncharpos=300 420\nchardir=4\n");
  write_text(g.game.path / "other.scr", "SCREEN\nbackground=hall.bmp\n");
  std::string log = g.run();
  EXPECT_EQ(g.status, 0) << log;
  // If the character message is missing, find gives npos, the largest value, and the comparison
  // fails.
  EXPECT_LT(log.find("Loading main character ..."), log.find("Loading scene from old fmt...")) << log;
  EXPECT_NE(log.find("Adding character"), std::string::npos) << log;
  EXPECT_NE(log.find("to screen demo.scr."), std::string::npos) << log;
  EXPECT_EQ(log.find("Chyba na radku"), std::string::npos) << log;

  // A scene named on the command line, without a walk region: no character on it.
  log = g.run({"other.scr"});
  EXPECT_EQ(g.status, 0) << log;
  EXPECT_EQ(log.find("Adding character"), std::string::npos) << log;
  // No scene file at all: an empty screen.
  fs::remove(g.game.path / "demo.scr");
  log = g.run();
  EXPECT_EQ(g.status, 0) << log;
  EXPECT_NE(log.find("Cannot open scene file demo.scr."), std::string::npos) << log;
}

// The character tool switched on in vexa.cfg: C starts it, TAB twice turns the character to
// direction 2, RIGHT nudges that phase's correction, F2 saves the character file, ESCAPE ends.
TEST(OldScenePlayer, CharacterToolSavesTheNudgedCorrection) {
  OldSceneGame g;
  if (!g.ready()) GTEST_SKIP() << "the player or the demo is not built";
  g.add_character();
  write_text(g.game.path / "vexa.cfg", "vexa.cfg\nvideomode=640x480x16\nsound=0\nloglevel=2\noldscr=1\nchartool=1\n");
  write_text(g.game.path / "demo.scr", "SCREEN\nbackground=hall.bmp\nmoveregion=floor\ncharpos=300 420\n");
  // The last key comes at T 7, so the runs below ask for 10 ticks; the default of 5 would end
  // before the save and the escape.
  write_text(g.game.path / "keys.txt",
             "vexa-replay 1\nseed 1\nT 2 key 46 99\nT 3 key 15 9\nT 4 key 15 9\nT 5 key 77 0\nT 6 key 60 0\nT 7 key 1 27\n");
  // Read before the run, because the tool saves over this same file.
  const std::string before = test_support::file_text(g.game.path / "hobar.chr");
  const std::string log = g.run({"--replay", g.game.file("keys.txt")}, "10");
  EXPECT_EQ(g.status, 0) << log;
  EXPECT_NE(log.find("Character saved to hobar.chr"), std::string::npos) << log;
  // The log message alone would not show that the nudge reached the file; the changed bytes do.
  EXPECT_NE(before, test_support::file_text(g.game.path / "hobar.chr"));
  EXPECT_EQ(log.find("moving phase error"), std::string::npos) << log;

  // Without the switch the start key does nothing.
  write_text(g.game.path / "vexa.cfg", "vexa.cfg\nvideomode=640x480x16\nsound=0\nloglevel=2\noldscr=1\n");
  // The first run has already changed hobar.chr, so the second run is compared with this newer
  // copy. The same keys are replayed, leaving chartool as the only setting that differs.
  const std::string saved = test_support::file_text(g.game.path / "hobar.chr");
  const std::string plain = g.run({"--replay", g.game.file("keys.txt")}, "10");
  EXPECT_EQ(plain.find("Character saved"), std::string::npos) << plain;
  EXPECT_EQ(saved, test_support::file_text(g.game.path / "hobar.chr"));
}

TEST(OldScenePlayer, MissingCharacterEndsTheStart) {
  OldSceneGame g;
  if (!g.ready()) GTEST_SKIP() << "the player or the demo is not built";
  // add_character is left out on purpose, so there is no hobar.chr; the valid scene file shows
  // that the character alone stops the start, before any scene is loaded.
  write_text(g.game.path / "demo.scr", "SCREEN\n");
  const std::string log = g.run();
  EXPECT_NE(log.find("cannot load character"), std::string::npos) << log;
  EXPECT_EQ(log.find("Loading scene from old fmt..."), std::string::npos) << log;
}

}  // namespace
}  // namespace vexa::engine::test
