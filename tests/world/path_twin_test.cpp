// The path finder's fast parts against their slow twins: ways found with the regions' edge data
// and without it (the inside test then goes edge by edge), and the shortcut test against its
// reference over random segments, many of them ending on edges and corners.
#include <gtest/gtest.h>

#include <random>

#include "../support/log_capture.h"
#include "region_fixtures.h"

using namespace vexa::world;
using namespace vexa::world::testing;
using vexa::test_support::LogCapture;

namespace {

struct Named {
  const char* name;
  Region region;
};

std::vector<Named> fixtures() {
  return {{"U", u_shape()},
          {"comb", comb()},
          {"pillar", room_with_pillar()},
          {"two pillars", room_with_two_pillars()},
          {"star", star60()}};
}

// A random point of the region's box, or one of its corners, or a point on one of its edges.
Point random_point(std::mt19937& rng, const Region& region) {
  std::uniform_int_distribution<int> x(region.min_x - 2, region.max_x + 2), y(region.min_y - 2, region.max_y + 2);
  const int kind = static_cast<int>(rng() % 4);
  if (kind == 0) return {x(rng), y(rng)};
  std::size_t offset = 0;
  int index = 0;
  PolygonRef polygon, chosen;
  int seen = 0;
  while (next_polygon(region, offset, index, polygon))
    if (polygon.count > 0 && rng() % ++seen == 0) chosen = polygon;
  const int i = static_cast<int>(rng() % chosen.count), j = (i + 1) % chosen.count;
  if (kind == 1) return {chosen.x(i), chosen.y(i)};
  const int t = static_cast<int>(rng() % 5);
  return {chosen.x(i) + (chosen.x(j) - chosen.x(i)) * t / 4 + static_cast<int>(rng() % 3) - 1,
          chosen.y(i) + (chosen.y(j) - chosen.y(i)) * t / 4};
}

TEST(PathTwins, WaysAreTheSameWithoutTheEdgeData) {
  std::mt19937 rng(1224);
  for (const Named& n : fixtures()) {
    Region slow = n.region;
    slow.edges.usable = false;
    std::uniform_int_distribution<int> x(n.region.min_x, n.region.max_x), y(n.region.min_y, n.region.max_y);
    for (int k = 0; k < 300; ++k) {
      const Point a = k % 3 ? Point{x(rng), y(rng)} : random_point(rng, n.region), b{x(rng), y(rng)};
      for (bool optimize : {false, true}) {
        Way fast_way, slow_way;
        std::string fast_log, slow_log;
        {
          LogCapture log(0);
          find_way(fast_way, a.x, a.y, b.x, b.y, n.region, optimize);
          fast_log = log.text();
        }
        {
          LogCapture log(0);
          find_way(slow_way, a.x, a.y, b.x, b.y, slow, optimize);
          slow_log = log.text();
        }
        const std::string where = std::string(n.name) + " " + std::to_string(a.x) + "," + std::to_string(a.y) + " -> " +
                                  std::to_string(b.x) + "," + std::to_string(b.y);
        ASSERT_EQ(fast_way.count, slow_way.count) << where;
        for (int i = 0; i < fast_way.count; ++i) ASSERT_EQ(fast_way.points[i], slow_way.points[i]) << where << " point " << i;
        ASSERT_EQ(fast_log, slow_log) << where;
      }
    }
  }
}

TEST(PathTwins, ShortcutTestMatchesTheReference) {
  std::mt19937 rng(2412);
  for (const Named& n : fixtures())
    for (int k = 0; k < 3000; ++k) {
      const Point p = random_point(rng, n.region), q = random_point(rng, n.region);
      ASSERT_EQ(segment_leaves_region(p, q, n.region), segment_leaves_region_reference(p, q, n.region))
          << n.name << " " << p.x << "," << p.y << " -> " << q.x << "," << q.y;
    }
}

}  // namespace
