// The message ring, the log filter and the exit report's rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/log.h"

using namespace vexa::core;

namespace {

// Exercises the log's shared state, which the fixture resets around each test so that no message,
// stream or hook setting carries over. Fatal errors are made to throw, and message boxes are
// collected as strings instead of being shown. An accepted message becomes last_message, and the
// exit report judges by that text whether a box is due. Screen messages also fill a ring of lines
// that expire as they are read.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_log();
    throw_on_fatal();
    log_state().message_box = [this](const char*, const char* text) { boxes.push_back(text); };
  }
  void TearDown() override { reset_log(); }
  std::vector<std::string> boxes;
};

TEST_F(LogTest, WithoutStreamNothingIsAccepted) {
  log_printf(0, "hello\n");
  EXPECT_STREQ(log_state().last_message, "");
  report_exit(false);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(LogTest, LevelFilterAndLastMessage) {
  attach_log_stream(std::tmpfile(), true);
  log_printf(2, "too fine\n");
  EXPECT_STREQ(log_state().last_message, "");
  log_printf(1, "%s %d\n", "error", 7);
  EXPECT_STREQ(log_state().last_message, "error 7\n");
  std::string big(900, 'z');
  log_printf(0, "%s", big.c_str());
  // The 900 characters are cut to kLastMessageSize, which does not count the terminator.
  EXPECT_EQ(std::strlen(log_state().last_message), static_cast<std::size_t>(kLastMessageSize));
}

TEST_F(LogTest, ExitReportShowsOnlyRealMessages) {
  const struct {
    const char* last;
    bool box;
  } cases[] = {{"", false}, {"\n", false}, {"VEXA normal shutdown\n", false}, {"cannot load character\n", true}};
  for (const auto& c : cases) {
    boxes.clear();
    attach_log_stream(std::tmpfile(), true);
    log_printf(0, "%s", c.last);
    report_exit(false);
    EXPECT_EQ(boxes.size(), c.box ? 1u : 0u) << c.last;
  }
  boxes.clear();
  attach_log_stream(std::tmpfile(), true);
  // A lone newline shows no box after a normal exit, so the box below comes from the abnormal flag
  // alone.
  log_printf(0, "\n");
  report_exit(true);  // abnormal: its own line becomes the last message
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "\nAbnormal termination!\n");
}

TEST_F(LogTest, ScreenMessagesTakeOneSlotPerLine) {
  attach_log_stream(std::tmpfile(), true);
  log_state().loglevel = 2;
  screen_message("first\nsecond\n");
  EXPECT_EQ(message_ring_position(), 2);
  EXPECT_STREQ(log_state().ring[1].text, "first");
  EXPECT_STREQ(log_state().ring[2].text, "second");
  EXPECT_STREQ(log_state().last_message, "first\nsecond\n");
  // The empty line between the two newlines takes a slot of its own, and the unfinished last line
  // counts too: slots 3, 4 and 5.
  screen_message("a\n\nb");
  EXPECT_EQ(message_ring_position(), 5);
  EXPECT_STREQ(log_state().ring[3].text, "a");
  EXPECT_STREQ(log_state().ring[4].text, "");
  EXPECT_STREQ(log_state().ring[5].text, "b");
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(log_state().ring[i].countdown, kMessageFrames);
}

TEST_F(LogTest, RingWrapsAndLinesExpire) {
  for (int i = 0; i < 11; ++i) screen_message("line %d", i);
  EXPECT_EQ(message_ring_position(), 1);
  EXPECT_STREQ(log_state().ring[1].text, "line 10");  // overwrote the oldest
  EXPECT_STREQ(log_state().ring[2].text, "line 1");
  EXPECT_EQ(message_line(10), nullptr);
  EXPECT_EQ(message_line(-1), nullptr);
  // Reading a line is what counts it down, so kMessageFrames reads return the text and the next
  // returns an empty string.
  for (int frame = 0; frame < kMessageFrames; ++frame) EXPECT_STREQ(message_line(1), "line 10");
  EXPECT_STREQ(message_line(1), "");
  EXPECT_EQ(log_state().ring[1].countdown, 0);
}

TEST_F(LogTest, FatalErrorEndsThroughTheHook) {
  attach_log_stream(std::tmpfile(), true);
  try {
    fatal_error("cannot load %s\n", "character");
    FAIL();
  } catch (const FatalExit& e) {
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(e.text, "cannot load character\n");
  }
  EXPECT_EQ(log_state().stream, nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  // The box text has one newline more than the text carried by the exception.
  EXPECT_EQ(boxes[0], "cannot load character\n\n");
}

TEST(FpuReport, NamesTheFields) {
  char text[1001];
  fpu_report(text, sizeof text);
  EXPECT_NE(std::strstr(text, "FPU control word is set to: 0x"), nullptr);
  EXPECT_NE(std::strstr(text, "Rounding: round to nearest (even)\n"), nullptr);
  char tiny[8];
  fpu_report(tiny, sizeof tiny);
  // Seven characters and the terminator fill the 8-byte buffer, so a report that is too long is
  // cut but still terminated.
  EXPECT_EQ(std::strlen(tiny), 7u);
}

}  // namespace
