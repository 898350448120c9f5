// The demo's intro film, headless on the virtual clock: it plays whole before the first
// screen, a recorded key ends it at the same film frame when replayed, and a dumped frame of
// it is the generator's frame scaled to the screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/files.h"
#include "../support/run_program.h"
#include "image_io.h"

namespace {

namespace fs = std::filesystem;

class DemoFilm : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("vexa_demo_film_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::copy(VEXA_BUILD_DIR "/demo", folder_, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Plays the demo for `ticks` with extra options; gives the "Film end" line of the log.
  std::string play(int ticks, std::vector<std::string> extra) {
    std::vector<std::string> args = {"--headless", "--fast", "--ticks", std::to_string(ticks), "--data",
                                     folder_.string(), "--log", (folder_ / "run.log").string(), "showcase"};
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(vexa::test_support::run_program(VEXA_BUILD_DIR "/vexa", args), 0);
    std::ifstream in(folder_ / "run.log");
    std::string end;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("Film start", 0) == 0) start_ = line;
      if (line.rfind("Film end", 0) == 0) end = line;
    }
    return end;
  }
  fs::path folder_;
  std::string start_;
};

TEST_F(DemoFilm, IntroPlaysWholeBeforeTheFirstScreen) {
  std::string end = play(150, {});
  EXPECT_EQ(start_, "Film start (jpeg=0, wanted fps=12)");
  EXPECT_EQ(end.rfind("Film end (frames=36, ", 0), 0u) << end;
  EXPECT_NE(end.find("delays=0)."), std::string::npos) << end;
}

TEST_F(DemoFilm, QuittingDuringTheFilmClosesItAndShutsDown) {
  std::string end = play(10, {});  // the run ends ten ticks in, in the middle of the film
  ASSERT_EQ(end.rfind("Film end (frames=", 0), 0u) << end;
  EXPECT_LT(std::atoi(end.c_str() + std::string("Film end (frames=").size()), 36);
  EXPECT_NE(vexa::test_support::file_text(folder_ / "run.log").find("VEXA normal shutdown"), std::string::npos);
}

TEST_F(DemoFilm, RecordedKeyEndsTheReplayAtTheSameFilmFrame) {
  fs::path keys = folder_ / "keys.txt", recorded = folder_ / "recorded.txt";
  std::ofstream(keys) << "vexa-replay 1\nseed 7\nT 20 key 57 32\n";
  std::string first = play(60, {"--replay", keys.string(), "--record", recorded.string()});
  ASSERT_EQ(first.rfind("Film end (frames=", 0), 0u) << first;
  int frames = std::atoi(first.c_str() + std::string("Film end (frames=").size());
  EXPECT_GT(frames, 3);
  EXPECT_LT(frames, 36);
  EXPECT_NE(vexa::test_support::file_text(recorded).find("T 20 key 57"), std::string::npos);
  std::string again = play(60, {"--replay", recorded.string()});
  EXPECT_EQ(again.substr(0, again.find(',')), first.substr(0, first.find(',')));
}

TEST_F(DemoFilm, DumpedFrameIsTheFilmFrameOnScreen) {
  fs::path frames = folder_ / "frames";
  fs::create_directories(frames);
  play(31, {"--dump-frames", frames.string(), "--dump-at", "30"});
  vexa::flic::RgbImage shown;
  std::string error;
  ASSERT_TRUE(vexa::flic::read_image((frames / "000030.png").string(), shown, error)) << error;
  ASSERT_EQ(shown.width, 640);
  ASSERT_EQ(shown.height, 480);
  // The 320 x 240 film fills the 640 x 480 screen; the closest generated frame matches it.
  int best = INT_MAX, best_frame = -1;
  for (int n = 0; n < 36; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "intro_%03d.ppm", n);
    vexa::flic::RgbImage frame;
    ASSERT_TRUE(vexa::flic::read_image((folder_ / name).string(), frame, error)) << error;
    long long diff = 0;
    for (int y = 1; y < 480; y += 4)
      for (int x = 1; x < 640; x += 4)
        for (int c = 0; c < 3; ++c)
          diff += std::abs(shown.rgb[(static_cast<std::size_t>(y) * 640 + x) * 3 + c] -
                           frame.rgb[(static_cast<std::size_t>(y / 2) * 320 + x / 2) * 3 + c]);
    int mean = static_cast<int>(diff / (120 * 160 * 3));
    if (mean < best) {
      best = mean;
      best_frame = n;
    }
  }
  EXPECT_LT(best, 6) << "closest frame " << best_frame;
  EXPECT_GT(best_frame, 5);  // well into the film, not its first frame
}

}  // namespace
