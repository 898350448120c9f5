// The recorded walkthrough replayed headless with --fast from start to end: it reaches its final
// screen with a clean log, gives the same frames on a second run and when drawn whole every
// tick, and the game it saved half-way, loaded in a fresh run with --load, goes on to the same
// end. The replay, its final screen and the game folder come from cmake/walkthrough.cmake.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../support/files.h"
#include "../support/run_program.h"
#include "walkthrough_log.h"

namespace {

namespace fs = std::filesystem;
using vexa::test_support::last_music_volume;
using vexa::test_support::screens_entered;

constexpr const char* kMarker = "# half-way: saved in slot 1";
constexpr int kSaveSlot = 1;
// Run on after the last event: the game's last steps (a pause, a curtain, the end screen) take
// their time, and the end must be still.
constexpr int kSettleTicks = 500;
constexpr int kDumps = 12;
constexpr int kQuietTicks = 150;  // between the save and the next event

// The replay file as the harness needs it: its header lines, every event line with its tick,
// and where the half-way marker stands.
struct Replay {
  std::vector<std::string> head;  // "vexa-replay 1", "seed N"
  struct Line {
    long long tick;
    std::string text;  // the whole line
  };
  std::vector<Line> before, after;  // the events before and after the marker
  bool marked = false;
  std::string error;

  long long last_tick() const {
    long long t = 0;
    for (const auto* part : {&before, &after})
      for (const Line& l : *part) t = std::max(t, l.tick);
    return t;
  }
  // The save is made in the tick that takes the last event before the marker (the Enter that
  // ends the slot's name).
  long long save_tick() const { return before.empty() ? 0 : before.back().tick + 1; }
};

Replay read_replay(const std::string& path) {
  Replay r;
  std::ifstream in(path);
  if (!in) {
    r.error = "cannot read " + path;
    return r;
  }
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == kMarker) {
      r.marked = true;
      continue;
    }
    if (line.rfind("T ", 0) == 0) {
      std::istringstream fields(line.substr(2));
      long long tick = -1;
      if (!(fields >> tick) || tick < 0) {
        r.error = path + ":" + std::to_string(number) + ": no tick";
        return r;
      }
      (r.marked ? r.after : r.before).push_back({tick, line});
    } else if (line.rfind("vexa-replay", 0) == 0 || line.rfind("seed ", 0) == 0) {
      r.head.push_back(line);
    }
  }
  return r;
}

// The part of the replay after the marker, its ticks counted from the load instead of the start.
std::string resumed_replay(const Replay& r) {
  std::string out;
  for (const auto& h : r.head) out += h + "\n";
  for (const auto& l : r.after) {
    const std::string rest = l.text.substr(l.text.find(' ', 2));
    out += "T " + std::to_string(l.tick - r.save_tick()) + rest + "\n";
  }
  return out;
}

struct Played {
  int status = -1;
  fs::path folder;
  std::string log;
  std::string frame(long long tick) const {
    char name[32];
    std::snprintf(name, sizeof name, "%06lld.png", tick);
    return vexa::test_support::file_text(folder / "frames" / name);
  }
};

// A fresh copy of the game without what earlier runs left in it, with `config` appended to vexa.cfg.
fs::path fresh_game(const std::string& name, const std::string& config) {
  fs::path folder = fs::temp_directory_path() / ("vexa_walkthrough_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::copy(VEXA_WALKTHROUGH_GAME, folder, fs::copy_options::recursive);
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind("save.", 0) == 0 || file == "savnames.txt" || file == "patch.adb" || file == "vexa.log")
      fs::remove(entry.path());
  }
  // The user-action log also names every screen entered.
  std::ofstream(folder / "vexa.cfg", std::ios::app) << "\nloguseractions=1\n" << config;
  return folder;
}

std::string tick_list(const std::vector<long long>& ticks) {
  std::string list;
  for (long long t : ticks) list += (list.empty() ? "" : ",") + std::to_string(t);
  return list;
}

