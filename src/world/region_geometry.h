// Geometry shared by the inside test and the path finder: the segment-edge intersection solver.
// Internal to the world subsystem.
#pragma once

namespace vexa::world {

constexpr double kNoCrossing = -1.0;
constexpr double kParallelOnLine = -2.0;

// Solves S + u(E - S) = O - s D for an edge S-E and the segment from O to O - D.
// Returns kParallelOnLine when the edge is parallel to D (or has no length) and S lies on the
// line through O, kNoCrossing when they do not meet, else u in [0, 1].
// Inputs are integers, so the products are exact and u is exactly 0 or 1 only at the corners.
inline double edge_crossing(double sx, double sy, double ex, double ey, double ox, double oy, double dx, double dy) {
  const double ax = ex - sx, ay = ey - sy;
  const double d1 = ox - sx, d2 = oy - sy;
  // Exact side tests first (all products of integers): S and E strictly on one side of the
  // segment's line, or both segment ends strictly on one side of the edge's line, cannot meet.
  const double side_s = dx * (sy - oy) - dy * (sx - ox), side_e = dx * (ey - oy) - dy * (ex - ox);
  if ((side_s > 0.0 && side_e > 0.0) || (side_s < 0.0 && side_e < 0.0)) return kNoCrossing;
  const double side_o = ax * d2 - ay * d1, side_q = ax * (d2 - dy) - ay * (d1 - dx);
  if (side_s != side_e && ((side_o > 0.0 && side_q > 0.0) || (side_o < 0.0 && side_q < 0.0))) return kNoCrossing;
  const double m = ay * dx - dy * ax;
  if (m == 0.0) {
    // Parallel: does S lie on the line through O with direction D?
    return (d1 * dy - d2 * dx) == 0.0 ? kParallelOnLine : kNoCrossing;
  }
  double s, u;
  if (ax == 0.0) {
    s = d1 / dx;
    u = (d2 * dx - d1 * dy) / (dx * ay);
  } else {
    const double n = d1 * ay - d2 * ax;
    s = n / m;
    u = (d1 * m - n * dx) / (m * ax);
  }
  if (u < 0.0 || u > 1.0 || s < 0.0 || s > 1.0) return kNoCrossing;
  return u;
}

// Rounds as the engine does everywhere: add 0.5 and truncate toward zero.
inline int round_half(double v) { return static_cast<int>(v + 0.5); }

}  // namespace vexa::world

namespace vexa::world {
inline long long round_half64(double v) { return static_cast<long long>(v + 0.5); }
}  // namespace vexa::world
