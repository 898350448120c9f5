// The block copy against memcpy over random lengths and alignments, short and long, and the
// overlap test at its edges.
#include "core/copy_bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexa::core {
namespace {

// Gives copy_bytes and memcpy the same job on twin buffers and compares the buffers in full, so a
// stray byte outside the range fails too.
TEST(CopyBytes, MatchesMemcpyAtEveryLengthAndAlignment) {
  std::uint32_t seed = 1;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
  std::vector<std::uint8_t> src(5000), a(5000), b(5000);
  for (auto& v : src) v = static_cast<std::uint8_t>(next());
  for (int round = 0; round < 2000; ++round) {
    // The first 300 rounds take the lengths 0 to 299 in turn. Later ones reach 4499, which with an
    // offset of 63 ends at 4562, inside the 5000 bytes.
    std::size_t n = round < 300 ? round : next() % 4500;
    std::size_t so = next() % 64, doff = next() % 64;
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = b[i] = static_cast<std::uint8_t>(i * 7);
    copy_bytes(a.data() + doff, src.data() + so, n);
    std::memcpy(b.data() + doff, src.data() + so, n);
    ASSERT_EQ(a, b) << "length " << n << " source offset " << so << " destination offset " << doff;
  }
}

TEST(CopyBytes, RangesOverlap) {
  std::uint8_t buf[64];
  EXPECT_TRUE(ranges_overlap(buf, buf, 8));
  EXPECT_TRUE(ranges_overlap(buf, buf + 7, 8));
  EXPECT_TRUE(ranges_overlap(buf + 7, buf, 8));
  // The first range ends just before buf + 8, so touching ranges do not overlap.
  EXPECT_FALSE(ranges_overlap(buf, buf + 8, 8));
  EXPECT_FALSE(ranges_overlap(buf + 8, buf, 8));
}

}  // namespace
}  // namespace vexa::core
