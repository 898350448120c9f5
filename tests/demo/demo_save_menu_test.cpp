// The demo's menus, played from recordings: the pause menu and its settings on the way; its
// Save opens the save menu, a slot takes a typed name and the game screen behind both menus is
// saved there; F3 opens the load menu and the slot loads. Every menu item and slot answers both
// mouse buttons, F2 and F3 open their menus, and a volume set in the menu survives the curtains
// of the screens that follow.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/files.h"
#include "storage/db_image.h"
#include "../support/run_program.h"

namespace {

namespace fs = std::filesystem;

class DemoSaveMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("vexa_save_menu_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::copy(VEXA_BUILD_DIR "/demo", folder_, fs::copy_options::recursive);
    for (const char* stale : {"save.0", "savnames.txt", "patch.adb"}) fs::remove(folder_ / stale);
    std::ofstream(folder_ / "vexa.cfg", std::ios::app) << "loguseractions=1\n";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Plays the replay from the study for `ticks` ticks; the exit status, and the log in `log_`.
  int play(const std::string& replay, int ticks) {
    const int status = vexa::test_support::run_program(
        VEXA_BUILD_DIR "/vexa", {"--headless", "--fast", "--ticks", std::to_string(ticks), "--replay", replay,
                                 "--data", folder_.string(), "--log", (folder_ / "run.log").string(), "study"});
    log_ = vexa::test_support::file_text(folder_ / "run.log");
    return status;
  }
  std::vector<std::string> lines_starting(const std::string& prefix) const {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < log_.size()) {
      std::size_t end = log_.find('\n', at);
      if (end == std::string::npos) end = log_.size();
      std::string line = log_.substr(at, end - at);
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
      at = end + 1;
    }
    return out;
  }

  fs::path folder_;
  std::string log_;
};

TEST_F(DemoSaveMenu, SavesUnderATypedNameAndLoadsItBack) {
  EXPECT_EQ(play(VEXA_SOURCE_DIR "/tests/demo/save_menu.replay", 420), 0) << log_;
  EXPECT_TRUE(fs::exists(folder_ / "save.0")) << log_;
  EXPECT_NE(log_.find("Game saved into save.0."), std::string::npos) << log_;
  EXPECT_NE(log_.find("Game loaded from save.0."), std::string::npos) << log_;
  // The slot names are written at shutdown: slot 0 carries the typed name.
  const std::string names = vexa::test_support::file_text(folder_ / "savnames.txt");
  ASSERT_GE(names.size(), 51u);
  EXPECT_EQ(std::string(names.c_str()), "ab");
  // Saved in the study, not in a menu.
  const std::vector<std::uint8_t> save = vexa::test_support::file_bytes(folder_ / "save.0");
  vexa::storage::DbImage image;
  std::string error;
  ASSERT_TRUE(vexa::storage::read_db_image(save.data(), save.size(), image, error)) << error;
  const vexa::storage::ImageSlot* screen = vexa::storage::find_image_slot(image, "__vexa_s");
  ASSERT_NE(screen, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(save.data() + screen->offset), "study");
  // The music's volume stepped down in the pause menu stays through every screen change and
  // the load: the curtains that fade the screens in go back to it, not to the old 80.
  const std::vector<std::string> volumes = lines_starting("music_volume=");
  ASSERT_FALSE(volumes.empty()) << log_;
  EXPECT_EQ(volumes.back(), "music_volume=75") << log_;
  EXPECT_EQ(std::count(volumes.begin(), volumes.end(), "music_volume=75"), 1) << log_;
  EXPECT_EQ(log_.find("Cannot show the thumbnail"), std::string::npos) << log_;
}

