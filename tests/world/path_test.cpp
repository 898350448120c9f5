// Ways through convex, concave and holed regions, the repair of corner touches, the failure
// paths, the near-point searches and the small helpers the straightening is built from.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../support/log_capture.h"
#include "region_fixtures.h"

using namespace vexa::world;
using namespace vexa::world::testing;
using vexa::test_support::LogCapture;

namespace {

// Tests of find_way and of the helpers it is built from. The searches run on the shared region
// fixtures or on regions made here, and the resulting ways are checked by point count, end points,
// length and way_outside, which samples each segment with its own inside rule. Searches that must
// fail are expected to leave an empty way and, where a row names one, a message in the captured
// log. The later tests call the line stepper, the segment tests, the corner shift and the
// near-point searches directly, mostly from tables with exact results.
Way way_between(const Region& region, Point a, Point b, bool optimize) {
  Way way;
  find_way(way, a.x, a.y, b.x, b.y, region, optimize);
  return way;
}

// The way visits these points in order, each within a pixel (corners are nudged inward).
void expect_close(const Way& way, const std::vector<Point>& expected) {
  // The counts must match before the loop, since it indexes expected by the way's own count. A
  // failure here leaves only this helper, and the calling test goes on.
  ASSERT_EQ(way.count, static_cast<int>(expected.size())) << way_text(way);
  for (int i = 0; i < way.count; ++i) {
    EXPECT_LE(std::abs(way.points[i].x - expected[i].x), 1) << i << ": " << way_text(way);
    EXPECT_LE(std::abs(way.points[i].y - expected[i].y), 1) << i << ": " << way_text(way);
  }
}

// The holes share the square from 150 to 200. A segment along y = 175 meets edges at x = 100, 150,
// 200 and 250, belonging to the first and second hole in turn.
Region two_overlapping_holes() {
  return make_region({{{0, 0}, {400, 0}, {400, 400}, {0, 400}},
                      {{100, 100}, {200, 100}, {200, 200}, {100, 200}},
                      {{150, 150}, {250, 150}, {250, 250}, {150, 250}}},
                     20, 20);
}

// The diamond's left corner is (100,150), so a vertical segment at x = 100 touches the hole in
// that single point.
Region diamond_room() {
  return make_region({{{0, 0}, {300, 0}, {300, 300}, {0, 300}}, {{150, 100}, {200, 150}, {150, 200}, {100, 150}}}, 100, 50);
}

// For the U, the segment meets the inner walls at (100,250) and (200,250). Walking the inner
// corners costs 150 + 100 + 150 = 400 pixels against 1200 around the outside. For the pillar both
// sides cost 50 + 100 + 50 = 200, and the expected way fixes which one wins a tie. Each gap of the
// comb adds four points, so three gaps and two ends make 14.
TEST(FindWay, PlainWaysVisitTheShorterSide) {
  const struct {
    const char* what;
    Region region;
    Point a, b;
    std::vector<Point> expected;
  } cases[] = {
      {"convex", convex(), {20, 20}, {230, 120}, {{20, 20}, {230, 120}}},
      {"U, around the inner corners", u_shape(), {50, 250}, {250, 250},
       {{50, 250}, {100, 250}, {100, 100}, {200, 100}, {200, 250}, {250, 250}}},
      {"pillar, equal sides take the backward walk", room_with_pillar(), {150, 50}, {150, 250},
       {{150, 50}, {150, 100}, {100, 100}, {100, 200}, {150, 200}, {150, 250}}},
      {"touching a corner is no detour", diamond_room(), {100, 60}, {100, 250}, {{100, 60}, {100, 250}}},
      {"comb, three detours", comb(), {20, 290}, {260, 290},
       {{20, 290}, {40, 290}, {40, 50}, {80, 50}, {80, 290}, {120, 290}, {120, 50}, {160, 50}, {160, 290},
        {200, 290}, {200, 50}, {240, 50}, {240, 290}, {260, 290}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Way way = way_between(c.region, c.a, c.b, false);
    expect_close(way, c.expected);
    EXPECT_EQ(way_outside(way, c.region), "");
    // Stricter than way_outside, which accepts points up to 2.5 pixels off: a corner left exactly
    // on the border would pass there but fail here.
    for (int i = 0; i < way.count; ++i) EXPECT_GT(region_contains(way.points[i].x, way.points[i].y, c.region), 0) << i;
  }
}

// The limits are upper bounds, not exact counts. The U needs its two ends and two inner corners,
// hence 4; the comb needs two corners for each of its three gaps plus the ends, hence 8 where the
// plain way has 14.
TEST(FindWay, StraighteningCutsCornersButStaysInside) {
  const struct {
    const char* what;
    Region region;
    Point a, b;
    int max_points;
  } cases[] = {
      {"U", u_shape(), {50, 250}, {250, 250}, 4},
      {"comb", comb(), {20, 290}, {260, 290}, 8},
      {"pillar", room_with_pillar(), {150, 50}, {150, 250}, 4},
      {"two pillars", room_with_two_pillars(), {110, 20}, {300, 280}, 6},
      {"star", star60(), {650, 400}, {150, 400}, 6},
      // Q lies within the on-edge tolerance of an edge it runs almost parallel to.
      {"star, shortcut through a notch", star60(), {222, 276}, {352, 397}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Way plain = way_between(c.region, c.a, c.b, false);
    const Way way = way_between(c.region, c.a, c.b, true);
    // Stops the test on an empty way before points[0] and last() are read.
    ASSERT_GE(way.count, 2);
    EXPECT_EQ(way.points[0], c.a);
    EXPECT_EQ(way.last(), c.b);
    EXPECT_LE(way.count, c.max_points) << way_text(way);
    // Straightening may never lengthen a way; the small slack only absorbs rounding in the summed
    // lengths.
    EXPECT_LE(way_length(way, nullptr, nullptr), way_length(plain, nullptr, nullptr) + 1e-9);
    EXPECT_EQ(way_outside(way, c.region), "");
  }
}

// An end point lying exactly on an edge (and inside by the inside test) gives a crossing of
// its own; it is not a place where the segment leaves.
TEST(FindWay, EndPointsOnTheBorder) {
  LogCapture log(0);
  // (80,285) lies on the tooth edge from (80,300) to (80,50), and (160,138) on the one from
  // (160,300) to (160,50). The last case is the first one reversed, so the same border point
  // serves once as target and once as start.
  const struct {
    Point a, b;
  } cases[] = {{{192, 30}, {80, 285}}, {{160, 138}, {267, 166}}, {{80, 285}, {192, 30}}};
  const Region c = comb();
  for (const auto& k : cases) {
    // The cases only make sense while the inside test counts these border points as inside;
    // otherwise the search would refuse them outright.
    ASSERT_EQ(region_contains(k.a.x, k.a.y, c), 1);
    ASSERT_EQ(region_contains(k.b.x, k.b.y, c), 1);
    for (bool optimize : {false, true}) {
      const Way way = way_between(c, k.a, k.b, optimize);
      ASSERT_GE(way.count, 2) << k.a.x << "," << k.a.y << "\n" << log.text();
      EXPECT_EQ(way.points[0], k.a);
      EXPECT_EQ(way.last(), k.b);
      EXPECT_EQ(way_outside(way, c), "");
    }
  }
  EXPECT_EQ(log.text(), "");
}

// The first four rows fail because of their end points or an empty region, and only the empty way
// is checked. The last row has valid end points and must fail in the search itself, with a
// message.
TEST(FindWay, NoWayCases) {
  LogCapture log;
  const struct {
    const char* what;
    Region region;
    Point a, b;
    const char* message;
  } cases[] = {
      {"target on a corner", u_shape(), {50, 50}, {200, 100}, nullptr},
      {"start outside", u_shape(), {150, 250}, {50, 50}, nullptr},
      {"target outside the box", u_shape(), {50, 50}, {350, 50}, nullptr},
      {"empty region", Region{}, {0, 0}, {1, 1}, nullptr},
      // The segment leaves through one hole and comes back through another: no border walk
      // joins the two, and cutting across would walk through the holes.
      {"overlapping holes", two_overlapping_holes(), {50, 175}, {350, 175}, "leaves the region between two polygons"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Way way = way_between(c.region, c.a, c.b, true);
    EXPECT_EQ(way.count, 0) << way_text(way);
    if (c.message) { EXPECT_TRUE(log.has(c.message)) << log.text(); }
  }
  // Shows that both ends of the overlapping-holes case are inside, so its failure does not come
  // from a refused end point.
  EXPECT_EQ(region_contains(50, 175, two_overlapping_holes()), 1);
  EXPECT_EQ(region_contains(350, 175, two_overlapping_holes()), 1);
}

// A comb with many teeth: more crossings than the table holds, or a detour longer than a way.
TEST(FindWay, OversizedSearchesFailCleanly) {
  // Tooth t spans x in [2tw, 2tw + w]; the strip along the top joins them.
  auto teeth = [](int count, int w) {
    Poly p{{0, 0}, {2 * (count - 1) * w + w, 0}};
    // Teeth are added from right to left to follow the outline in one direction after the top
    // edge. The last one, t = 0, has no gap to its left; the polygon closes from (0,300) to (0,0).
    for (int t = count - 1; t >= 0; --t) {
      p.insert(p.end(), {{2 * t * w + w, 300}, {2 * t * w, 300}});
      if (t > 0) p.insert(p.end(), {{2 * t * w, 50}, {2 * (t - 1) * w + w, 50}});
    }
    return make_region({p}, 5, 5);
  };
  LogCapture log;
  const Region many = teeth(60, 10);
  // From the first tooth to the last at y = 290 the segment crosses 59 gaps with two edges each,
  // 118 crossings in all.
  Way way = way_between(many, {5, 290}, {2 * 59 * 10 + 5, 290}, true);
  EXPECT_EQ(way.count, 0);
  EXPECT_TRUE(log.has("crosses more than 100 edges")) << log.text();

  // A U whose inner side zigzags through 120 corners: that side does not fit a way, so the
  // outer side is taken; with the outer wall zigzagging too there is no way at all.
  auto zig_u = [](bool outer_zig) {
    Poly p{{0, 0}, {300, 0}, {300, 300}, {200, 300}};
    // The corners alternate between x = 200 and 199 while y climbs from 290 to 52, so the outline
    // never crosses itself.
    for (int i = 0; i < 120; ++i) p.emplace_back(i % 2 ? 199 : 200, 290 - i * 2);
    p.insert(p.end(), {{200, 40}, {100, 40}, {100, 300}, {0, 300}});
    if (outer_zig)
      for (int i = 0; i < 120; ++i) p.emplace_back(i % 2 ? 1 : 0, 290 - i * 2);
    return make_region({p}, 50, 20);
  };
  const Region one_side = zig_u(false);
  way = way_between(one_side, {50, 295}, {250, 295}, false);
  EXPECT_GT(way.count, 2);
  // The third point tells which side was taken. After the start and the crossing at (100,295), the
  // outer side goes to the corner (100,300), nudged by a pixel, while the inner side would go up
  // to about y = 40.
  EXPECT_LE(way.points[2].y, 300);
  EXPECT_GE(way.points[2].y, 298) << way_text(way);
  EXPECT_EQ(way_outside(way, one_side), "");
  way = way_between(zig_u(true), {50, 295}, {250, 295}, false);
  EXPECT_EQ(way.count, 0) << way_text(way);
  EXPECT_TRUE(log.has("needs more than 99 points")) << log.text();
}

TEST(FindWay, FillsWayListsWithinTheirCapacity) {
  LogCapture log;
  WayStorage storage;
  way_storage_init(storage, "character moving way");
  vexa::core::Options options;
  find_way(storage.list, 50, 250, 250, 250, u_shape(), options);
  EXPECT_LE(storage.list.busy_count, 4);
  ASSERT_GE(storage.list.busy_count, 2);
  auto* first = vexa::core::list_first_as<WayPoint>(&storage.list);
  EXPECT_EQ(first->x, 50);
  // These points lie 50 pixels beyond each end of the way, so passing them must add exactly 100 to
  // the length. The list and the array form of way_length must also agree.
  const Point from{0, 250}, to{300, 250};
  Way copy;
  vexa::core::list_for_each<WayPoint>(&storage.list, [&](WayPoint* p) { copy.append({p->x, p->y}); });
  EXPECT_DOUBLE_EQ(way_length(storage.list, &from, &to), way_length(copy, &from, &to));
  EXPECT_DOUBLE_EQ(way_length(copy, &from, &to), way_length(copy, nullptr, nullptr) + 100.0);

  // A list too small for the way stays empty instead of running out of items.
  WayPoint items[4];
  // The list works on the local array given as its area, so the array must live as long as the
  // list does.
  vexa::core::ItemList small{};
  small.area = reinterpret_cast<unsigned char*>(items);
  vexa::core::list_init(&small, vexa::core::kListStatic, "small way", sizeof(WayPoint), 4, nullptr);
  options.optimizeway = 0;
  find_way(small, 50, 250, 250, 250, u_shape(), options);
  EXPECT_EQ(small.busy_count, 0);
  EXPECT_TRUE(log.has("does not fit list small way"));
}

TEST(LineStepper, ReachesTheTargetAlongTheLine) {
  const int deltas[][2] = {{0, 5}, {0, -5}, {7, 0}, {-7, 0}, {3, 1}, {-3, 1}, {3, -1}, {1, 3}, {-1, -3},
                           {5, 5}, {-5, 5}, {12, 7}, {-7, -12}, {1, 100}};
  for (const auto& d : deltas) {
    LineStepper st;
    line_stepper_init(st, d[0], d[1]);
    std::int32_t x = 10, y = 10;
    // The stepper moves one pixel along the longer axis at each step, so (12,7) takes 12 steps. No
    // row is (0,0), which would make the division by steps below invalid.
    const int steps = std::max(std::abs(d[0]), std::abs(d[1]));
    for (int i = 1; i <= steps; ++i) {
      line_step(st, x, y);
      // Every step stays within a pixel of the ideal line.
      const double t = static_cast<double>(i) / steps;
      EXPECT_LE(std::abs(x - (10 + t * d[0])), 1.0) << d[0] << "," << d[1] << " step " << i;
      EXPECT_LE(std::abs(y - (10 + t * d[1])), 1.0) << d[0] << "," << d[1] << " step " << i;
    }
    // Being within a pixel is not enough at the end: the last step must land exactly on the
    // target.
    EXPECT_EQ(x, 10 + d[0]) << d[0] << "," << d[1];
    EXPECT_EQ(y, 10 + d[1]) << d[0] << "," << d[1];
  }
}

TEST(OnSegment, Table) {
  // A row is a point, the segment's start and its extent. There is slack around the ends, so
  // (11,1) still counts for a segment ending at (10,0), but (12,0) does not. Along the middle even
  // one pixel sideways is too much, as (5,1) shows. The last row is a segment of zero length.
  const struct {
    int px, py, sx, sy, dx, dy;
    bool expected;
  } cases[] = {
      {0, 0, 0, 0, 10, 0, true},     {11, 1, 0, 0, 10, 0, true},   {5, 0, 0, 0, 10, 0, true},
      {5, 1, 0, 0, 10, 0, false},    {12, 0, 0, 0, 10, 0, false},  {0, 5, 0, 0, 0, 10, true},
      {1, 5, 0, 0, 0, 10, false},    {5, 5, 0, 0, 10, 10, true},   {5, 4, 0, 0, 10, 10, false},
      {3, 1, 0, 0, 9, 3, true},      {3, 2, 0, 0, 9, 3, false},    {-5, -5, 0, 0, 10, 10, false},
      {20, 20, 0, 0, 10, 10, false}, {4, 4, 2, 2, 0, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(on_segment(c.px, c.py, c.sx, c.sy, c.dx, c.dy), c.expected)
        << c.px << "," << c.py << " on " << c.sx << "," << c.sy << " +" << c.dx << "," << c.dy;
}

TEST(SegmentLeavesRegion, Table) {
  const Region u = u_shape();
  // A start on the wall x = 100 is judged by its direction: towards (50,250) it stays in the leg,
  // towards (150,250) it enters the gap. The segment from (99,101) to (201,99) passes x = 100 at
  // about y = 100.98, so it dips less than a pixel into the gap and still counts as leaving.
  const struct {
    Point p, q;
    bool expected;
  } cases[] = {
      {{50, 50}, {250, 50}, false},   {{50, 250}, {250, 250}, true},  {{50, 250}, {120, 20}, false},
      {{50, 250}, {250, 150}, true},  {{100, 250}, {50, 250}, false}, {{100, 250}, {150, 250}, true},
      {{99, 101}, {201, 99}, true},   {{50, 150}, {150, 50}, false},  {{20, 290}, {280, 290}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(segment_leaves_region(c.p, c.q, u), c.expected) << c.p.x << "," << c.p.y << " -> " << c.q.x << "," << c.q.y;
  // The two calls differ only in the third point: from the same spot on the inner wall, one heads
  // into the left leg and the other into the gap.
  EXPECT_TRUE(heads_inside({100, 250}, {100, 100}, {50, 250}, u));
  EXPECT_FALSE(heads_inside({100, 250}, {100, 100}, {150, 250}, u));
}

TEST(ShiftCorners, BorderCornersMoveOnePixelInward) {
  const Region u = u_shape();
  Way way;
  for (Point p : std::vector<Point>{{100, 100}, {200, 100}, {0, 0}, {300, 300}, {50, 50}}) way.append(p);
  shift_corners(way, u);
  // Corners move diagonally into the region: (100,100), where the gap begins, goes up and left to
  // (99,99), while the outer corner (0,0) goes to (1,1). The point (50,50) is not on the border
  // and stays where it is.
  const std::vector<Point> expected = {{99, 99}, {201, 99}, {1, 1}, {299, 299}, {50, 50}};
  for (int i = 0; i < way.count; ++i) {
    EXPECT_EQ(way.points[i], expected[i]) << i;
    EXPECT_GT(region_contains(way.points[i].x, way.points[i].y, u), 0) << i;
  }
}

TEST(NearPoints, BorderRingAndRay) {
  const Region sq = make_region({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}}, 50, 50);
  // The point (98,2) is inside the square, yet snaps to the corner (100,0) rather than to the
  // closer edge point (100,2). At x = 5000 the border is beyond the limit of 640, and the
  // coordinates must come back unchanged.
  const struct {
    int x, y;
    bool found;
    int rx, ry;
    bool corner;
  } border[] = {
      {150, 50, true, 100, 50, false}, {150, 150, true, 100, 100, true}, {50, -30, true, 50, 0, false},
      {98, 2, true, 100, 0, true},     {5000, 50, false, 5000, 50, false},
  };
  for (const auto& c : border) {
    int x = c.x, y = c.y;
    bool corner = false;
    EXPECT_EQ(nearest_border_point(x, y, sq, corner, 640), c.found) << c.x << "," << c.y;
    EXPECT_EQ(x, c.rx) << c.x << "," << c.y;
    EXPECT_EQ(y, c.ry) << c.x << "," << c.y;
    // After a failed search the corner flag is not checked; only the unchanged coordinates are.
    if (c.found) {
      EXPECT_EQ(corner, c.corner) << c.x << "," << c.y;
    }
  }
  int x = 1, y = 1;
  bool corner = false;
  EXPECT_FALSE(nearest_border_point(x, y, Region{}, corner, 640));

  x = 103, y = 50;
  // A distance of 3 reaches only x = 100, the border itself, which does not count as inside. The
  // failed call must leave x at 103, because the next call starts from it.
  EXPECT_FALSE(ring_search(x, y, sq, 3));
  EXPECT_TRUE(ring_search(x, y, sq, 8));
  // The first ring that reaches inside is 4 pixels out, and the point found on it is its corner:
  // 103 - 4 = 99 and 50 + 4 = 54.
  EXPECT_EQ(x, 99);
  EXPECT_EQ(y, 54);
  x = 40, y = 40;
  // With a distance of 0 the start itself is still tested, so a point already inside is found and
  // kept.
  EXPECT_TRUE(ring_search(x, y, sq, 0));
  EXPECT_EQ(x, 40);

  x = 150, y = 50;
  // The ray steps left from 150 and stops at the first point inside, 99, having passed the border
  // at 100.
  EXPECT_TRUE(ray_search(x, y, -1, 0, sq));
  EXPECT_EQ(x, 99);
  x = 500, y = 50;
  // The square lies on this ray too, but 401 steps away, which is out of the search's reach; x
  // keeps its old value.
  EXPECT_FALSE(ray_search(x, y, -1, 0, sq));
  EXPECT_EQ(x, 500);
  x = 170, y = 170;
  // Both coordinates change together on a diagonal ray: 71 steps take 170 to 99 on each axis.
  EXPECT_TRUE(ray_search(x, y, -1, -1, sq));
  EXPECT_EQ(x, 99);
  EXPECT_EQ(y, 99);
}

}  // namespace
