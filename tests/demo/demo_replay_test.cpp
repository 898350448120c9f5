// End-to-end: a recorded session of the demo replayed headless with --fast, its frames at chosen
// ticks compared with the frames of the same replay drawn whole every tick (optimizedraw=0), so
// the references come from this build and nothing binary is committed.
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

const std::vector<int> kTicks = {40, 160, 330, 520, 700, 899};

int run_player(const std::vector<std::string>& args) {
  return vexa::test_support::run_program(VEXA_BUILD_DIR "/vexa", args);
}

// The frame a replay in `folder` dumped at tick `t`, or "" when there is none.
std::string read_frame(const fs::path& folder, int t) {
  char name[16];
  std::snprintf(name, sizeof name, "%06d.png", t);
  return vexa::test_support::file_text(folder / "frames" / name);
}

// A game folder of its own with extra vexa.cfg lines.
fs::path game_copy(const std::string& name, const std::string& extra_config) {
  fs::path folder = fs::temp_directory_path() / ("vexa_replay_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::copy(VEXA_BUILD_DIR "/demo", folder, fs::copy_options::recursive);
  std::ofstream(folder / "vexa.cfg", std::ios::app) << extra_config;
  return folder;
}

std::string dump_list() {
  std::string list;
  for (int t : kTicks) list += (list.empty() ? "" : ",") + std::to_string(t);
  return list;
}

class DemoReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    replay_ = fs::temp_directory_path() / ("vexa_replay_" + std::to_string(::getpid()) + ".txt");
    // Mouse moves, a click and a key that no screen handles: the game must run through them alike.
    std::ofstream(replay_) << "vexa-replay 1\nseed 12345\n"
                           << "T 20 move 320 240\nT 60 down left 100 100\nT 61 up left 100 100\n"
                           << "T 200 key 57 32\nT 400 move 10 470\n";
  }
  void TearDown() override {
    fs::remove(replay_);
    for (const auto& f : folders_) fs::remove_all(f);
  }
  // Replays the session in a fresh copy of the game and returns its folder.
  fs::path play(const std::string& name, const std::string& config) {
    fs::path folder = game_copy(name, config);
    folders_.push_back(folder);
    int status = run_player({"--headless", "--fast", "--ticks", std::to_string(kTicks.back() + 1), "--replay",
                             replay_.string(), "--dump-frames", (folder / "frames").string(), "--dump-at",
                             dump_list(), "--data", folder.string(), "--log", (folder / "run.log").string()});
    EXPECT_EQ(status, 0) << name;
    return folder;
  }
  fs::path replay_;
  std::vector<fs::path> folders_;
};

TEST_F(DemoReplay, DirtyRectangleFramesEqualWholeRedraws) {
  fs::path dirty = play("dirty", "");
  fs::path whole = play("whole", "optimizedraw=0\n");
  for (int t : kTicks) {
    std::string a = read_frame(dirty, t), b = read_frame(whole, t);
    ASSERT_FALSE(a.empty()) << "no frame at tick " << t;
    EXPECT_TRUE(a == b) << "frames differ at tick " << t;
  }
  std::string log = vexa::test_support::file_text(dirty / "run.log");
  for (const char* fault : {"not available", "Cannot find", "not found", "rror"})
    EXPECT_EQ(log.find(fault), std::string::npos) << "log has \"" << fault << "\"";
}

TEST_F(DemoReplay, TheSameReplayGivesTheSameFrames) {
  fs::path first = play("first", "");
  fs::path second = play("second", "");
  for (int t : kTicks) {
    std::string a = read_frame(first, t), b = read_frame(second, t);
    ASSERT_FALSE(a.empty()) << "no frame at tick " << t;  // two missing frames would compare equal
    EXPECT_TRUE(a == b) << "frames differ at tick " << t;
  }
}

}  // namespace

namespace {

// Reads a little-endian field of a file's bytes.
long field(const std::string& bytes, std::size_t at, int size) {
  long v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

TEST_F(DemoReplay, GrabKeyWritesTheShownFrameAsABitmap) {
  std::ofstream(replay_) << "vexa-replay 1\nseed 1\nT 160 key 67\nT 170 key 67\n";  // F9 twice
  fs::path folder = play("grab", "grab=F9\n");
  for (const char* name : {"grab0000.BMP", "grab0001.BMP"}) {
    std::string bmp = vexa::test_support::file_text(folder / name);
    ASSERT_GT(bmp.size(), 54u) << name;
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(field(bmp, 18, 4), 640);
    EXPECT_EQ(field(bmp, 22, 4), 480);
    EXPECT_EQ(field(bmp, 28, 2), 24);
    std::size_t lit = 0;
    for (std::size_t i = 54; i < bmp.size(); ++i) lit += bmp[i] != 0;
    EXPECT_GT(lit, bmp.size() / 2) << name << " shows the game, not a black screen";
  }
  EXPECT_FALSE(fs::exists(folder / "grab0002.BMP"));
}

}  // namespace
