// The vexa-region tool end to end: a text becomes a record and comes back, bad input gives a
// message and a failure status, and a drawing of a way is written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include "../support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The status is the exit code, or -1 if the command could not be started or did not exit normally.
// The output holds both normal output and error messages.
struct ToolRun {
  int status;
  std::string out;
};

// The arguments go through a shell, so quotes inside them group words and file names must be fit
// for it.
ToolRun run(const std::string& args) {
  const std::string cmd = std::string(VEXA_BUILD_DIR) + "/vexa-region " + args + " 2>&1";
  ToolRun r{-1, {}};
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return r;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) r.out += buffer;
  // The output is read to its end before this wait; a tool blocked on a full pipe would otherwise
  // never finish. The result is a wait status, from which the exit code is unpacked.
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class RegionTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here also keeps the test body from running, so a build without the tool does not
    // count as a failure.
    if (!fs::exists(fs::path(VEXA_BUILD_DIR) / "vexa-region")) GTEST_SKIP() << "vexa-region not built";
    ASSERT_TRUE(temp_.made());
    dir = temp_.path;
  }
  std::string at(const char* name) const { return (dir / name).string(); }
  vexa::test_support::TempFolder temp_{"vexa_region_tool"};
  fs::path dir;
};

TEST_F(RegionTool, RecordTextWayAndDraw) {
  {
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the tool reads it.
    std::ofstream(at("u.txt")) << "0 0 300 0 300 300 200 300 200 100 100 100 100 300 0 300, 50 50\n";
  }
  ASSERT_EQ(run("record " + at("u.txt") + " ushape " + at("u.rec")).status, 0);
  EXPECT_EQ(fs::file_size(at("u.rec")), 38u + 2u + 8u * 6u);
  ToolRun text = run("text " + at("u.rec"));
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out, "0 0 300 0 300 300 200 300 200 100 100 100 100 300 0 300, 50 50\n");
  // (150, 200) lies in the gap between the legs of the U.
  EXPECT_EQ(run("inside " + at("u.rec") + " 150 200").out, "-1\n");

  // The ends lie in different legs, so a straight line would cross the gap. Only the first and
  // last points are pinned, not the route.
  ToolRun way = run("way " + at("u.rec") + " 50 250 250 250 plain");
  EXPECT_EQ(way.status, 0);
  EXPECT_EQ(way.out.rfind("50,250 ", 0), 0u) << way.out;
  EXPECT_NE(way.out.find(" 250,250\n"), std::string::npos) << way.out;

  ToolRun draw = run("draw " + at("u.rec") + " " + at("u.png") + " 50 250 250 250");
  EXPECT_EQ(draw.status, 0) << draw.out;
  std::ifstream png(at("u.png"), std::ios::binary);
  char magic[4] = {};
  png.read(magic, 4);
  // A PNG file carries these letters in its second to fourth bytes.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(RegionTool, BadInputFailsWithAMessage) {
  {
    std::ofstream(at("short.rec"), std::ios::binary) << "abc";
  }
  const struct {
    std::string args;
    const char* message;
  } cases[] = {
      {"record \"1 2 3 4, 5 5\" r " + at("r.rec"), "Reading error - not a region"},
      {"text " + at("missing.rec"), "cannot read"},
      {"text " + at("short.rec"), "region has no polygons"},
      {"way " + at("short.rec") + " 1 1 2 2", "no way from 1,1 to 2,2"},
      {"draw " + at("short.rec") + " out.png 1 x 2 2", "not a coordinate: x"},
      {"frobnicate", "usage:"},
  };
  for (const auto& c : cases) {
    const ToolRun r = run(c.args);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
  }
  // A refused text must not leave a record file behind.
  EXPECT_FALSE(fs::exists(at("r.rec")));
}

}  // namespace
