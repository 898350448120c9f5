// Parsing and writing the one-line text form of window events.
#include "platform/event_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vexa::platform {

namespace {

// Translates between one line of text and one Event. Parsing moves a cursor over the caller's
// string from left to right: an optional time, the event's word, then the arguments that word
// calls for, with leftover text counted as an error. The event is built in a local and handed out
// only once the whole line has been accepted. Writing goes the other way and uses the same words,
// so the two directions have to be changed together.
struct Reader {
  const char* p;

  void skip_space() {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  }
  bool at_end() {
    skip_space();
    return *p == 0;
  }
  // The next word, up to kWord - 1 characters; false at the end or for a longer word.
  static constexpr int kWord = 16;
  bool word(char out[kWord]) {
    skip_space();
    int n = 0;
    while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
      if (n == kWord - 1) return false;
      out[n++] = *p++;
    }
    out[n] = 0;
    return n > 0;
  }
  // Steps past the number only on success, so a caller can try the same text as a word after a
  // failure.
  bool number(long min, long max, long& out) {
    skip_space();
    if (!*p) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old value would make a good
    // number fail.
    errno = 0;
    long v = std::strtol(p, &end, 10);
    if (end == p || errno != 0 || v < min || v > max) return false;
    // The number has to end at white space or the end of the line: "12x" is refused rather than
    // read as 12.
    if (*end && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n') return false;
    p = end;
    out = v;
    return true;
  }
};

bool parse_button(Reader& r, int& button) {
  char w[Reader::kWord];
  if (!r.word(w)) return false;
  if (!std::strcmp(w, "left") || !std::strcmp(w, "0")) button = kButtonLeft;
  else if (!std::strcmp(w, "right") || !std::strcmp(w, "1")) button = kButtonRight;
  else if (!std::strcmp(w, "middle") || !std::strcmp(w, "2")) button = kButtonMiddle;
  else return false;
  return true;
}

bool parse_point(Reader& r, Event& e) {
  long x, y;
  // The limit of 1048576 either way keeps the casts to int below lossless.
  if (!r.number(-kMaxEventCoordinate, kMaxEventCoordinate, x) ||
      !r.number(-kMaxEventCoordinate, kMaxEventCoordinate, y))
    return false;
  e.x = static_cast<int>(x);
  e.y = static_cast<int>(y);
  return true;
}

// A button value other than right or middle is written as left.
const char* button_name(int b) {
  return b == kButtonRight ? "right" : b == kButtonMiddle ? "middle" : "left";
}

}  // namespace

// A null line counts as blank. Unlike out, at_ms is set on each call, even when the line turns out
// blank or wrong.
EventLine parse_event_line(const char* line, Event& out, std::uint32_t& at_ms, std::string& error) {
  Reader r{line ? line : ""};
  // The no-time value is 0, so "at 0" and a line without a time give the same result.
  at_ms = kNoEventTime;
  if (r.at_end() || *r.p == '#') return EventLine::Blank;
  char w[Reader::kWord];
  if (!r.word(w)) {
    error = "unknown event";
    return EventLine::Error;
  }
  if (!std::strcmp(w, "at")) {
    long ms;
    if (!r.number(0, 0x7FFFFFFF, ms)) {
      error = "bad time after 'at'";
      return EventLine::Error;
    }
    at_ms = static_cast<std::uint32_t>(ms);
    if (!r.word(w)) {
      error = "no event after the time";
      return EventLine::Error;
    }
  }
  Event e;
  bool ok = true;
  if (!std::strcmp(w, "quit")) {
    e.type = EventType::Quit;
  } else if (!std::strcmp(w, "active")) {
    e.type = EventType::Active;
  } else if (!std::strcmp(w, "inactive")) {
    e.type = EventType::Inactive;
  } else if (!std::strcmp(w, "leave")) {
    e.type = EventType::MouseLeave;
  } else if (!std::strcmp(w, "move")) {
    e.type = EventType::MouseMove;
    ok = parse_point(r, e);
  } else if (!std::strcmp(w, "down") || !std::strcmp(w, "double") || !std::strcmp(w, "up")) {
    // Tells the three words apart by letters: 'u' first is "up", "ou" after the first letter is
    // "double", and what remains is "down".
    e.type = w[0] == 'u' ? EventType::MouseUp : w[1] == 'o' && w[2] == 'u' ? EventType::MouseDoubleDown
                                                                          : EventType::MouseDown;
    ok = parse_button(r, e.button) && parse_point(r, e);
  } else if (!std::strcmp(w, "key")) {
    e.type = EventType::KeyDown;
    long scan = 0;
    ok = r.number(0, 127, scan);
    e.scan_code = static_cast<int>(scan);
    // After the scan code, the character and ctrl may come in either order: "key 46 3 ctrl" gives
    // scan code 46, character 3 and ctrl set. A second ctrl is refused.
    while (ok && !r.at_end()) {
      const char* before = r.p;
      long c;
      if (r.number(0, 255, c)) {
        e.character = static_cast<int>(c);
      } else {
        r.p = before;
        ok = r.word(w) && !std::strcmp(w, "ctrl") && !e.ctrl;
        e.ctrl = true;
      }
    }
  } else {
    error = std::string("unknown event '") + w + "'";
    return EventLine::Error;
  }
  // Catches missing or wrong arguments as well as extra ones, as in "quit now".
  if (!ok || !r.at_end()) {
    error = std::string("bad arguments for '") + w + "'";
    return EventLine::Error;
  }
  out = e;
  return EventLine::Event;
}

std::string format_event(const Event& e) {
  // The longest text, "double middle" with two 11-character coordinates, takes 37 characters and
  // fits easily.
  char buf[96];
  switch (e.type) {
    case EventType::Quit: return "quit";
    case EventType::Active: return "active";
    case EventType::Inactive: return "inactive";
    case EventType::MouseLeave: return "leave";
    case EventType::MouseMove:
      std::snprintf(buf, sizeof buf, "move %d %d", e.x, e.y);
      break;
    case EventType::MouseDown:
    case EventType::MouseDoubleDown:
    case EventType::MouseUp:
      std::snprintf(buf, sizeof buf, "%s %s %d %d",
                    e.type == EventType::MouseUp ? "up" : e.type == EventType::MouseDown ? "down" : "double",
                    button_name(e.button), e.x, e.y);
      break;
    case EventType::KeyDown:
      // The character is written even when it is 0, which the parser reads back as the default.
      std::snprintf(buf, sizeof buf, "key %d %d%s", e.scan_code, e.character, e.ctrl ? " ctrl" : "");
      break;
  }
  return buf;
}

}  // namespace vexa::platform