Played play(const fs::path& folder, const std::string& replay, long long ticks, const std::vector<long long>& dumps,
            const std::vector<std::string>& extra) {
  Played run;
  run.folder = folder;
  std::vector<std::string> args = {"--headless",    "--fast",
                                   "--ticks",       std::to_string(ticks),
                                   "--replay",      replay,
                                   "--dump-frames", (folder / "frames").string(),
                                   "--dump-at",     tick_list(dumps),
                                   "--data",        folder.string(),
                                   "--log",         (folder / "run.log").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  std::istringstream words(VEXA_WALKTHROUGH_START);
  for (std::string w; words >> w;) args.push_back(w);
  run.status = vexa::test_support::run_program(VEXA_BUILD_DIR "/vexa", args);
  run.log = vexa::test_support::file_text(folder / "run.log");
  return run;
}

// What a finished game's log must not hold: the engine's messages for each kind of fault.
struct Fault {
  const char* kind;
  const char* text;
};
const Fault kFaults[] = {
    {"script error", "encountered at addr"},
    {"script error", "Invalid opcode"},
    {"script error", "Invalid instruction pointer"},
    {"script error", "Invalid string"},
    {"script error", "stack overflow"},
    {"script error", "stack underflow"},
    {"script error", "division by zero"},
    {"script error", "process table full"},
    {"script error", "used before definition"},
    {"script error", "Missing variable name"},
    {"script error", "non-integer variable"},
    {"script error", "non-string variable"},
    {"missing name", "Cannot find"},
    {"missing name", "not found"},
    {"missing name", "does not exist"},
    {"missing name", "not exists"},
    {"missing name", "is not in the scene"},
    {"missing name", "Cannot remove object"},
    {"missing name", "is already removed"},
    {"missing name", "Cannot open"},
    {"missing name", "Cannot load"},
    {"missing name", "Cannot play joking"},
    {"missing name", "Unknown key code"},
    {"missing instruction", "is not available in this engine"},
    {"missing instruction", "is not served yet"},
    {"missing instruction", "are not available"},
};

void expect_clean(const Played& run, const char* which) {
  EXPECT_EQ(run.status, 0) << which;
  for (const Fault& f : kFaults) {
    const std::size_t at = run.log.find(f.text);
    if (at == std::string::npos) continue;
    const std::size_t start = run.log.rfind('\n', at) + 1;
    ADD_FAILURE() << which << ": the log has a " << f.kind << ": "
                  << run.log.substr(start, run.log.find('\n', at) - start);
  }
  EXPECT_NE(run.log.find("VEXA normal shutdown"), std::string::npos) << which << " did not end normally";
}

// Whether `screen` is among the screens entered; the failure lists them.
::testing::AssertionResult enters(const std::vector<std::string>& screens, const std::string& screen) {
  if (std::find(screens.begin(), screens.end(), screen) != screens.end()) return ::testing::AssertionSuccess();
  std::string list;
  for (const auto& s : screens) list += " " + s;
  return ::testing::AssertionFailure() << "the screen " << screen << " is not entered; entered:" << list;
}

class Walkthrough : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    replay_ = read_replay(VEXA_WALKTHROUGH_REPLAY);
    end_ = replay_.last_tick() + kSettleTicks;
    for (int i = 1; i <= kDumps; ++i) dumps_.push_back(end_ * i / kDumps);
  }
  static void TearDownTestSuite() {
    for (auto& [name, run] : runs_) fs::remove_all(run.folder);
    runs_.clear();
  }
  void SetUp() override { ASSERT_TRUE(replay_.error.empty()) << replay_.error; }

  // The whole replay, played once per name and process (the tests share the runs they need).
  static const Played& whole_replay(const std::string& name, const std::string& config) {
    auto found = runs_.find(name);
    if (found == runs_.end())
      found = runs_.emplace(name, play(fresh_game(name, config), VEXA_WALKTHROUGH_REPLAY, end_, dumps_, {})).first;
    return found->second;
  }
  static const Played& first() { return whole_replay("first", ""); }

  static inline Replay replay_;
  static inline long long end_ = 0;
  static inline std::vector<long long> dumps_;
  static inline std::map<std::string, Played> runs_;
};

