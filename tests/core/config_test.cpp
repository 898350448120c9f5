// The configuration reader: squeezing, matching, options, key names, bad files, definitions.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/config.h"
#include "core/log.h"
#include "../support/log_capture.h"

using namespace vexa::core;

namespace {

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both keyword sets are registered against this fixture's options, so a line passed to apply
    // changes those options and the tests can read the result there.
    reset_key_slots(options);
    register_engine_options(keywords, options);
    register_input_keywords(keywords, options);
  }
  std::string log_text() { return log_.text(); }
  int apply(const std::string& line) {
    // apply_line takes a writable buffer, so the line is copied instead of handing over the
    // caller's constant string.
    std::string copy = line;
    return apply_line(keywords, copy.data());
  }
  std::string write_file(const std::string& bytes) {
    // Each test runs in a process of its own, in parallel with the others: names must differ.
    std::string path = ::testing::TempDir() + "vexa_cfg_" + std::to_string(::getpid()) + "_" +
                       std::to_string(counter++) + ".cfg";
    // Binary mode keeps line ends and NUL bytes exactly as given. The temporary stream closes at
    // the end of the statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  vexa::test_support::LogCapture log_{1};  // the default level, which the options may change
  Options options;
  KeywordList keywords;
  // Keeps the names apart when one test writes several files, where the process id alone would be
  // the same.
  int counter = 0;
};

TEST(SqueezeLine, Table) {
  // The cases pin down that blanks around '=' vanish, that runs of blanks inside a value shrink to
  // one, and that a ';' cuts off the rest of the line.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"   LogLevel  =  4   ; comment", "LogLevel=4"},
      {"path = my  games\\a.grp", "path=my games\\a.grp"},
      {"\t\tvideomode=\t800x600x16\r\n", "videomode=800x600x16"},
      {"; only a comment", ""},
      {"a =b= c", "a=b=c"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    // The line is squeezed in place, so s keeps its old size; the comparison goes through c_str()
    // to stop at the new end of the text.
    squeeze_line(s.data());
    EXPECT_STREQ(s.c_str(), c.out) << "input: " << c.in;
  }
}

