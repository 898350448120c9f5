// The tick profile's sums turned into shares and the one-line summary the player logs at exit.
#include "engine/tick_profile.h"

#include <cstdio>

namespace vexa::engine {

std::int64_t part_nanoseconds(const TickProfile& p, TickPart part) {
  if (part != TickPart::Other) return p.nanoseconds[static_cast<int>(part)];
  std::int64_t rest = p.total;
  // Other has no usable slot of its own, so its index is skipped. With a total of 1000, script at
  // 300 and waiting at 500, 200 is left for Other.
  for (int i = 0; i < kTickParts; ++i)
    if (i != static_cast<int>(TickPart::Other)) rest -= p.nanoseconds[i];
  // Overlapping timers can make the parts add up to more than the total, which would leave a
  // negative rest.
  return rest > 0 ? rest : 0;
}

double part_percent(const TickProfile& p, TickPart part) {
  if (p.total <= 0) return 0;
  return 100.0 * static_cast<double>(part_nanoseconds(p, part)) / static_cast<double>(p.total);
}

std::string profile_summary(const TickProfile& p, long long ticks) {
  const double seconds = static_cast<double>(p.total) / 1e9;
  char text[512];
  int n = std::snprintf(text, sizeof text, "Tick profile: %lld ticks in %.3f s (%.1f ticks per second);", ticks,
                        seconds, seconds > 0 ? static_cast<double>(ticks) / seconds : 0.0);
  // snprintf returns the length it wanted, not what fitted, so n can pass the buffer's end. The
  // test stops the loop before the remaining size would wrap around.
  for (int i = 0; i < kTickParts && n > 0 && n < static_cast<int>(sizeof text); ++i)
    n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "%s %s %.1f%%", i ? "," : "",
                       kTickPartNames[i], part_percent(p, static_cast<TickPart>(i)));
  return std::string(text) + "\n";
}

}  // namespace vexa::engine
