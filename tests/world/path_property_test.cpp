// Random ways in hand-made regions (single polygons and rooms with pillars, where walking
// around the edges always finds a way): every way starts at A, ends at B and each straight
// segment stays inside. Seeded, so a failure reproduces.
#include <gtest/gtest.h>

#include <random>

#include "../support/log_capture.h"
#include "region_fixtures.h"

using namespace vexa::world;
using namespace vexa::world::testing;
using vexa::test_support::LogCapture;

namespace {

Point random_inside(std::mt19937& rng, const Region& region) {
  std::uniform_int_distribution<int> x(region.min_x, region.max_x), y(region.min_y, region.max_y);
  for (;;) {
    const Point p{x(rng), y(rng)};
    if (region_contains(p.x, p.y, region) > 0) return p;
  }
}

TEST(PathProperty, RandomWaysStayInside) {
  const struct {
    const char* name;
    Region region;
  } regions[] = {
      {"U", u_shape()}, {"comb", comb()}, {"pillar", room_with_pillar()}, {"two pillars", room_with_two_pillars()},
      {"star", star60()},
  };
  constexpr int kPairs = 1000;
  LogCapture log(0);
  std::mt19937 rng(20261231);
  for (const auto& r : regions) {
    int failures = 0;
    for (int i = 0; i < kPairs && failures < 5; ++i) {
      const Point a = random_inside(rng, r.region), b = random_inside(rng, r.region);
      for (bool optimize : {false, true}) {
        Way way;
        find_way(way, a.x, a.y, b.x, b.y, r.region, optimize);
        const std::string where = std::string(r.name) + (optimize ? " straightened " : " plain ") + std::to_string(a.x) +
                                  "," + std::to_string(a.y) + " -> " + std::to_string(b.x) + "," + std::to_string(b.y);
        if (way.count < 1) {
          ADD_FAILURE() << "no way: " << where << "\n" << log.text();
          ++failures;
          continue;
        }
        EXPECT_EQ(way.points[0], a) << where;
        EXPECT_EQ(way.last(), b) << where;
        const std::string outside = way_outside(way, r.region);
        if (!outside.empty()) {
          ADD_FAILURE() << where << ": " << outside;
          ++failures;
        }
      }
    }
  }
}

}  // namespace