TEST(MatchWord, Table) {
  // The result is the length of the matched word, or 0. Case is ignored, and the word must not run
  // on: a letter, a digit or byte 0xE9 after it refuses the match, while '_' lets it through, so
  // "debug_grab=1" matches "debug" with 5.
  const struct {
    const char* text;
    const char* word;
    int result;
  } cases[] = {
      {"debug=1", "debug", 5},   {"DEBUG=1", "debug", 5},   {"debug_grab=1", "debug", 5},
      {"debugx=1", "debug", 0},  {"debug2=1", "debug", 0},  {"debug\xe9", "debug", 0},
      {"deb", "debug", 0},       {"debug", "", 0},          {"f10", "F10", 3},
      {"F1", "F10", 0},          {"F10", "F1", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(match_word(c.text, c.word), c.result) << c.text << " / " << c.word;
}

TEST_F(ConfigTest, OptionLinesSetValues) {
  EXPECT_EQ(apply("   LogLevel =  4 ; more detail"), 1);
  EXPECT_EQ(options.loglevel, 4);
  // The option has to reach the running log too, not just the options structure.
  EXPECT_EQ(log_state().loglevel, 4);
  EXPECT_EQ(apply("videomode=800x600x16"), 1);
  EXPECT_EQ(options.videomode, 4);
  // Upper case and trailing words do not prevent the match.
  EXPECT_EQ(apply("videomode = 1024X768X32 trailing words"), 1);
  EXPECT_EQ(options.videomode, 8);
  EXPECT_EQ(apply("videomode=320x200x8"), 1);  // unknown: unchanged, still accepted
  EXPECT_EQ(options.videomode, 8);
  EXPECT_EQ(apply("transparency = 255, 0, 0x10"), 1);
  EXPECT_EQ(options.transparency.r, 255);
  // Numbers follow C notation: 0x10 is 16 here, and 010 in the next line is 8.
  EXPECT_EQ(options.transparency.b, 16);
  EXPECT_EQ(apply("slowcomp=010"), 1);  // octal
  EXPECT_EQ(options.slowcomp, 8);
  EXPECT_EQ(apply("sound=yes"), 1);  // not a number: unchanged, accepted
  EXPECT_EQ(options.sound, 0);
  // match_word would accept "debug" for this line as well, so the order in which keywords are
  // tried decides. Moving "debug" ahead of "debug_grab" would make this test fail.
  EXPECT_EQ(apply("debug_grab=1"), 1);
  EXPECT_EQ(options.debug, 0);  // the longer keyword was met first
  // The character after the keyword need not be '=': a dot is accepted, while a blank, two checks
  // further down, is not.
  EXPECT_EQ(apply("debug.1"), 1);
  EXPECT_EQ(options.debug, 1);
  EXPECT_EQ(apply("nosuchoption=1"), 0);
  EXPECT_EQ(apply("debug 1"), 0);
  EXPECT_EQ(apply("   "), 1);
}

TEST_F(ConfigTest, KeyNames) {
  EXPECT_EQ(apply("quit = F10"), 1);
  EXPECT_EQ(options.key_slots[1], 68);
  EXPECT_EQ(apply("quit=f9"), 1);
  EXPECT_EQ(options.key_slots[1], 67);
  // F11 is not a known key name, so the line is refused and the slot keeps the 67 set by F9.
  EXPECT_EQ(apply("quit=F11"), 0);
  EXPECT_EQ(options.key_slots[1], 67);
  EXPECT_EQ(apply("grab=PRINTSCN"), 1);
  EXPECT_EQ(options.key_slots[79], 55);
  EXPECT_EQ(key_code("DELETE"), 83);
  EXPECT_EQ(key_code("ESCAPE"), 1);
  EXPECT_EQ(key_code("NOPE"), -1);
}

TEST_F(ConfigTest, PlayerButtonsAndKeys) {
  EXPECT_EQ(options.key_slots[8], key_code("F3"));  // load and save keys by default
  EXPECT_EQ(options.key_slots[9], key_code("F2"));
  // Each case names the option through a pointer to member, so one loop can check different
  // fields.
  struct Case {
    const char* line;
    char Options::*field;
    char want;
  } letters[] = {
      {"leftbutton=U", &Options::left_button, 'U'}, {"rightbutton=m", &Options::right_button, 'M'},
      {"centerbutton=X", &Options::center_button, 'M'},  // other letters change nothing
      {"moveaction=U", &Options::move_action, 'U'},   {"moveaction=M", &Options::move_action, 'U'},
  };
  // The cases share one set of options and run in order: "moveaction=M" expects 'U' because the
  // line before it set that. Only the stored value is checked, not what apply returns.
  for (const Case& c : letters) {
    apply(c.line);
    EXPECT_EQ(options.*(c.field), c.want) << c.line;
  }
  EXPECT_EQ(apply("options_key=F5"), 1);
  EXPECT_EQ(options.key_slots[7], key_code("F5"));
  EXPECT_EQ(apply("use_key=NOKEY"), 0);  // refused: the binding keeps its value
  EXPECT_EQ(options.key_slots[3], 0);
}

TEST_F(ConfigTest, GroupPathLimits) {
  // Fills the table to its limit, path i going into slot i, so that the next line must be refused
  // and leave the count unchanged.
  for (int i = 0; i < kMaxGroupPaths; ++i) EXPECT_EQ(apply("path=g" + std::to_string(i) + ".grp"), 1);
  EXPECT_EQ(apply("path=one_too_many.grp"), 0);
  EXPECT_NE(log_text().find("Too many group file paths.\n"), std::string::npos);
  EXPECT_EQ(options.group_path_count, kMaxGroupPaths);
  EXPECT_STREQ(options.group_paths[19], "g19.grp");
  // New options are needed here: the first table is full, and its count error would come up
  // instead of the length error.
  Options fresh;
  KeywordList list;
  register_engine_options(list, fresh);
  // Exactly kGroupPathSize characters, which leaves no room for the terminating zero.
  std::string long_path = "path=" + std::string(kGroupPathSize, 'x');
  EXPECT_EQ(apply_line(list, long_path.data()), 0);
  EXPECT_NE(log_text().find("Too long group file pathname.\n"), std::string::npos);
}

TEST_F(ConfigTest, FileWithBadHeaderAndBadLinesStillReadsEverything) {
  std::string path = write_file("not the header\nloglevel=3\nbogus line\n\ndebug=1\n");
  read_keyword_file(keywords, path.c_str(), "vexa.cfg");
  EXPECT_EQ(options.loglevel, 3);
  EXPECT_EQ(options.debug, 1);
  std::string log = log_text();
  EXPECT_NE(log.find("\nChyba na radku 1 pri cteni ze souboru:" + path + " \n"), std::string::npos);
  EXPECT_NE(log.find("\nChyba na radku 3 pri cteni ze souboru:" + path + " \n"), std::string::npos);
  EXPECT_EQ(log.find("radku 5"), std::string::npos);
}

TEST_F(ConfigTest, LongLinesNulBytesAndBinaryDoNotLoseLaterLines) {
  std::string bytes = "vexa.cfg\n";
  bytes += "loglevel=2 ;" + std::string(600, 'x') + "\n";  // longer than a line may be
  // The length is given because the text holds a NUL: 7 characters, the NUL, 9 more and the line
  // end make 18.
  bytes += std::string("debug=1\0garbage=7\n", 18);       // a NUL byte ends the line's text
  // 37 is odd, so the products run through all 256 byte values within the first 256 steps, line
  // ends and NUL among them.
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>((i * 37) & 0xFF);
  // The leading line end closes the binary run, so that slowcomp starts on a line of its own.
  bytes += "\nslowcomp=1\n";
  std::string path = write_file(bytes);
  read_keyword_file(keywords, path.c_str(), "vexa.cfg");
  EXPECT_EQ(options.loglevel, 2);
  EXPECT_EQ(options.debug, 1);
  EXPECT_EQ(options.slowcomp, 1);
}

TEST_F(ConfigTest, MissingFileIsSilent) {
  read_keyword_file(keywords, "/nonexistent/vexa.cfg", "vexa.cfg");
  EXPECT_EQ(log_text(), "");
}

TEST_F(ConfigTest, OverlongKeywordIsFatal) {
  try {
    add_keyword(keywords, "a_keyword_that_is_much_too_long_x", nullptr);
    // Without this the test would pass if add_keyword returned normally instead of throwing.
    FAIL();
  } catch (const FatalExit& e) {
    EXPECT_EQ(e.text, "\nPrilis dlouhe klicove slovo: a_keyword_that_is_much_too_long_x\n");
  }
}

TEST(Definitions, ParseAndLookUp) {
  KeywordList list;
  char error[64] = {};
  // Returns 0 on success and otherwise the number of the line at fault, counted from 1.
  EXPECT_EQ(parse_definitions(list, "first = 3\n  second=0x10\nTHIRD =7\n", error, sizeof error), 0);
  EXPECT_EQ(definition_value(list, "first"), 3);
  EXPECT_EQ(definition_value(list, "SECOND"), 16);
  EXPECT_EQ(definition_value(list, "third"), 7);
  // An unknown name reads as 0. A defined 0 would look the same, and the table below expects "a=0"
  // to be refused as a low value.
  EXPECT_EQ(definition_value(list, "fourth"), 0);

  const struct {
    const char* text;
    int line;
    const char* error;
  } cases[] = {
      {nullptr, 1, "empty"},
      {"a=1\na=2", 2, "already defined"},
      {"a=0", 1, "low value"},
      {"a=1\n\nb=2", 2, "missing '='"},
      {"lonely", 1, "missing '='"},
      {"a b=1", 1, "missing '='"},
      {"a=", 1, "missing value"},
      {"abcdefghijabcdefghijabcdefghijab=1", 1, "too long identifier"},
  };
  for (const auto& c : cases) {
    // A new list for each case keeps an "a" defined by one case from counting as a duplicate in
    // the next.
    KeywordList fresh;
    // Cleared so that a message left by the previous case cannot satisfy the comparison.
    error[0] = '\0';
    EXPECT_EQ(parse_definitions(fresh, c.text, error, sizeof error), c.line) << (c.text ? c.text : "(none)");
    EXPECT_STREQ(error, c.error) << (c.text ? c.text : "(none)");
  }
}

}  // namespace
