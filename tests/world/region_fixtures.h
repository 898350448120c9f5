// Hand-made regions shared by the region and path tests, and an independent checker that a
// straight segment stays inside a region (even-odd rule in doubles, with a small tolerance).
#pragma once

#include <cmath>
#include <string>

#include "world/path.h"
#include "world/region.h"

namespace vexa::world::testing {

using Poly = std::vector<std::pair<int, int>>;

inline Region square10() { return make_region({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, 5, 5); }
inline Region convex() { return make_region({{{0, 0}, {200, 0}, {240, 120}, {200, 200}, {0, 200}}}, 100, 100); }
// A U opening downwards: two legs joined at the top.
inline Region u_shape() {
  return make_region({{{0, 0}, {300, 0}, {300, 300}, {200, 300}, {200, 100}, {100, 100}, {100, 300}, {0, 300}}}, 50, 50);
}
// A comb: a strip along the top with four teeth hanging down.
inline Region comb() {
  Poly p{{0, 0}, {280, 0}, {280, 300}, {240, 300}, {240, 50}, {200, 50}, {200, 300}, {160, 300},
         {160, 50}, {120, 50}, {120, 300}, {80, 300}, {80, 50}, {40, 50}, {40, 300}, {0, 300}};
  return make_region({p}, 20, 20);
}
// A square room with a square pillar in the middle (the pillar is a hole).
inline Region room_with_pillar() {
  return make_region({{{0, 0}, {300, 0}, {300, 300}, {0, 300}}, {{100, 100}, {200, 100}, {200, 200}, {100, 200}}}, 50, 50);
}
// A room with two separate pillars of different shapes.
inline Region room_with_two_pillars() {
  return make_region({{{0, 0}, {400, 0}, {400, 300}, {0, 300}},
                      {{60, 60}, {160, 80}, {140, 220}, {70, 200}},
                      {{240, 40}, {340, 140}, {250, 250}, {200, 150}}},
                     20, 20);
}
// A star-shaped concave polygon of 60 corners.
inline Region star60() {
  Poly p;
  for (int i = 0; i < 60; ++i) {
    const double angle = i * 2.0 * M_PI / 60.0;
    const double r = (i % 2) ? 120.0 : 300.0;
    p.emplace_back(static_cast<int>(std::lround(400 + r * std::cos(angle))), static_cast<int>(std::lround(400 + r * std::sin(angle))));
  }
  return make_region({p}, 400, 400);
}

// Even-odd rule over all polygons, independent of region_contains.
inline bool even_odd_inside(double x, double y, const Region& region) {
  bool inside = false;
  std::size_t offset = 0;
  int index = 0;
  PolygonRef poly;
  while (next_polygon(region, offset, index, poly)) {
    for (int i = 0, j = poly.count - 1; i < poly.count; j = i++) {
      const double xi = poly.x(i), yi = poly.y(i), xj = poly.x(j), yj = poly.y(j);
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
  }
  return inside;
}

inline double border_distance(double x, double y, const Region& region) {
  double best = 1e300;
  std::size_t offset = 0;
  int index = 0;
  PolygonRef poly;
  while (next_polygon(region, offset, index, poly)) {
    for (int i = 0, j = poly.count - 1; i < poly.count; j = i++) {
      const double ax = poly.x(j), ay = poly.y(j), ex = poly.x(i) - ax, ey = poly.y(i) - ay;
      const double len = ex * ex + ey * ey;
      double t = len > 0 ? ((x - ax) * ex + (y - ay) * ey) / len : 0;
      t = std::fmax(0, std::fmin(1, t));
      best = std::fmin(best, std::hypot(ax + t * ex - x, ay + t * ey - y));
    }
  }
  return best;
}

// Empty when the segment stays inside (or within `tolerance` pixels of the border), else a
// description of the first point found outside. Way corners are nudged by a pixel and the
// straightening merges points less than 2 pixels apart, so a corner may be cut by 2 pixels.
inline std::string segment_outside(Point p, Point q, const Region& region, double tolerance = 2.5) {
  const double length = std::hypot(q.x - p.x, q.y - p.y);
  const int samples = static_cast<int>(length * 4) + 1;
  for (int i = 0; i <= samples; ++i) {
    const double t = static_cast<double>(i) / samples;
    const double x = p.x + t * (q.x - p.x), y = p.y + t * (q.y - p.y);
    if (!even_odd_inside(x, y, region) && border_distance(x, y, region) > tolerance)
      return "(" + std::to_string(x) + ", " + std::to_string(y) + ") on " + std::to_string(p.x) + "," +
             std::to_string(p.y) + " -> " + std::to_string(q.x) + "," + std::to_string(q.y);
  }
  return {};
}

inline std::string way_text(const Way& way) {
  std::string s;
  for (int i = 0; i < way.count; ++i) s += "(" + std::to_string(way.points[i].x) + "," + std::to_string(way.points[i].y) + ")";
  return s;
}

// Empty when every segment of the way stays inside.
inline std::string way_outside(const Way& way, const Region& region) {
  for (int i = 1; i < way.count; ++i) {
    std::string bad = segment_outside(way.points[i - 1], way.points[i], region);
    if (!bad.empty()) return bad + " in way " + way_text(way);
  }
  return {};
}

}  // namespace vexa::world::testing
