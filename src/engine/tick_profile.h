// Where a frame tick's time goes: steady-clock nanoseconds summed per part of the tick while the
// profile is on (--profile, benchmarks). When it is off every timed step costs one branch.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace vexa::engine {

// Input is the mouse, its areas, the hovered object, the user action of the tick and the pointer;
// Waiting is the pacing's sleep to the next tick boundary (none under --fast).
enum class TickPart { Script, Characters, Animation, Composing, Sound, Screens, Input, Films, Waiting, Other };
constexpr int kTickParts = 10;
constexpr const char* kTickPartNames[kTickParts] = {"script",  "characters", "animation", "composing", "sound",
                                                    "screens", "input",      "films",     "waiting",   "other"};

// Whole run: switched on before the engine starts; read after it returns.
struct TickProfile {
  bool on = false;
  std::int64_t nanoseconds[kTickParts] = {};
  std::int64_t total = 0;  // every idle step; Other is what the timed parts leave of it
  long long steps = 0;     // idle steps timed
};

// Adds the time from its making to its end to one part (or only to the total).
class TickTimer {
 public:
  TickTimer(TickProfile& profile, TickPart part, bool whole_step = false)
      : profile_(profile), part_(part), whole_(whole_step) {
    if (profile_.on) start_ = std::chrono::steady_clock::now();
  }
  ~TickTimer() { stop(); }
  // Ends the span before the timer's scope does; later calls add nothing.
  void stop() {
    if (!profile_.on || stopped_) return;
    stopped_ = true;
    const std::int64_t ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count();
    if (whole_) {
      profile_.total += ns;
      ++profile_.steps;
    } else {
      profile_.nanoseconds[static_cast<int>(part_)] += ns;
    }
  }
  TickTimer(const TickTimer&) = delete;
  TickTimer& operator=(const TickTimer&) = delete;

 private:
  TickProfile& profile_;
  TickPart part_;
  bool whole_;
  bool stopped_ = false;
  std::chrono::steady_clock::time_point start_;
};

// Nanoseconds of a part; Other is the total less the timed parts (never below 0).
std::int64_t part_nanoseconds(const TickProfile& profile, TickPart part);
// The part's share of the total in percent (0 for an empty profile).
double part_percent(const TickProfile& profile, TickPart part);
// "Tick profile: N ticks in S s (R ticks per second); script P%, characters P%, ..."
std::string profile_summary(const TickProfile& profile, long long ticks);

}  // namespace vexa::engine
