// A recorded play session of the demo's study replayed headless: every click, key and the mouse
// area reach their handlers, a floor click walks the main character, the same decisions and
// frames come out on every run, and frames drawn through dirty rectangles (the cursor moving
// across the scene) equal whole redraws.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/files.h"
#include "../support/run_program.h"

namespace {

namespace fs = std::filesystem;

const std::vector<int> kTicks = {35, 75, 95, 115, 145, 205, 305};

struct Session {
  int status = -1;
  std::vector<std::string> decisions;  // the "ua:", "endflag" and "adding object" lines
  fs::path folder;
};

Session play(const std::string& name, const std::string& extra_config) {
  Session s;
  s.folder = fs::temp_directory_path() / ("vexa_play_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(s.folder);
  fs::copy(VEXA_BUILD_DIR "/demo", s.folder, fs::copy_options::recursive);
  std::ofstream(s.folder / "vexa.cfg", std::ios::app) << "loguseractions=1\n" << extra_config;
  std::string at;
  for (int t : kTicks) at += (at.empty() ? "" : ",") + std::to_string(t);
  s.status = vexa::test_support::run_program(
      VEXA_BUILD_DIR "/vexa", {"--headless", "--fast", "--ticks", "600", "--replay",
                               VEXA_SOURCE_DIR "/tests/demo/study_session.replay", "--dump-frames",
                               (s.folder / "frames").string(), "--dump-at", at, "--data", s.folder.string(), "--log",
                               (s.folder / "run.log").string(), "study"});
  std::ifstream in(s.folder / "run.log");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("ua:", 0) == 0 || line == "endflag" || line.rfind("adding object", 0) == 0)
      s.decisions.push_back(line);
  return s;
}

std::string frame(const Session& s, int t) {
  char name[16];
  std::snprintf(name, sizeof name, "%06d.png", t);
  return vexa::test_support::file_text(s.folder / "frames" / name);
}

class DemoPlay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    first_ = play("first", "");
    second_ = play("second", "");
    whole_ = play("whole", "optimizedraw=0\n");
  }
  static void TearDownTestSuite() {
    for (Session* s : {&first_, &second_, &whole_}) fs::remove_all(s->folder);
  }
  static inline Session first_, second_, whole_;
};

TEST_F(DemoPlay, EveryActionReachesItsHandlerAndQuitEndsTheGame) {
  EXPECT_EQ(first_.status, 0);
  // The main character stands by the desk until the walk (cut short by Escape) takes it on.
  const std::vector<std::string> expected = {
      "ua: desk_lamp.info charpos(320,435,0)",   "ua: desk_lamp.use charpos(320,435,0)",
      "ua: desk_lamp.onkey 57 charpos(320,435,0)", "ua: mouse_area open: window_hint",
      "ua: mouse_area close: window_hint_off",    "ua: study_flame.info charpos(320,435,0)",
      "ua: study_door.use charpos(320,435,0)",     "ua: study_door.doubleuse charpos(320,435,0)",
      "ua: move 300,400 charpos(320,435,0)",       "ua: btn_resume.info charpos(313,422,0)",
      "ua: btn_quit.info charpos(313,422,0)",
  };
  std::vector<std::string> ua;
  for (const auto& l : first_.decisions)
    if (l.rfind("ua:", 0) == 0) ua.push_back(l);
  EXPECT_EQ(ua, expected);
  std::string log = vexa::test_support::file_text(first_.folder / "run.log");
  for (const char* fault : {"Cannot find", "not found", "rror", "before definition"})
    EXPECT_EQ(log.find(fault), std::string::npos) << "log has \"" << fault << "\"";
  EXPECT_NE(log.find("VEXA normal shutdown"), std::string::npos);
}

TEST_F(DemoPlay, TheSameSessionGivesTheSameDecisionsAndFrames) {
  EXPECT_EQ(first_.decisions, second_.decisions);
  for (int t : kTicks) {
    std::string a = frame(first_, t), b = frame(second_, t);
    ASSERT_FALSE(a.empty()) << "no frame at tick " << t;
    EXPECT_TRUE(a == b) << "frames differ at tick " << t;
  }
}

TEST_F(DemoPlay, DirtyRectangleFramesEqualWholeRedrawsWithTheCursor) {
  for (int t : kTicks) {
    std::string a = frame(first_, t), b = frame(whole_, t);
    ASSERT_FALSE(a.empty()) << "no frame at tick " << t;
    EXPECT_TRUE(a == b) << "frames differ at tick " << t;
  }
}

}  // namespace
