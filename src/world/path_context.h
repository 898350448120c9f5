// What one way search carries through its tests: the region, whether its edge data was found
// current (checked once per search, not once per inside test), and a table of the answers of
// the pure tests that straightening asks again and again. Internal to the path finder.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "world/path.h"

namespace vexa::world {

inline std::uint64_t memo_word(Point p) {
  return static_cast<std::uint32_t>(p.x) | static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.y)) << 32;
}

// Answers of a side-effect-free test keyed by the points it was asked about (open addressing,
// linear probes). The region is fixed for the table's life, so a kept answer is the answer. A
// full table keeps no more: later questions are computed every time.
template <int Points, int SlotBits>
struct MemoTable {
  static constexpr int kSlots = 1 << SlotBits;
  static constexpr int kMaxFilled = kSlots * 3 / 4;  // keeps probes short
  using Key = std::array<std::uint64_t, Points>;
  int filled = 0;
  bool used[kSlots];
  std::int8_t answers[kSlots];
  Key keys[kSlots];
  MemoTable() { std::memset(used, 0, sizeof used); }

  static unsigned slot_of(const Key& key) {
    constexpr std::uint64_t kMix[3] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull};
    std::uint64_t h = 0;
    for (int i = 0; i < Points; ++i) h ^= key[i] * kMix[i];
    h = (h ^ (h >> 32)) * 0xD6E8FEB86659FD93ull;  // every bit of every coordinate reaches the top bits
    return static_cast<unsigned>(h >> (64 - SlotBits));
  }

  // The kept answer of `compute()` for `key`; computes and keeps it when unknown.
  template <class Compute>
  int answer(const Key& key, Compute&& compute) {
    constexpr unsigned kMask = kSlots - 1;
    const unsigned start = slot_of(key);
    for (unsigned slot = start; used[slot]; slot = (slot + 1) & kMask)
      if (keys[slot] == key) return answers[slot];
    const int result = compute();
    if (filled < kMaxFilled) {
      // The computation may have kept answers of its own: look for a free slot afresh.
      unsigned slot = start;
      while (used[slot]) slot = (slot + 1) & kMask;
      used[slot] = true;
      keys[slot] = key;
      answers[slot] = static_cast<std::int8_t>(result);
      ++filled;
    }
    return result;
  }
};

// What one search keeps: the inside answers of pixels (the probes next to corners repeat) and
// the straightening's decisions on three points (later passes and the straightening of the
// whole way ask again about the three points a detour's straightening already settled).
struct PathMemo {
  MemoTable<1, 10> inside;
  MemoTable<3, 9> drops;
};

// Built by path_context() unless the search is the reference twin, which goes edge by edge
// through the polygon data with nothing kept.
struct PathContext {
  const Region& region;
  bool reference = false;      // every test takes its slow twin
  bool lists_current = false;  // region_edge_lists_current(region), asked once
  bool edges_current = false;  // region_edges_current(region), asked once
  PathMemo* memo = nullptr;    // null: answers are not kept
};

inline PathContext path_context(const Region& region, PathMemo* memo) {
  return PathContext{region, false, region_edge_lists_current(region), region_edges_current(region), memo};
}
inline PathContext reference_path_context(const Region& region) { return PathContext{region, true, false, false, nullptr}; }
// A context for one call of a public test: edge data checked, no table.
inline PathContext single_test_context(const Region& region) { return path_context(region, nullptr); }

// The inside test: edge data or edge by edge as the context says.
inline int inside(const PathContext& ctx, int x, int y) {
  if (!ctx.edges_current) return region_contains_reference(x, y, ctx.region);
  if (!ctx.memo) return region_contains_current(x, y, ctx.region);
  return ctx.memo->inside.answer({memo_word(Point{x, y})}, [&] { return region_contains_current(x, y, ctx.region); });
}

bool heads_inside(const PathContext& ctx, Point start, Point along, Point target);
bool segment_leaves_region(const PathContext& ctx, Point p, Point q);
void straighten(Way& way, const PathContext& ctx);
void shift_corners(Way& way, const PathContext& ctx);

}  // namespace vexa::world
