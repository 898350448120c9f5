// Plays the demo's character screens headless from "hero_hall": the character is loaded, walks
// the hall, leaves it into the cellar, steps on the mat whose trap handler lights the lamp,
// idles with its jokes and walks on, without a fault in the log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTicks = 1200;  // the hall, the cellar and the hall again

TEST(DemoHero, WalksLeavesStepsOnTheTrapAndJokes) {
  const char* other = std::getenv("VEXA_PLAYER");
  const std::string player = other && other[0] ? other : VEXA_BUILD_DIR "/vexa";
  fs::path folder = fs::temp_directory_path() / ("vexa_demo_hero_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::copy(VEXA_BUILD_DIR "/demo", folder, fs::copy_options::recursive);
  const fs::path log_path = folder / "run.log";
  const int status = vexa::test_support::run_program(
      player, {"--headless", "--fast", "--ticks", std::to_string(kTicks), "--data", folder.string(), "--log",
               log_path.string(), "hero_hall"});
  std::vector<std::string> log;
  std::ifstream in(log_path);
  for (std::string line; std::getline(in, line);) log.push_back(line);
  fs::remove_all(folder);
  EXPECT_EQ(status, 0);

  std::vector<std::string> added;
  for (const auto& l : log)
    if (l.rfind("adding object ", 0) == 0) added.push_back(l.substr(14));
  // The hall's walk, the cellar entered through the exit, the mat's handler, the hall again.
  const std::vector<std::string> kOrder = {"hero_hall_show", "cellar_floor", "cellar_mat", "hero_cellar_show", "lamp",
                                           "hall_wall", "hero_hall_show"};
  std::size_t at = 0;
  for (const auto& name : added)
    if (at < kOrder.size() && name == kOrder[at]) ++at;
  EXPECT_EQ(at, kOrder.size()) << "the walk stopped before " << (at < kOrder.size() ? kOrder[at] : "");
  const char* kFaults[] = {"Cannot ", "not found", "is not available", "Error ", "out of region", "phase error",
                           "used before definition", "Attempt to"};
  for (const auto& line : log)
    for (const char* fault : kFaults) EXPECT_EQ(line.find(fault), std::string::npos) << line;
}

}  // namespace
