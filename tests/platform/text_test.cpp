// The text forms the platform reads: event lines (written and read back, bad lines refused)
// and Windows-1250 against Unicode and UTF-8.
#include <gtest/gtest.h>

#include <iconv.h>

#include "platform/cp1250.h"
#include "platform/event_text.h"

namespace vexa::platform {
namespace {

// The defaults let a case stop at the last field it needs; key events pass zeros for the point and
// button to reach scan and ch. The time is not set here, because parse_event_line hands it back
// separately.
Event make(EventType type, int x = 0, int y = 0, int button = 0, int scan = 0, int ch = 0, bool ctrl = false) {
  Event e;
  e.type = type;
  e.x = x, e.y = y, e.button = button, e.scan_code = scan, e.character = ch, e.ctrl = ctrl;
  return e;
}

// Each event is written, parsed and written again, and the two texts are compared, so the check
// covers the fields that format_event puts into the line.
TEST(EventLines, ReadBackWhatIsWritten) {
  const Event events[] = {
      make(EventType::Quit),
      make(EventType::Active),
      make(EventType::Inactive),
      make(EventType::MouseLeave),
      make(EventType::MouseMove, 320, -4),
      make(EventType::MouseDown, 1, 2, kButtonRight),
      make(EventType::MouseDoubleDown, 3, 4, kButtonMiddle),
      make(EventType::MouseUp, 5, 6, kButtonLeft),
      make(EventType::KeyDown, 0, 0, 0, 63, 0),
      make(EventType::KeyDown, 0, 0, 0, 31, 154, true),
  };
  for (const Event& e : events) {
    std::string line = format_event(e);
    Event back;
    // Starts at a value other than kNoEventTime, so the check below passes only if the parser
    // stores it for a line without a time.
    std::uint32_t at = 1;
    std::string error;
    ASSERT_EQ(parse_event_line(line.c_str(), back, at, error), EventLine::Event) << line << ": " << error;
    EXPECT_EQ(format_event(back), line);
    EXPECT_EQ(at, kNoEventTime);
  }
}

TEST(EventLines, AcceptedForms) {
  struct Case {
    const char* line;
    const char* as;
    std::uint32_t at;
  };
  // The second text is the form format_event settles on: button 0 comes back as left, a missing
  // character as 0, and ctrl moves behind the character. An "at 120" prefix is not part of the
  // event and comes back only through the third value.
  const Case cases[] = {
      {"  up   0 10 20\r\n", "up left 10 20", 0},
      {"down middle 1 1", "down middle 1 1", 0},
      {"at 120 key 28 13", "key 28 13", 120},
      {"key 1", "key 1 0", 0},
      {"key 30 ctrl 1", "key 30 1 ctrl", 0},
  };
  for (const Case& c : cases) {
    Event e;
    std::uint32_t at;
    std::string error;
    ASSERT_EQ(parse_event_line(c.line, e, at, error), EventLine::Event) << c.line << ": " << error;
    EXPECT_EQ(format_event(e), c.as);
    EXPECT_EQ(at, c.at);
  }
  Event e;
  std::uint32_t at;
  std::string error;
  for (const char* blank : {"", "   ", "# a comment", "\n"})
    EXPECT_EQ(parse_event_line(blank, e, at, error), EventLine::Blank) << blank;
  EXPECT_EQ(parse_event_line(nullptr, e, at, error), EventLine::Blank);
}

TEST(EventLines, RefuseBadLines) {
  const char* bad[] = {
      "jump",              // unknown event
      "move 1",            // missing y
      "move 1 2 3",        // too much
      "move x 2",          // not a number
      "move 99999999 0",   // beyond the coordinate range
      "down 3 1 1",        // no such button
      "up left",           // no point
      "key",               // no scan code
      "key 300",           // scan codes are 7 bits here
      "key 30 256",        // characters are bytes
      "key 30 ctrl ctrl",  // twice
      "key 30 shift",
      "at key 1",          // no time
      "at -5 quit",
      "at 10",             // no event after the time
      "averyveryverylongword 1",
      "quit now",
  };
  for (const char* line : bad) {
    // No line in the table names this type, so a parser that stored its result before finding the
    // error would be caught below.
    Event e = make(EventType::Active);
    std::uint32_t at;
    std::string error;
    EXPECT_EQ(parse_event_line(line, e, at, error), EventLine::Error) << line;
    EXPECT_FALSE(error.empty()) << line;
    EXPECT_EQ(e.type, EventType::Active) << "a refused line leaves the event alone: " << line;
  }
}

TEST(Cp1250, AgreesWithTheSystemConverter) {
  // Naming the byte order keeps iconv from putting a byte order mark first, which would take up
  // the four bytes of room in out.
  iconv_t cd = iconv_open("UTF-32LE", "CP1250");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP1250 converter on this system";
  // Starts at 1 because 0 is also the answer for a byte or character without a counterpart.
  for (int c = 1; c < 256; ++c) {
    char in = static_cast<char>(c);
    // iconv moves both pointers and lowers both counts, so they are set up afresh for every byte.
    char* inp = &in;
    std::size_t inleft = 1;
    std::uint32_t out = 0;
    char* outp = reinterpret_cast<char*>(&out);
    std::size_t outleft = sizeof out;
    std::size_t r = iconv(cd, &inp, &inleft, &outp, &outleft);
    // A byte the converter refuses must map to 0. One it knows must survive both directions: 0x9A
    // gives 0x161, and 0x161 gives 0x9A again.
    std::uint32_t expected = r == static_cast<std::size_t>(-1) ? 0 : out;
    EXPECT_EQ(cp1250_to_unicode(c), expected) << c;
    if (expected) {
      EXPECT_EQ(unicode_to_cp1250(expected), c) << c;
    }
  }
  iconv_close(cd);
  EXPECT_EQ(unicode_to_cp1250(0x4E00), 0);  // not in the code page
  EXPECT_EQ(cp1250_to_unicode(256), 0u);
}

TEST(Utf8, FirstCharacter) {
  struct Case {
    const char* text;
    bool ok;
    std::uint32_t cp;
  };
  // Worked through: C5 A1 is 5 * 64 + 0x21 = 0x161, and the x after it is ignored. C0 AF would
  // give 0x2F, which fits in one byte, and ED A0 80 would give 0xD800, so both are refused.
  const Case cases[] = {
      {"a", true, 'a'},
      {"\xC5\xA1x", true, 0x161},         // š
      {"\xE2\x82\xAC", true, 0x20AC},     // €
      {"\xF0\x9F\x98\x80", true, 0x1F600},
      {"", false, 0},
      {"\xC5", false, 0},                 // cut short
      {"\xC0\xAF", false, 0},             // overlong
      {"\xED\xA0\x80", false, 0},         // a surrogate
      {"\xFF", false, 0},
      {"\x80", false, 0},
  };
  for (const Case& c : cases) {
    std::uint32_t cp = 0;
    EXPECT_EQ(utf8_first(c.text, cp), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(cp, c.cp);
    }
  }
  std::uint32_t cp;
  EXPECT_FALSE(utf8_first(nullptr, cp));
}

}  // namespace
}  // namespace vexa::platform