// Each step clicks with one button (or presses a key) and names the handler it must start;
// every item is clicked with both buttons on the way.
TEST_F(DemoSaveMenu, EveryItemAndSlotAnswersBothButtons) {
  struct Step {
    const char* button;  // "left", "right", or "key"
    int x, y;            // a key: its scan code and character
    const char* handler;  // the "ua:" line's object and handler, or none
  };
  const Step steps[] = {
      {"key", 1, 27, nullptr},  // Escape: the pause menu
      {"left", 410, 56, "setting.1.info"},     {"right", 410, 86, "setting.2.use"},
      {"left", 410, 116, "setting.3.info"},    {"right", 410, 146, "setting.4.use"},
      {"right", 410, 56, "setting.1.use"},     {"left", 410, 86, "setting.2.info"},
      {"right", 410, 116, "setting.3.use"},    {"left", 410, 146, "setting.4.info"},
      {"left", 230, 265, "btn_save.info"},     {"right", 570, 22, "menu_back.use"},
      {"left", 410, 86, "setting.2.info"},  // the pause menu put together again
      {"right", 230, 305, "btn_load.use"},     {"left", 570, 22, "menu_back.info"},
      {"right", 230, 225, "btn_resume.use"},   {"key", 1, 27, nullptr},
      {"right", 230, 265, "btn_save.use"},     {"key", 61, 0, nullptr},  // F3 over the save menu
      {"left", 570, 22, "menu_back.info"},     {"left", 60, 180, "slot.1.info"},  // its slots again
      {"key", 1, 27, nullptr},                 {"right", 120, 250, "slot_picture.4.use"},
      {"key", 1, 27, nullptr},                 {"right", 260, 180, "slot.2.use"},
      {"key", 1, 27, nullptr},                 {"left", 320, 108, "slot_picture.2.info"},
      {"key", 1, 27, nullptr},                 {"left", 570, 22, "menu_back.info"},
      {"left", 230, 225, "btn_resume.info"},   {"key", 61, 0, nullptr},  // F3: the load menu
      {"left", 60, 180, "slot.1.info"},        {"right", 120, 108, "slot_picture.1.use"},
      {"right", 570, 22, "menu_back.use"},     {"key", 60, 0, nullptr},  // F2: the save menu
      {"left", 570, 22, "menu_back.info"},     {"key", 1, 27, nullptr},
      {"key", 1, 27, "btn_resume.onkey 1"},    {"key", 1, 27, nullptr},  // Escape resumes, and pauses again
      {"right", 230, 345, "btn_quit.use"},
  };
  std::string replay = "vexa-replay 1\nseed 7\n";
  std::vector<std::string> expected;
  int tick = 30;
  for (const Step& s : steps) {
    const std::string at = std::to_string(s.x) + " " + std::to_string(s.y);
    if (std::string(s.button) == "key") {
      replay += "T " + std::to_string(tick) + " key " + at + "\n";
    } else {
      replay += "T " + std::to_string(tick) + " move " + at + "\n";
      replay += "T " + std::to_string(tick + 5) + " down " + s.button + " " + at + "\n";
      replay += "T " + std::to_string(tick + 6) + " up " + s.button + " " + at + "\n";
    }
    if (s.handler) expected.push_back(std::string("ua: ") + s.handler);
    tick += 40;
  }
  const fs::path file = folder_ / "buttons.replay";
  std::ofstream(file) << replay;
  EXPECT_EQ(play(file.string(), tick + 40), 0) << log_;
  std::vector<std::string> started;
  for (std::string line : lines_starting("ua: ")) {
    if (line.rfind("ua: mouse_area", 0) == 0) continue;
    started.push_back(line.substr(0, line.find(" charpos")));
  }
  EXPECT_EQ(started, expected) << log_;
  EXPECT_FALSE(fs::exists(folder_ / "save.0"));  // every typing was given up
  EXPECT_NE(log_.find("VEXA normal shutdown"), std::string::npos) << log_;  // Quit quits
  // Each volume was stepped twice from its start (80 or 100): 50 now.
  EXPECT_EQ(lines_starting("music_volume=").back(), "music_volume=50") << log_;
}

}  // namespace
