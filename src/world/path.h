// Path finding inside regions: the way from A to B made by walking around the polygon edges
// that the straight segment crosses, optional straightening, and the nudge of corners into the
// region; plus the near-point searches and the integer line stepper the movement code uses.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "core/item_list.h"
#include "core/options.h"
#include "world/region.h"

namespace vexa::world {

constexpr int kWayCapacity = 100;            // list capacity of every way list
constexpr int kWayMaxPoints = kWayCapacity - 1;  // an ItemList of capacity n holds n - 1 items
constexpr int kMaxCrossings = 100;           // further crossings are dropped
constexpr int kRaySearchPoints = 200;        // the start point and 199 steps
constexpr int kStepperMajor = 480;           // any positive major works for axis-parallel steppers

struct WayPoint : core::ListItem {
  std::int32_t x, y;
};

// A way list with its own item storage (the character keeps two of these).
struct WayStorage {
  core::ItemList list{};
  WayPoint items[kWayCapacity];
};
void way_storage_init(WayStorage& storage, const char* name);

struct Point {
  std::int32_t x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// A way in a plain fixed array: what the search builds on the stack. `overflow` is set when a
// point did not fit.
struct Way {
  int count = 0;
  bool overflow = false;
  Point points[kWayMaxPoints];
  void append(Point p) {
    if (count < kWayMaxPoints)
      points[count++] = p;
    else
      overflow = true;
  }
  Point last() const { return points[count - 1]; }
};

// The 8-neighbourhood, clockwise from north; y grows downwards.
constexpr int kDirDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDirDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

struct LineStepper {
  std::int32_t minor = 0, major = 1, error = 0;
  int diagonal = 0, straight = 0;
};

// Walks a line pixel by pixel (every search and the movement code step with it; inline, as the
// searches take millions of steps).
inline void line_stepper_init(LineStepper& st, int dx, int dy) {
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

// One pixel on: the straight direction, or the diagonal one when the error has built up.
inline void line_step(LineStepper& st, std::int32_t& x, std::int32_t& y) {
  st.error += st.minor;
  int direction = st.straight;
  if (st.error >= st.major) {
    st.error -= st.major;
    direction = st.diagonal;
  }
  x += kDirDx[direction];
  y += kDirDy[direction];
}

// Fills `way` (empty on entry) with the way from A to B; leaves it empty when there is none.
void find_way(Way& way, int ax, int ay, int bx, int by, const Region& region, bool optimize);
// The same way with every test taken its slow way: edge by edge, nothing kept between tests.
void find_way_reference(Way& way, int ax, int ay, int bx, int by, const Region& region, bool optimize);
// The same into a way list; `options.optimizeway` chooses straightening.
void find_way(core::ItemList& way, int ax, int ay, int bx, int by, const Region& region, const core::Options& options);

// Sum of the distances along the points, plus from `from` to the first and from the last to `to`.
double way_length(const Way& way, const Point* from, const Point* to);
double way_length(const core::ItemList& way, const Point* from, const Point* to);

// Replaces (x, y) by the nearest point on any edge; at_corner tells whether it is a corner.
bool nearest_border_point(int& x, int& y, const Region& region, bool& at_corner, int view_width);
bool ring_search(int& x, int& y, const Region& region, int radius);
bool ray_search(int& x, int& y, int dx, int dy, const Region& region);

// Whether P lies on the segment from S to S + D, within a pixel.
bool on_segment(int px, int py, int sx, int sy, int dx, int dy);
bool on_segment_reference(int px, int py, int sx, int sy, int dx, int dy);  // the slow twin
// Whether stepping from `start` toward `target` leaves the line start-along into the region.
bool heads_inside(Point start, Point along, Point target, const Region& region);
bool segment_leaves_region(Point p, Point q, const Region& region);
bool segment_leaves_region_reference(Point p, Point q, const Region& region);  // the slow twin

void straighten(Way& way, const Region& region);
void shift_corners(Way& way, const Region& region);

void draw_way(const Way& way, const DrawLine& line);
void draw_way(const core::ItemList& way, const DrawLine& line);

}  // namespace vexa::world
