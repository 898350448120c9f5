// Window events as text lines, so that a session can be written down, replayed by the headless
// platform and kept as a regression test. One event per line:
//   [at MS] quit | active | inactive | leave | move X Y | down B X Y | double B X Y | up B X Y
//   [at MS] key SCAN [CHAR] [ctrl]
// B is left, right, middle or 0..2; "at MS" holds the event back until MS milliseconds after
// the events were loaded. Blank lines and lines starting with # are skipped.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace vexa::platform {

constexpr int kMaxEventCoordinate = 1 << 20;
constexpr std::uint32_t kNoEventTime = 0;

enum class EventLine { Event, Blank, Error };

// Parses one line; on Error, error holds the reason.
EventLine parse_event_line(const char* line, Event& out, std::uint32_t& at_ms, std::string& error);
// The line that parse_event_line reads back as the same event.
std::string format_event(const Event& event);

}  // namespace vexa::platform
