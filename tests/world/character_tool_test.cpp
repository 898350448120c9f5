// vexa-chr end to end: a character made of generated FLC files compiled beside its definition
// file, listed and drawn; the definition's faults named by file and line; nothing left behind
// by a refused compile.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "flic_writer.h"

namespace {

namespace fs = std::filesystem;

// Runs the built vexa-chr program as a child process and checks its exit status, its printed text
// and the files it leaves. The fixture fills a temporary folder with sixteen generated walks; a
// test writes a definition that names them, compiles it, and reads the result back through info
// and sheet. Because the tool is reached through its command line, the strings expected here fix
// the wording of its reports.
struct ToolRun {
  int status;
  std::string out;
};

// The shell splits args at spaces, so the paths passed in must not contain one. Error output joins
// the same pipe, which lets out hold reports and faults alike; status stays -1 when the pipe
// cannot be opened.
ToolRun chr(const std::string& args) {
  const std::string cmd = std::string(VEXA_BUILD_DIR "/vexa-chr ") + args + " 2>&1";
  ToolRun r{-1, {}};
  if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
    char buffer[4096];
    // The pipe is drained to its end before pclose, so the tool is not cut off while it is still
    // writing.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) r.out.append(buffer, n);
    // pclose gives a wait status, not the exit code: an exit with 1 usually arrives as 256, and
    // WEXITSTATUS brings back the 1.
    r.status = WEXITSTATUS(::pclose(p));
  }
  return r;
}

void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A looping walk of three 16 x 24 frames whose figure moves one pixel to the right each frame,
// on a background of palette index `key`.
void write_walk(const fs::path& path, std::uint8_t key = 0) {
  std::vector<vexa::flic::Bytes> frames;
  for (int j = 0; j < 3; ++j) {
    vexa::flic::Bytes f(16 * 24, key);
    // The figure covers rows 4 to 21 and columns 4 + j to 9 + j, 6 x 18 pixels. In frame 2 it
    // starts at column 6, two to the right of frame 0, hence the "offset 2,0  picture 6x18 at 6,4"
    // the tests look for.
    for (int y = 4; y < 22; ++y)
      for (int x = 4 + j; x < 10 + j; ++x) f[static_cast<std::size_t>(y) * 16 + x] = 2;
    frames.push_back(f);
  }
  std::uint8_t palette[768] = {255, 0, 255, 200, 0, 0, 0, 200, 0};
  palette[765] = 255, palette[767] = 255;  // index 255 magenta too, as vexa-flic --key 255,0,255 makes it
  const vexa::flic::Bytes bytes = vexa::flic::encode_flc(frames, 16, 24, palette, 50);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

class CharacterTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("vexa_chr_tool_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (int d = 0; d < 16; ++d) write_walk(dir_ / ("w" + std::to_string(d) + ".flc"));
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string names(int n) {
    std::string s;
    for (int d = 0; d < n; ++d) s += "w" + std::to_string(d) + ".flc\n";
    return s;
  }
  fs::path dir_;
};

TEST_F(CharacterTool, CompilesListsAndDraws) {
  write(dir_ / "hero.def", names(16));
  const std::string out = (dir_ / "hero.chr").string();
  ToolRun r = chr("compile " + (dir_ / "hero.def").string() + " " + out);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("8 directions, K = 1"), std::string::npos) << r.out;
  r = chr("info " + out);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("animation 15 (direction 15): w15.flc, 3 frames, step 5"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("frame 2: offset 2,0  picture 6x18 at 6,4  crop 6x18 at 0,0"), std::string::npos) << r.out;
  r = chr("sheet " + out + " " + (dir_ / "sheet.png").string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_GT(fs::file_size(dir_ / "sheet.png"), 100u);
  // A temporary file beside the sheet must not outlive a successful run.
  EXPECT_FALSE(fs::exists(dir_ / "sheet.png.tmp"));
}

// Frames keyed at another palette index than 0 are cropped when the tool is given that key;
// without it the whole frame is the crop.
TEST_F(CharacterTool, TheCropFindsTheKeyTheFramesUse) {
  // Replaces the walks from SetUp by ones with background index 255. Index 0 has the same colour,
  // but no pixel uses it.
  for (int d = 0; d < 16; ++d) write_walk(dir_ / ("w" + std::to_string(d) + ".flc"), 255);
  write(dir_ / "hero.def", names(16));
  const std::string out = (dir_ / "hero.chr").string();
  struct Case {
    std::string options, frame;
  };
  const Case cases[] = {
      {"--key 255,0,255 ", "frame 2: offset 2,0  picture 6x18 at 6,4  crop 6x18 at 0,0"},
      {"", "frame 2: offset 0,0  picture 16x24 at 0,0  crop 16x24 at 0,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    // Both cases write the same hero.chr, so the second passes only if compile replaces an
    // existing file.
    ToolRun r = chr("compile " + c.options + (dir_ / "hero.def").string() + " " + out);
    ASSERT_EQ(r.status, 0) << r.out;
    r = chr("info " + out);
    EXPECT_NE(r.out.find(c.frame), std::string::npos) << r.out;
    r = chr("sheet " + c.options + out + " " + (dir_ / "sheet.png").string());
    EXPECT_EQ(r.status, 0) << r.out;
  }
  for (const char* bad : {"--key 256,0,0", "--key 1,2", "--key red"}) {
    const ToolRun r = chr(std::string("compile ") + bad + " " + (dir_ / "hero.def").string() + " " + out);
    EXPECT_EQ(r.status, 1) << bad;
    EXPECT_NE(r.out.find("bad key colour"), std::string::npos) << r.out;
  }
}

TEST_F(CharacterTool, DefinitionFaultsNameTheFileAndLineAndWriteNothing) {
  struct Case {
    std::string text, message;
  };
  const std::string def = (dir_ / "bad.def").string();
  // The first and third texts still hold sixteen names (3 + 1 + 12 and 5 + 1 + 10), so the count
  // is right and the bad name is the one fault. A wrong count belongs to the whole file, and its
  // message carries no line number.
  const Case cases[] = {
      {names(3) + "a_name_far_too_long.flc\n" + names(12), def + ":4: the name is too long"},
      {names(15), def + ": 15 animation names, but this character needs 16"},
      {names(5) + "gone.flc\n" + names(10), def + ":6: cannot read animation file gone.flc"},
  };
  for (const Case& c : cases) {
    write(def, c.text);
    const ToolRun r = chr("compile " + def + " " + (dir_ / "bad.chr").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir_ / "bad.chr"));
  }
  const ToolRun r = chr("info " + (dir_ / "missing.chr").string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("cannot read"), std::string::npos);
}

}  // namespace
