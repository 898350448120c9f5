// The demo's source check: the real demo passes, and each kind of wrong name or region in a
// small game is reported with the name at fault.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "demo_check.h"
#include "../support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Ends each message with a newline, so a failed expectation prints one problem per line.
std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

TEST(DemoCheck, BundledDemoHasNoProblems) {
  auto problems = vexa::demo::check_game(VEXA_SOURCE_DIR "/demo/data.manifest", VEXA_BUILD_DIR "/demo");
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

// A one-screen game: the screen's script is the case's, the rest is fixed.
struct BadGame {
  // Also becomes the test's name suffix, so two cases must not differ only in spaces or
  // punctuation.
  const char* what;
  // Goes between the ".class screen" line and the closing "end", so a script that is not empty has
  // to finish with its own newline.
  const char* script;          // body of the screen's main code
  const char* extra_manifest;  // more manifest lines
  const char* expected;        // a part of the first message expected, or "" for none
  // Only the first message's text is compared; this total catches extra ones, as with "gone",
  // whose missing file gives two.
  std::size_t count = 1;       // messages expected when `expected` is given
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BadGame's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const BadGame& c, std::ostream* os) { *os << c.what; }

// Some cases pin down what is not reported: "nowhere" is pushed twice for other instructions, yet
// the single message expected is about "nofile". "Walk" clashes with the region "walk", so names
// are unique across record kinds and regardless of letter case.
const BadGame kCases[] = {
    {"names that all resolve", "push \"pic\"\nOP_SET_PICTURE\npush \"walk\"\nOP_SET_WALK_REGION\n", "", ""},
    {"unknown picture", "push \"nopic\"\nOP_SET_PICTURE\n", "", "resource \"nopic\": no file-name record"},
    {"file name without its file", "push \"gone\"\nOP_START_SAMPLE\n", "fname gone missing.wav\n",
     "file missing.wav of gone is not in the game folder", 2},
    {"unknown walk region", "push \"nowalk\"\nOP_SET_WALK_REGION\n", "", "region \"nowalk\": no region record"},
    {"unknown trap region", "on trap \"notrap\"\nend\n", "", "region \"notrap\": no region record"},
    {"unknown text", "push \"notext\"\nOP_SET_TEXT\n", "", "text \"notext\": no text record"},
    {"unknown object", "push \"ghost\"\nOP_ADD_OBJECT\n", "", "object \"ghost\": no object record"},
    {"clone of a known record", "push \"prop.2\"\npush \"prop\"\nOP_ADD_CLONE\npush \"prop.2\"\nOP_REMOVE_OBJECT\n", "",
     ""},
    {"clone of an unknown record", "push \"x.1\"\npush \"nothing\"\nOP_ADD_CLONE\n", "",
     "object \"nothing\": no object record"},
    {"screen change to a plain object", "push \"prop\"\nOP_GOTO_SCREEN\n", "",
     "screen \"prop\": its record is not of class screen"},
    {"name pushed under other arguments", "push \"nowhere\"\npush 3\npush 4\nOP_MOVE_OBJECT\npush \"nowhere\"\n"
                                          "push 1\nOP_SET_DIALOG_VISIBLE\npush \"nofile\"\nOP_SET_ANIMATION\n",
     "", "resource \"nofile\""},
    {"region text that does not parse", "", "region broken broken.txt\n", "region broken does not parse"},
    {"name defined twice", "", "textline Walk again\n", "the name Walk is used twice"},
    {"script that does not assemble", "OP_NO_SUCH_THING\n", "", "first.vasm:"},
};

class DemoCheckCase : public ::testing::TestWithParam<BadGame> {};

// Builds a whole small game for each case: scripts, regions and manifest in the temporary folder,
// media in its "game" subfolder, then passes both paths to the check.
TEST_P(DemoCheckCase, ReportsTheFault) {
  const BadGame& c = GetParam();
  vexa::test_support::TempFolder temp("vexa_demo_check");
  ASSERT_TRUE(temp.made());
  const fs::path& dir = temp.path;
  // An output stream creates no folders and its failure to open would go unnoticed here, so this
  // comes before the writes.
  fs::create_directories(dir / "game");
  // The temporary stream closes at the end of the statement, so each file is complete before the
  // check reads it.
  auto write = [&](const fs::path& p, const std::string& text) { std::ofstream(p) << text; };
  write(dir / "first.vasm", std::string(".class screen\n") + c.script + "end\n");
  write(dir / "prop.vasm", ".class object\nend\n");
  write(dir / "walk.txt", "0 0 0 10 10 10 10 0, 5 5\n");
  // Written for every case, but it matters only where the extra manifest lines name it.
  write(dir / "broken.txt", "1 2 3 4\n");
  // One byte is enough: the clean case passes with it, so the check does not demand a real bitmap.
  write(dir / "game" / "pic.bmp", "x");
  write(dir / "data.manifest", std::string("# test game\nobject first first.vasm\nobject prop prop.vasm\n"
                                           "fname pic pic.bmp\nregion walk walk.txt\ntextline hello Hello\n") +
                                   c.extra_manifest);
  auto problems = vexa::demo::check_game((dir / "data.manifest").string(), (dir / "game").string());
  if (c.expected[0] == '\0') {
    EXPECT_TRUE(problems.empty()) << joined(problems);
  } else {
    // Must stop the test on a mismatch, since problems[0] is read next and the list could be
    // empty.
    ASSERT_EQ(problems.size(), c.count) << joined(problems);
    EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Games, DemoCheckCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadGame>& info) {
                           std::string name;
                           // Test names may hold only letters, digits and underscores: "unknown
                           // picture" becomes "unknown_picture". The cast keeps a negative char
                           // out of isalnum, where it is undefined.
                           for (const char* p = info.param.what; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST(DemoCheck, MissingManifestIsReported) {
  // The game folder is missing too, yet one message is expected: the unopened manifest ends the
  // check.
  auto problems = vexa::demo::check_game("/nonexistent/data.manifest", "/nonexistent");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("cannot open the manifest"), std::string::npos);
}

}  // namespace
