// The fast inside test against the edge-by-edge one over random regions: coarse grids so that
// segments often pass through corners and points fall on edges, holes, repeated corners, bow
// ties, anchors on edges and outside, more polygons than the banded form takes, large
// coordinates, and regions changed after their edge data was built.
#include <gtest/gtest.h>

#include <random>

#include "world/region.h"

using namespace vexa::world;

namespace {

struct Shape {
  int grid;       // corners and probes on multiples of this
  int extent;     // coordinates in [-extent, extent]
  int polygons;   // at most this many polygons
  int corners;    // at most this many corners each
};

Region random_region(std::mt19937& rng, const Shape& s) {
  std::uniform_int_distribution<int> coord(-s.extent / s.grid, s.extent / s.grid);
  std::uniform_int_distribution<int> polygons(1, s.polygons), corners(1, s.corners);
  std::vector<std::vector<std::pair<int, int>>> poly(static_cast<std::size_t>(polygons(rng)));
  for (auto& p : poly) {
    const int n = corners(rng);
    for (int i = 0; i < n; ++i) {
      if (i > 0 && rng() % 8 == 0) p.push_back(p.back());  // a repeated corner
      else p.emplace_back(coord(rng) * s.grid, coord(rng) * s.grid);
    }
  }
  // The anchor on a corner, on an edge's middle, or anywhere.
  int ax = coord(rng) * s.grid, ay = coord(rng) * s.grid;
  if (rng() % 6 == 0 && poly[0].size() >= 2) {
    ax = (poly[0][0].first + poly[0][1].first) / 2;
    ay = (poly[0][0].second + poly[0][1].second) / 2;
  }
  return make_region(poly, ax, ay);
}

void expect_same_answers(const Region& r, std::mt19937& rng, const Shape& s, const char* what, int round) {
  std::uniform_int_distribution<int> coord(-s.extent / s.grid - 1, s.extent / s.grid + 1);
  for (int k = 0; k < 200; ++k) {
    const int x = coord(rng) * s.grid + (k % 5 == 0 ? static_cast<int>(rng() % 3) - 1 : 0);
    const int y = coord(rng) * s.grid + (k % 7 == 0 ? static_cast<int>(rng() % 3) - 1 : 0);
    ASSERT_EQ(region_contains(x, y, r), region_contains_reference(x, y, r))
        << what << " round " << round << " at " << x << "," << y << ": " << region_to_text(r);
  }
}

TEST(RegionInside, FastTestGivesTheReferenceAnswers) {
  const Shape shapes[] = {
      {1, 6, 2, 6},         // tiny: nearly every probe is special
      {5, 60, 3, 12},       // holes and crossings on a coarse grid
      {1, 400, 2, 40},      // fine coordinates, mostly generic probes
      {100, 32000, 2, 10},  // near the ends of the coordinate range
      {2, 40, 70, 4},       // more polygons than the banded form holds
  };
  std::mt19937 rng(24);
  for (const Shape& s : shapes)
    for (int round = 0; round < 300; ++round) {
      const Region r = random_region(rng, s);
      expect_same_answers(r, rng, s, "fresh", round);
      Region changed = r;  // moved corners and anchor without rebuilding: the slow test answers
      if (!changed.polygons.empty()) changed.polygons[1 + rng() % (changed.polygons.size() - 1)] += 1;
      changed.anchor_x = static_cast<std::int16_t>(changed.anchor_x + 1);
      expect_same_answers(changed, rng, s, "changed", round);
    }
}

TEST(RegionInside, QuarterTurnsRebuildTheEdgeData) {
  Region r = make_region({{{0, 0}, {40, 0}, {40, 20}, {0, 20}}}, 10, 10);
  rotate_region(r, 0, 0, 0, 0, 20, 10, 1);
  for (int y = -30; y <= 50; y += 3)
    for (int x = -30; x <= 50; x += 3) ASSERT_EQ(region_contains(x, y, r), region_contains_reference(x, y, r)) << x << "," << y;
  EXPECT_TRUE(r.edges.usable);
  EXPECT_EQ(r.edges.source, r.polygons);
}

}  // namespace
