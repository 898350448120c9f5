// Straightening of ways: the tolerant on-segment test, the "heads inside" probe, the test
// whether a shortcut crosses the border, and the one-pixel nudge of corners into the region.
#include <algorithm>
#include <cstdlib>

#include "core/log.h"
#include "world/path.h"
#include "world/path_context.h"
#include "world/region_geometry.h"

namespace vexa::world {

namespace {
constexpr double kOnLineTolerance = 0.02;  // fractions along x and y this close: on the line
bool in_unit(double v) { return v >= 0.0 && v <= 1.0; }
bool near_pixel(int px, int py, int qx, int qy) { return std::abs(px - qx) <= 1 && std::abs(py - qy) <= 1; }
long long squared(Point p, Point q) {
  const long long dx = p.x - q.x, dy = p.y - q.y;
  return dx * dx + dy * dy;
}
}  // namespace

bool on_segment_reference(int px, int py, int sx, int sy, int dx, int dy) {
  // Every case below needs P within the segment's box grown by a pixel.
  if (px < std::min(sx, sx + dx) - 1 || px > std::max(sx, sx + dx) + 1 || py < std::min(sy, sy + dy) - 1 ||
      py > std::max(sy, sy + dy) + 1)
    return false;
  if (near_pixel(px, py, sx, sy) || near_pixel(px, py, sx + dx, sy + dy)) return true;
  if (dx == 0 && dy == 0) return false;
  if (dy == 0) return in_unit(static_cast<double>(px - sx) / dx) && py == sy;
  if (dx == 0) return in_unit(static_cast<double>(py - sy) / dy) && px == sx;
  const double v = static_cast<double>(px - sx) / dx;
  const double m = static_cast<double>(py - sy) / dy;
  if (!in_unit(v) || !in_unit(m)) return false;
  if (std::abs(v - m) < kOnLineTolerance) return true;
  const double t = (v == 1.0 || v == 0.0) ? m : v;
  return px == round_half(sx + t * dx) && py == round_half(sy + t * dy);
}

namespace {

// n / d lies in [0, 1] (d is not 0). Exact for any int n and d: a quotient of such integers
// above 1 is at least 1 + 2^-31, which no rounding brings down to 1.
bool in_unit_exact(long long n, long long d) { return n == 0 || ((n > 0) == (d > 0) && std::llabs(n) <= std::llabs(d)); }

// The same answers as on_segment_reference with integers where they decide: the fractions along
// x and y in [0, 1] compared exactly, and their difference against the tolerance exactly (for
// differences up to 2^16 the exact difference is never nearer the tolerance than 4e-12, far
// more than the doubles' rounding, so both agree); a tie, or larger numbers, takes the doubles.
inline __attribute__((always_inline)) bool on_line(int px, int py, int sx, int sy, int dx, int dy) {
  if (px < std::min(sx, sx + dx) - 1 || px > std::max(sx, sx + dx) + 1 || py < std::min(sy, sy + dy) - 1 ||
      py > std::max(sy, sy + dy) + 1)
    return false;
  if (near_pixel(px, py, sx, sy) || near_pixel(px, py, sx + dx, sy + dy)) return true;
  if (dx == 0 && dy == 0) return false;
  const long long nx = px - sx, ny = py - sy;
  if (dy == 0) return py == sy && in_unit_exact(nx, dx);
  if (dx == 0) return px == sx && in_unit_exact(ny, dy);
  if (!in_unit_exact(nx, dx) || !in_unit_exact(ny, dy)) return false;
  constexpr long long kExactReach = 1 << 16;
  constexpr long long kToleranceParts = 50;  // kOnLineTolerance is 1 / 50
  bool close;
  if (std::llabs(dx) <= kExactReach && std::llabs(dy) <= kExactReach) {
    const long long difference = kToleranceParts * std::llabs(nx * dy - ny * dx), whole = std::llabs(static_cast<long long>(dx) * dy);
    close = difference == whole ? std::abs(static_cast<double>(nx) / dx - static_cast<double>(ny) / dy) < kOnLineTolerance
                                : difference < whole;
  } else {
    close = std::abs(static_cast<double>(nx) / dx - static_cast<double>(ny) / dy) < kOnLineTolerance;
  }
  if (close) return true;
  const double t = (nx == dx || nx == 0) ? static_cast<double>(ny) / dy : static_cast<double>(nx) / dx;
  return px == round_half(sx + t * dx) && py == round_half(sy + t * dy);
}

}  // namespace

bool on_segment(int px, int py, int sx, int sy, int dx, int dy) { return on_line(px, py, sx, sy, dx, dy); }

namespace {
// The on-segment test the context asks for.
inline __attribute__((always_inline)) bool on_line(const PathContext& ctx, int px, int py, int sx, int sy, int dx,
                                                   int dy) {
  return ctx.reference ? on_segment_reference(px, py, sx, sy, dx, dy) : on_line(px, py, sx, sy, dx, dy);
}
}  // namespace

bool heads_inside(const PathContext& ctx, Point start, Point along, Point target) {
  LineStepper stepper;
  line_stepper_init(stepper, target.x - start.x, target.y - start.y);
  std::int32_t x = start.x, y = start.y;
  const int steps = std::max(std::abs(target.x - start.x), std::abs(target.y - start.y));
  for (int i = 0; i <= steps; ++i) {
    if (x == target.x && y == target.y) return true;
    // The start and its neighbour are within a pixel of the start: on the line.
    if (i >= 2 && !on_line(ctx, x, y, start.x, start.y, along.x - start.x, along.y - start.y)) return inside(ctx, x, y) > 0;
    line_step(stepper, x, y);
  }
  return true;  // the stepper always lands on the target after `steps` steps
}

bool heads_inside(Point start, Point along, Point target, const Region& region) {
  return heads_inside(single_test_context(region), start, along, target);
}

namespace {

enum class EndCase { kNotOnEdge, kNothing, kCrossing };

// A segment end P lying on the edge S-E (N follows E): does the segment leave the region there?
EndCase end_point_case(const PathContext& ctx, Point p, Point q, Point s, Point e, Point n, bool& skip) {
  if (!on_line(ctx, p.x, p.y, s.x, s.y, e.x - s.x, e.y - s.y)) return EndCase::kNotOnEdge;
  if (!near_pixel(e.x, e.y, p.x, p.y)) return heads_inside(ctx, p, e, q) ? EndCase::kNothing : EndCase::kCrossing;
  // P sits at the corner E: both edges meeting there decide.
  if (!heads_inside(ctx, p, s, q)) {
    skip = true;
    return EndCase::kNothing;
  }
  if (heads_inside(ctx, p, n, q)) return EndCase::kNothing;
  skip = true;
  return EndCase::kCrossing;
}

// A crossing near a corner counts only when stepping on toward Q really goes into the region
// off the edge; grazing a corner is not leaving.
bool corner_crossing_counts(const PathContext& ctx, Point x, Point p, Point q, Point s, Point e) {
  LineStepper stepper;
  line_stepper_init(stepper, q.x - p.x, q.y - p.y);
  std::int32_t cx = x.x, cy = x.y;
  for (int i = 0; i < 3; ++i) {
    line_step(stepper, cx, cy);
    if (on_line(ctx, cx, cy, s.x, s.y, e.x - s.x, e.y - s.y)) return false;
    if (cx == q.x && cy == q.y) return false;
    if (inside(ctx, cx, cy) <= 0) return false;
  }
  return true;
}

// Whether the segment p-q leaves the region across the edge s-e (`after` follows e); `skip`
// carries the end-point rule's claim on the next edge.
bool edge_leaves(const PathContext& ctx, Point p, Point q, Point s, Point e, Point after, bool& skip, double dx,
                 double dy) {
  if (skip) {
    skip = false;
  } else {
    EndCase r = end_point_case(ctx, p, q, s, e, after, skip);
    if (r == EndCase::kNotOnEdge) r = end_point_case(ctx, q, p, s, e, after, skip);
    if (r == EndCase::kCrossing) return true;
    if (r == EndCase::kNothing) return false;
  }
  if (std::max(s.x, e.x) < std::min(p.x, q.x) || std::min(s.x, e.x) > std::max(p.x, q.x) ||
      std::max(s.y, e.y) < std::min(p.y, q.y) || std::min(s.y, e.y) > std::max(p.y, q.y))
    return false;  // the boxes miss: no crossing
  const double u = edge_crossing(s.x, s.y, e.x, e.y, p.x, p.y, dx, dy);
  if (u < 0.0) return false;
  const Point x{round_half(s.x + u * (e.x - s.x)), round_half(s.y + u * (e.y - s.y))};
  if (squared(x, s) < 4 || squared(x, e) < 4) return corner_crossing_counts(ctx, x, p, q, s, e);
  return true;
}

// Every edge in turn, in polygon order: the slow twin.
bool leaves_edge_by_edge(const PathContext& ctx, Point p, Point q) {
  const double dx = p.x - q.x, dy = p.y - q.y;
  std::size_t offset = 0;
  int index = 0;
  PolygonRef polygon;
  while (next_polygon(ctx.region, offset, index, polygon)) {
    const int n = polygon.count;
    bool skip = false;
    for (int i = 0; i < n; ++i) {
      const Point s{polygon.x(i), polygon.y(i)};
      const Point e{polygon.x((i + 1) % n), polygon.y((i + 1) % n)};
      const Point after{polygon.x((i + 2) % n), polygon.y((i + 2) % n)};
      if (edge_leaves(ctx, p, q, s, e, after, skip, dx, dy)) return true;
    }
  }
  return false;
}

// The same test over the region's edge lists, with the edges far from the segment passed over
// by their boxes: an edge whose box, grown by a pixel, misses the segment's box has neither end
// on it and meets no crossing.
bool leaves_near_edges(const PathContext& ctx, Point p, Point q) {
  const RegionEdges& edges = ctx.region.edges;
  const double dx = p.x - q.x, dy = p.y - q.y;
  const int lo_x = std::min(p.x, q.x) - 1, hi_x = std::max(p.x, q.x) + 1;
  const int lo_y = std::min(p.y, q.y) - 1, hi_y = std::max(p.y, q.y) + 1;
  const std::int32_t* x = edges.x.data();
  const std::int32_t* y = edges.y.data();
  const RegionEdges::Box* boxes = edges.boxes.data();
  for (std::size_t k = 0; k + 1 < edges.start.size(); ++k) {
    // Edges first..end-1; corner `end` repeats corner `first`.
    const int first = edges.start[k], end = edges.start[k + 1] - 1;
    bool skip = false;
    for (int i = first; i < end; ++i) {
      const RegionEdges::Box& box = boxes[i];
      if (box.hi_x < lo_x || box.lo_x > hi_x || box.hi_y < lo_y || box.lo_y > hi_y) {
        skip = false;
        continue;
      }
      const int after = i + 2 <= end ? i + 2 : first + 1;
      const Point s{x[i], y[i]}, e{x[i + 1], y[i + 1]}, a{x[after], y[after]};
      if (edge_leaves(ctx, p, q, s, e, a, skip, dx, dy)) return true;
    }
  }
  return false;
}

}  // namespace

bool segment_leaves_region(const PathContext& ctx, Point p, Point q) {
  return ctx.lists_current ? leaves_near_edges(ctx, p, q) : leaves_edge_by_edge(ctx, p, q);
}

bool segment_leaves_region_reference(Point p, Point q, const Region& region) {
  return leaves_edge_by_edge(reference_path_context(region), p, q);
}

bool segment_leaves_region(Point p, Point q, const Region& region) {
  return segment_leaves_region(single_test_context(region), p, q);
}

namespace {

long long cross(Point o, Point a, Point b) {
  return static_cast<long long>(a.x - o.x) * (b.y - o.y) - static_cast<long long>(a.y - o.y) * (b.x - o.x);
}

// True when P-Q crosses some edge properly: the edge's ends lie strictly on both sides of P-Q
// and P, Q strictly on both sides of the edge. Such a shortcut certainly walks outside; the
// tolerant tests above can miss it when P or Q lies near an edge it runs almost parallel to.
bool crosses_properly(Point p, Point q, Point s, Point e) {
  const long long s1 = cross(p, q, s), s2 = cross(p, q, e);
  if ((s1 > 0 && s2 < 0) || (s1 < 0 && s2 > 0)) {
    const long long t1 = cross(s, e, p), t2 = cross(s, e, q);
    if ((t1 > 0 && t2 < 0) || (t1 < 0 && t2 > 0)) return true;
  }
  return false;
}

// Over every polygon's corners: the slow twin.
bool crosses_edge_properly_reference(Point p, Point q, const Region& region) {
  std::size_t offset = 0;
  int index = 0;
  PolygonRef polygon;
  while (next_polygon(region, offset, index, polygon)) {
    for (int i = 0; i < polygon.count; ++i) {
      const int j = i + 1 < polygon.count ? i + 1 : 0;
      if (crosses_properly(p, q, Point{polygon.x(i), polygon.y(i)}, Point{polygon.x(j), polygon.y(j)})) return true;
    }
  }
  return false;
}

// Over the edge lists, passing over the edges whose box misses the segment's: a proper crossing
// lies in both boxes.
bool crosses_edge_properly(const PathContext& ctx, Point p, Point q) {
  if (!ctx.lists_current) return crosses_edge_properly_reference(p, q, ctx.region);
  const RegionEdges& edges = ctx.region.edges;
  const int lo_x = std::min(p.x, q.x), hi_x = std::max(p.x, q.x);
  const int lo_y = std::min(p.y, q.y), hi_y = std::max(p.y, q.y);
  const std::int32_t* x = edges.x.data();
  const std::int32_t* y = edges.y.data();
  const RegionEdges::Box* boxes = edges.boxes.data();
  const int count = static_cast<int>(edges.boxes.size()) - 1;  // the last corner starts no edge
  for (int i = 0; i < count; ++i) {
    const RegionEdges::Box& box = boxes[i];
    if (box.hi_x < lo_x || box.lo_x > hi_x || box.hi_y < lo_y || box.lo_y > hi_y) continue;
    if (crosses_properly(p, q, Point{x[i], y[i]}, Point{x[i + 1], y[i + 1]})) return true;
  }
  return false;
}

// Whether straightening drops B from A-B-C. Every test is free of side effects; the cheap exact
// one that forbids the shortcut runs first.
bool drops_middle(const PathContext& ctx, Point a, Point b, Point c) {
  return !crosses_edge_properly(ctx, a, c) &&
         (squared(a, b) < 4 || squared(c, b) < 4 || squared(a, c) < 4 ||
          on_line(ctx, c.x, c.y, a.x, a.y, b.x - a.x, b.y - a.y) ||
          on_line(ctx, a.x, a.y, b.x, b.y, c.x - b.x, c.y - b.y) ||
          (heads_inside(ctx, a, b, c) && heads_inside(ctx, c, b, a) && !segment_leaves_region(ctx, a, c)));
}

}  // namespace

void straighten(Way& way, const PathContext& ctx) {
  bool removed = true;
  while (removed && way.count >= 3) {
    removed = false;
    bool keep[kWayMaxPoints];
    for (int i = 0; i < way.count; ++i) keep[i] = true;
    int ia = 0, ib = 1;
    for (int ic = 2; ic < way.count; ++ic) {
      const Point a = way.points[ia], b = way.points[ib], c = way.points[ic];
      // Later passes and the straightening of the whole way ask about the same three points again.
      const bool drop = ctx.memo ? ctx.memo->drops.answer({memo_word(a), memo_word(b), memo_word(c)},
                                                          [&] { return drops_middle(ctx, a, b, c); }) != 0
                                 : drops_middle(ctx, a, b, c);
      if (drop) {
        keep[ib] = false;
        removed = true;
      } else {
        ia = ib;
      }
      ib = ic;
    }
    int out = 0;
    for (int i = 0; i < way.count; ++i)
      if (keep[i]) way.points[out++] = way.points[i];
    way.count = out;
  }
}

void straighten(Way& way, const Region& region) { straighten(way, single_test_context(region)); }

void shift_corners(Way& way, const PathContext& ctx) {
  for (int i = 0; i < way.count; ++i) {
    Point& v = way.points[i];
    if (inside(ctx, v.x, v.y) > 0) continue;
    int r[8];
    for (int k = 0; k < 8; ++k) r[k] = inside(ctx, v.x + kDirDx[k], v.y + kDirDy[k]);
    int k = 1, p = 8, direction = -1;
    if (r[0] > 0) {
      while (k < 8 && r[k] > 0) ++k;
      if (k < 8) {
        for (p = k + 1; p < 8 && r[p] != 1; ++p) {}
        direction = ((k + p + 7) / 2) % 8;
      }
    } else {
      while (k < 8 && r[k] != 1) ++k;
      if (k < 8) {
        for (p = k + 1; p < 8 && r[p] > 0; ++p) {}
        direction = (k + p - 1) / 2;
      }
    }
    if (direction < 0) {
      core::log_printf(0, "Cannot shift corner into region.\n");
      continue;
    }
    v.x += kDirDx[direction];
    v.y += kDirDy[direction];
  }
}

void shift_corners(Way& way, const Region& region) { shift_corners(way, single_test_context(region)); }

}  // namespace vexa::world
