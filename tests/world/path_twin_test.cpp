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
          {"star", star60()},
          // A repeated corner, corners on a line and a notch one pixel wide.
          {"degenerate", make_region({{{0, 0}, {150, 0}, {150, 0}, {300, 0}, {300, 200}, {151, 200}, {151, 60}, {150, 60},
                                       {150, 200}, {75, 200}, {0, 200}}},
                                     50, 50)}};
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

// A polygon of `corners` corners at random radii around a centre, in order of angle: simple,
// often deeply concave.
Poly random_star(std::mt19937& rng, int cx, int cy, int corners, int r_min, int r_max) {
  std::uniform_int_distribution<int> radius(r_min, r_max);
  Poly p;
  for (int i = 0; i < corners; ++i) {
    const double angle = i * 2.0 * M_PI / corners;
    const int r = radius(rng);
    p.emplace_back(cx + static_cast<int>(std::lround(r * std::cos(angle))), cy + static_cast<int>(std::lround(r * std::sin(angle))));
  }
  return p;
}

// Random regions: one concave polygon, or one with a concave hole away from the anchor.
std::vector<Named> random_regions(std::mt19937& rng, int count) {
  std::vector<Named> out;
  std::uniform_int_distribution<int> corners(5, 40);
  for (int k = 0; k < count; ++k) {
    const int r_min = 80 + static_cast<int>(rng() % 80), r_max = r_min + 40 + static_cast<int>(rng() % 200);
    std::vector<Poly> polygons{random_star(rng, 400, 400, corners(rng), r_min, r_max)};
    if (k % 2) polygons.push_back(random_star(rng, 400 + r_min / 2, 400, corners(rng), r_min / 8, r_min / 4));
    out.push_back({k % 2 ? "random with hole" : "random", make_region(polygons, 400 - r_min / 2, 400)});
  }
  return out;
}

// Ways between random points (some on corners and edges) are the same point for point, with
// the same log, from the search, from the search without the region's edge data and from its
// reference twin.
void expect_same_ways(const Named& n, std::mt19937& rng, int pairs) {
  Region stale = n.region;
  stale.edges.usable = false;
  std::uniform_int_distribution<int> x(n.region.min_x, n.region.max_x), y(n.region.min_y, n.region.max_y);
  for (int k = 0; k < pairs; ++k) {
    const Point a = k % 3 ? Point{x(rng), y(rng)} : random_point(rng, n.region), b{x(rng), y(rng)};
    for (bool optimize : {false, true}) {
      Way ways[3];
      std::string logs[3];
      for (int v = 0; v < 3; ++v) {
        LogCapture log(0);
        if (v == 0) find_way(ways[v], a.x, a.y, b.x, b.y, n.region, optimize);
        if (v == 1) find_way(ways[v], a.x, a.y, b.x, b.y, stale, optimize);
        if (v == 2) find_way_reference(ways[v], a.x, a.y, b.x, b.y, n.region, optimize);
        logs[v] = log.text();
      }
      const std::string where = std::string(n.name) + " " + std::to_string(a.x) + "," + std::to_string(a.y) + " -> " +
                                std::to_string(b.x) + "," + std::to_string(b.y) + (optimize ? " straightened" : "");
      for (int v = 1; v < 3; ++v) {
        ASSERT_EQ(ways[0].count, ways[v].count) << where << " variant " << v;
        for (int i = 0; i < ways[0].count; ++i) ASSERT_EQ(ways[0].points[i], ways[v].points[i]) << where << " point " << i;
        ASSERT_EQ(logs[0], logs[v]) << where << " variant " << v;
      }
    }
  }
}

TEST(PathTwins, WaysAreTheSameAsTheReference) {
  std::mt19937 rng(1224);
  for (const Named& n : fixtures()) expect_same_ways(n, rng, 300);
  for (const Named& n : random_regions(rng, 24)) expect_same_ways(n, rng, 60);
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

TEST(PathTwins, OnSegmentMatchesTheReference) {
  // Small segments meet the tolerance exactly now and then (26,25 on 0,0 +50,50 is such a tie);
  // long ones go past the reach of the integer form.
  std::mt19937 rng(50);
  for (const int reach : {4, 60, 400, 33000, 100000}) {
    std::uniform_int_distribution<int> c(-reach, reach);
    for (int k = 0; k < 40000; ++k) {
      const int sx = c(rng) / 2, sy = c(rng) / 2, dx = c(rng), dy = c(rng);
      const int px = sx + (k % 2 ? c(rng) : dx * static_cast<int>(rng() % 101) / 100 + static_cast<int>(rng() % 5) - 2);
      const int py = sy + (k % 2 ? c(rng) : dy * static_cast<int>(rng() % 101) / 100 + static_cast<int>(rng() % 5) - 2);
      ASSERT_EQ(on_segment(px, py, sx, sy, dx, dy), on_segment_reference(px, py, sx, sy, dx, dy))
          << px << "," << py << " on " << sx << "," << sy << " +" << dx << "," << dy;
    }
  }
  EXPECT_EQ(on_segment(26, 25, 0, 0, 50, 50), on_segment_reference(26, 25, 0, 0, 50, 50));
}

}  // namespace
