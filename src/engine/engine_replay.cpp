// Automated play: recording input events with their tick numbers, feeding them back at the same
// ticks, and writing presented frames as PNG files.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "core/log.h"
#include "graphics/png_writer.h"
#include "platform/event_text.h"

namespace vexa::engine {

constexpr const char* kReplayHeader = "vexa-replay 1";

// Opening with "w" empties an existing file of that name. The seed goes into the file so that
// load_replay can restore it for the same run.
bool start_recording(RunOptions& run, const char* path, std::uint32_t seed) {
  run.record = std::fopen(path, "w");
  if (!run.record) return false;
  std::fprintf(run.record, "%s\nseed %u\n", kReplayHeader, seed);
  std::fflush(run.record);
  run.seed = seed;
  return true;
}

// Stops at the first bad line and puts the path and line number in the error. Replaying is
// switched on only after the whole file has been read, but a failed load has already replaced the
// old event list.
bool load_replay(RunOptions& run, const char* path, std::string& error) {
  std::FILE* f = std::fopen(path, "r");
  if (!f) {
    error = std::string("cannot read ") + path + ": " + std::strerror(errno);
    return false;
  }
  char line[512];
  int number = 0;
  bool header = false;
  run.replay.clear();
  while (std::fgets(line, sizeof line, f)) {
    ++number;
    line[std::strcspn(line, "\r\n")] = '\0';
    if (!header) {
      if (std::strcmp(line, kReplayHeader) != 0) {
        error = std::string(path) + ":1: not a replay file (it must begin with \"" + kReplayHeader + "\")";
        std::fclose(f);
        return false;
      }
      header = true;
      continue;
    }
    // Blank lines and # notes are allowed only after the header, which must be the very first
    // line.
    if (!line[0] || line[0] == '#') continue;
    if (std::strncmp(line, "seed ", 5) == 0) {
      run.seed = static_cast<std::uint32_t>(std::strtoul(line + 5, nullptr, 10));
      continue;
    }
    char* rest = nullptr;
    // For a line starting "T 120 " the tick is 120 and rest points just past the digits, where the
    // event text begins. A line without "T " gets -1 and is refused, as is a negative tick.
    long long tick = line[0] == 'T' && line[1] == ' ' ? std::strtoll(line + 2, &rest, 10) : -1;
    RecordedEvent recorded;
    std::uint32_t at = 0;
    std::string why;
    if (tick < 0 || !rest || platform::parse_event_line(rest, recorded.event, at, why) != platform::EventLine::Event) {
      error = std::string(path) + ":" + std::to_string(number) + ": bad event line" + (why.empty() ? "" : ": " + why);
      std::fclose(f);
      return false;
    }
    recorded.tick = tick;
    run.replay.push_back(recorded);
  }
  std::fclose(f);
  if (!header) {
    error = std::string(path) + ": empty replay file";
    return false;
  }
  // replay_event looks only at the next entry, so the list must be in tick order. The stable sort
  // keeps events of one tick in file order, such as a press before its release.
  std::stable_sort(run.replay.begin(), run.replay.end(),
                   [](const RecordedEvent& a, const RecordedEvent& b) { return a.tick < b.tick; });
  run.replay_next = 0;
  run.replaying = true;
  return true;
}

// Hands out one event per call, so a caller repeats it until false. With events at ticks 5, 5 and
// 9, at tick 7 two calls succeed and the third returns false.
bool replay_event(Engine& e, platform::Event& out) {
  RunOptions& run = e.run;
  if (!run.replaying || run.replay_next >= run.replay.size()) return false;
  const RecordedEvent& next = run.replay[run.replay_next];
  if (next.tick > e.tick.ticks) return false;
  out = next.event;
  ++run.replay_next;
  return true;
}

void record_event(Engine& e, const platform::Event& event) {
  if (!e.run.record) return;
  // Writes the same "T tick event" form that load_replay reads.
  std::fprintf(e.run.record, "T %lld %s\n", e.tick.ticks, platform::format_event(event).c_str());
  std::fflush(e.run.record);
}

void dump_frame(Engine& e) {
  const RunOptions& run = e.run;
  if (run.dump_folder.empty()) return;
  long long tick = e.tick.ticks;
  // A list of ticks takes precedence over dump_every. Without one, dump_every 10 keeps ticks 0,
  // 10, 20 and so on, while 1 or less keeps every frame.
  if (!run.dump_at.empty()) {
    if (std::find(run.dump_at.begin(), run.dump_at.end(), tick) == run.dump_at.end()) return;
  } else if (run.dump_every > 1 && tick % run.dump_every != 0) {
    return;
  }
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  if (!e.platform->read_frame(rgb, w, h)) return;
  char name[32];
  // Tick 42 becomes /000042.png; the zero padding makes names sort in tick order up to 999999.
  std::snprintf(name, sizeof name, "/%06lld.png", tick);
  std::string path = run.dump_folder + name;
  if (!graphics::write_png_rgb(path.c_str(), rgb.data(), w, h)) core::log_printf(1, "Cannot write frame %s\n", path.c_str());
}

}  // namespace vexa::engine