TEST_F(Walkthrough, ReachesItsFinalScreenWithACleanLog) {
  const Played& run = first();
  expect_clean(run, "the replay");
  const std::string saved = "Game saved into save." + std::to_string(kSaveSlot) + ".";
  const std::size_t at = run.log.find(saved);
  ASSERT_NE(at, std::string::npos) << "the replay saved nothing in slot " << kSaveSlot;
  // Entered after the save: a screen of the game's second half, not one it began on.
  EXPECT_TRUE(enters(screens_entered(run.log.substr(at)), VEXA_WALKTHROUGH_SCREEN)) << "after the save";
}

TEST_F(Walkthrough, FramesEqualThoseOfASecondReplayAndOfWholeRedraws) {
  const Played& a = first();
  const Played& b = whole_replay("second", "");
  const Played& whole = whole_replay("whole", "optimizedraw=0\n");
  int compared = 0;
  for (long long t : dumps_) {
    const std::string frame = a.frame(t);
    // A film may step over a tick, or the game may have ended: then no run has that frame.
    if (frame.empty()) {
      EXPECT_TRUE(b.frame(t).empty() && whole.frame(t).empty()) << "only the first run lacks the frame of tick " << t;
      continue;
    }
    ++compared;
    EXPECT_TRUE(frame == b.frame(t)) << "the second replay's frame differs at tick " << t;
    EXPECT_TRUE(frame == whole.frame(t)) << "the whole redraw differs at tick " << t;
  }
  EXPECT_GE(compared, kDumps / 2) << "too few frames were dumped";
}

TEST_F(Walkthrough, TheGameSavedHalfWayGoesOnToTheSameEndInAFreshRun) {
  ASSERT_TRUE(replay_.marked) << "the replay has no line \"" << kMarker << "\"";
  ASSERT_FALSE(replay_.before.empty() || replay_.after.empty()) << "the marker must stand between events";
  ASSERT_GE(replay_.after.front().tick - replay_.before.back().tick, kQuietTicks)
      << "the next event must come at least " << kQuietTicks << " ticks after the save";
  const Played& a = first();
  const std::string save = "save." + std::to_string(kSaveSlot);
  ASSERT_TRUE(fs::exists(a.folder / save)) << "the first run saved nothing in slot " << kSaveSlot;
  // The last frame the first run shows (a game that quits itself ends before the last dump).
  long long last = -1;
  for (long long t : dumps_)
    if (t > replay_.save_tick() && !a.frame(t).empty()) last = t;
  ASSERT_GE(last, 0) << "the first run shows no frame after the save";

  // Only the save and the slot names go over to the fresh game.
  fs::path folder = fresh_game("loaded", "");
  for (const char* file : {save.c_str(), "savnames.txt"}) fs::copy_file(a.folder / file, folder / file);
  const fs::path resumed = folder / "resumed.replay";
  std::ofstream(resumed) << resumed_replay(replay_);
  const long long ticks = end_ - replay_.save_tick();
  const long long shown = last - replay_.save_tick();
  Played b = play(folder, resumed.string(), ticks, {shown}, {"--load", std::to_string(kSaveSlot)});
  runs_.emplace("loaded", b);

  expect_clean(b, "the loaded game");
  EXPECT_NE(b.log.find("Game loaded from " + save + "."), std::string::npos) << "the save was not loaded";
  EXPECT_TRUE(enters(screens_entered(b.log), VEXA_WALKTHROUGH_SCREEN)) << "the loaded game";
  EXPECT_EQ(last_music_volume(b.log), last_music_volume(a.log)) << "the music volume at the end";
  EXPECT_TRUE(a.frame(last) == b.frame(shown))
      << "the loaded game's frame of tick " << shown << " differs from the first run's of tick " << last;
}

}  // namespace
