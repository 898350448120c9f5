// Near-point searches for targets the path finder cannot reach: the nearest border point, a
// ring of growing squares, a ray.
#include <cstdlib>

#include "world/path.h"
#include "world/region_geometry.h"

namespace vexa::world {

// Projects the point onto each edge and keeps the closest result. Only a point nearer than the
// square root of 2 times view_width counts; otherwise the result is false and x, y and at_corner
// stay untouched.
bool nearest_border_point(int& x, int& y, const Region& region, bool& at_corner, int view_width) {
  const double start = 2.0 * view_width * view_width;
  double best = start;
  int best_x = x, best_y = y;
  std::size_t offset = 0;
  int index = 0;
  PolygonRef polygon;
  while (next_polygon(region, offset, index, polygon)) {
    const int n = polygon.count;
    for (int i = 0; i < n; ++i) {
      const double sx = polygon.x(i), sy = polygon.y(i);
      const double ex = polygon.x((i + 1) % n) - sx, ey = polygon.y((i + 1) % n) - sy;
      const double length2 = ex * ex + ey * ey;
      // An edge of length zero would divide by zero, so its start corner stands for it.
      double o = length2 > 0.0 ? (ex * (x - sx) + ey * (y - sy)) / length2 : 0.0;
      // Projections near an end snap to the corner before the distance is measured: on an edge
      // from 0,0 to 100,0, x = 97 gives 0.97 and so the corner 100,0.
      if (o > 0.95) o = 1.0;
      if (o < 0.05) o = 0.0;
      const double zx = sx + o * ex, zy = sy + o * ey;
      const double d = (zx - x) * (zx - x) + (zy - y) * (zy - y);
      if (d < best) {
        best = d;
        best_x = round_half(zx);
        best_y = round_half(zy);
        at_corner = o == 1.0 || o == 0.0;
      }
    }
  }
  if (best == start) return false;
  x = best_x;
  y = best_y;
  return true;
}

bool ring_search(int& x, int& y, const Region& region, int radius) {
  if (region_contains(x, y, region) > 0) return true;
  auto hit = [&](int cx, int cy) {
    if (region_contains(cx, cy, region) <= 0) return false;
    x = cx;
    y = cy;
    return true;
  };
  // Squares grow outward, so a diagonal hit at 1,1 wins over a straight one at 2,0.
  for (int i = 1; i <= radius; ++i) {
    for (int k = -i; k <= i; ++k)
      if (hit(x + k, y + i)) return true;
    for (int k = -i; k <= i; ++k)
      if (hit(x + k, y - i)) return true;
    // The rows above already covered the square's corners, so the columns skip them.
    for (int k = -i + 1; k <= i - 1; ++k)
      if (hit(x + i, y + k)) return true;
    for (int k = -i + 1; k <= i - 1; ++k)
      if (hit(x - i, y + k)) return true;
  }
  return false;
}

// Tests the start pixel first and moves x, y only on a hit. With dx and dy both 0 the stepper
// walks straight down.
bool ray_search(int& x, int& y, int dx, int dy, const Region& region) {
  LineStepper stepper;
  line_stepper_init(stepper, dx, dy);
  std::int32_t cx = x, cy = y;
  for (int i = 0; i < kRaySearchPoints; ++i) {
    if (i > 0) line_step(stepper, cx, cy);
    if (region_contains(cx, cy, region) > 0) {
      x = cx;
      y = cy;
      return true;
    }
  }
  return false;
}

}  // namespace vexa::world
