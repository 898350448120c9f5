// Near-point searches for targets the path finder cannot reach (nearest border point, a ring
// of growing squares, a ray) and the integer line stepper that walks pixel by pixel.
#include <cstdlib>

#include "world/path.h"
#include "world/region_geometry.h"

namespace vexa::world {

void line_stepper_init(LineStepper& st, int dx, int dy) {
  if (dx == 0) {
    st.minor = 0;
    st.major = kStepperMajor;
    st.diagonal = st.straight = dy >= 0 ? 4 : 0;
  } else if (dy == 0) {
    st.minor = 0;
    st.major = kStepperMajor;
    st.diagonal = st.straight = dx < 0 ? 6 : 2;
  } else {
    const int adx = std::abs(dx), ady = std::abs(dy);
    const int vertical = dy >= 0 ? 4 : 0;
    int horizontal;
    if (dx > 0) {
      st.diagonal = dy >= 0 ? 3 : 1;
      horizontal = 2;
    } else {
      st.diagonal = dy >= 0 ? 5 : 7;
      horizontal = 6;
    }
    st.straight = adx < ady ? vertical : horizontal;
    st.minor = adx;
    st.major = ady;
    if (ady < adx) {
      st.minor = ady;
      st.major = adx;
    }
  }
  st.error = st.major - st.minor;
}

void line_step(LineStepper& st, std::int32_t& x, std::int32_t& y) {
  st.error += st.minor;
  int direction = st.straight;
  if (st.error >= st.major) {
    st.error -= st.major;
    direction = st.diagonal;
  }
  x += kDirDx[direction];
  y += kDirDy[direction];
}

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
      double o = length2 > 0.0 ? (ex * (x - sx) + ey * (y - sy)) / length2 : 0.0;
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
  for (int i = 1; i <= radius; ++i) {
    for (int k = -i; k <= i; ++k)
      if (hit(x + k, y + i)) return true;
    for (int k = -i; k <= i; ++k)
      if (hit(x + k, y - i)) return true;
    for (int k = -i + 1; k <= i - 1; ++k)
      if (hit(x + i, y + k)) return true;
    for (int k = -i + 1; k <= i - 1; ++k)
      if (hit(x - i, y + k)) return true;
  }
  return false;
}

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
