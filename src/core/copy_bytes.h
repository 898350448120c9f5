// A copy of non-overlapping byte ranges in fixed 64-byte blocks. The C library's copy of large
// rows can switch to a string instruction that runs several times slower on some processors for
// certain relative alignments of its two buffers; rows of frames copied every tick avoid that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vexa::core {

// Copies n bytes from src to dst; the ranges must not overlap (memmove them otherwise).
inline void copy_bytes(void* dst, const void* src, std::size_t n) {
  auto* d = static_cast<std::uint8_t*>(dst);
  const auto* s = static_cast<const std::uint8_t*>(src);
  if (n < 64) {
    std::memcpy(d, s, n);
    return;
  }
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    std::uint8_t block[64];
    __builtin_memcpy(block, s + i, 64);
    __builtin_memcpy(d + i, block, 64);
  }
  if (i < n) {
    // The last whole block ending at n: it overlaps bytes already copied with the same values.
    std::uint8_t block[64];
    __builtin_memcpy(block, s + n - 64, 64);
    __builtin_memcpy(d + n - 64, block, 64);
  }
}

// True when [a, a + n) and [b, b + n) share a byte.
inline bool ranges_overlap(const void* a, const void* b, std::size_t n) {
  auto x = reinterpret_cast<std::uintptr_t>(a), y = reinterpret_cast<std::uintptr_t>(b);
  return x < y + n && y < x + n;
}

}  // namespace vexa::core
