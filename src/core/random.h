// The engine's seeded random generator: a small record with seed and draw functions, so that a
// recorded session replays the same pauses and the same rain. Header-only; no global state.
#pragma once

#include <cstdint>

namespace vexa::core {

constexpr std::uint32_t kRandomMax = 0x7FFF;  // largest value random_next gives

// One generator. The engine keeps one for the game (seeded by the replay feature); effects that
// must not disturb it (the rain) keep their own.
struct Random {
  std::uint32_t state = 1;
};

inline void random_seed(Random& random, std::uint32_t seed) { random.state = seed; }

// 0..kRandomMax, the classic linear congruential sequence.
inline std::int32_t random_next(Random& random) {
  random.state = random.state * 1103515245u + 12345u;
  return static_cast<std::int32_t>((random.state >> 16) & kRandomMax);
}

// 0..n-1; 0 when n <= 0 (a pause range of 0 or less means no pause).
inline std::int32_t random_below(Random& random, std::int32_t n) {
  return n > 0 ? random_next(random) % n : 0;
}

}  // namespace vexa::core
