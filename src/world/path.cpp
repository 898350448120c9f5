// The way from A to B inside a region: the segment A-B is cut with every edge, each stretch
// outside the region becomes a walk along the border on the shorter side, and the result is
// straightened and its corners nudged into the region. Everything lives on the stack.
#include "world/path.h"

#include <cmath>
#include <cstring>

#include "core/log.h"
#include "world/path_context.h"
#include "world/region_geometry.h"

namespace vexa::world {

namespace {

struct Crossing {
  std::int32_t x, y;
  long long distance;  // squared distance to B, rounded
  PolygonRef polygon;
  int edge;            // corner at which the crossed edge starts
  int count;           // edges that gave this same crossing
};

struct CrossingTable {
  int count = 0;
  bool dropped = false;  // a crossing did not fit
  Crossing entries[kMaxCrossings];
};

// Keeps the table ordered from the crossing nearest B to the one nearest A; a crossing already
// present (same point, same distance) only counts up.
void enter_crossing(CrossingTable& table, int x, int y, double d, const PolygonRef& polygon, int edge) {
  int lo = 0, hi = table.count;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    Crossing& entry = table.entries[mid];
    const long long c = round_half64(static_cast<double>(entry.distance) - d);
    if (c < 1) {
      if (c == 0 && entry.x == x && entry.y == y) {
        ++entry.count;
        return;
      }
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (table.count == kMaxCrossings) {
    table.dropped = true;
    return;
  }
  std::memmove(&table.entries[lo + 1], &table.entries[lo], sizeof(Crossing) * static_cast<std::size_t>(table.count - lo));
  table.entries[lo] = Crossing{x, y, round_half64(d), polygon, edge, 1};
  ++table.count;
}

void remove_crossing(CrossingTable& table, int index) {
  std::memmove(&table.entries[index], &table.entries[index + 1],
               sizeof(Crossing) * static_cast<std::size_t>(table.count - index - 1));
  --table.count;
}

void collect_crossings(CrossingTable& table, Point a, Point b, const Region& region) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  std::size_t offset = 0;
  int index = 0;
  PolygonRef polygon;
  while (next_polygon(region, offset, index, polygon)) {
    const int n = polygon.count;
    for (int i = 0; i < n; ++i) {
      const int next = i + 1 < n ? i + 1 : 0;
      const double sx = polygon.x(i), sy = polygon.y(i);
      const double u = edge_crossing(sx, sy, polygon.x(next), polygon.y(next), a.x, a.y, dx, dy);
      if (u < 0.0) continue;
      const int x = round_half(sx + u * (polygon.x(next) - sx));
      const int y = round_half(sy + u * (polygon.y(next) - sy));
      const double ex = x - b.x, ey = y - b.y;
      enter_crossing(table, x, y, ex * ex + ey * ey, polygon, i);
    }
  }
}

// With A or B lying on an edge, that edge gives a crossing at the end point although the
// segment never leaves there: the first pixel from the end point toward the other one is
// inside. Returns the index of such an entry, or -1.
int endpoint_on_border(const PathContext& ctx, const CrossingTable& table, Point a, Point b) {
  for (int i = 0; i < table.count; ++i) {
    const Point x{table.entries[i].x, table.entries[i].y};
    if (!(x == a) && !(x == b)) continue;
    const Point other = x == a ? b : a;
    LineStepper stepper;
    line_stepper_init(stepper, other.x - x.x, other.y - x.y);
    std::int32_t px = x.x, py = x.y;
    line_step(stepper, px, py);
    if (inside(ctx, px, py) > 0) return i;
  }
  return -1;
}

Point corner(const PolygonRef& polygon, int i) { return Point{polygon.x(i), polygon.y(i)}; }

// Walks the border from crossing `from` to crossing `to` on the shorter side and appends it.
// False when the two crossings lie on different polygons: no border walk joins them, and
// cutting across would leave the region.
bool detour(const PathContext& ctx, Way& way, const Crossing& from, const Crossing& to, bool optimize) {
  if (from.polygon.index != to.polygon.index) return false;
  const PolygonRef& polygon = from.polygon;
  const int n = polygon.count;
  const int end_corner = to.edge;

  Way forward;
  forward.append(Point{from.x, from.y});
  int c = from.edge;
  for (int steps = 0; steps < n + 1; ++steps) {
    c = c + 1 < n ? c + 1 : 0;
    forward.append(corner(polygon, c));
    if (c == end_corner) break;
  }
  forward.append(Point{to.x, to.y});

  Way backward;
  backward.append(Point{from.x, from.y});
  c = from.edge;
  for (int steps = 0; c != end_corner && steps < n + 1; ++steps) {
    backward.append(corner(polygon, c));
    c = c > 0 ? c - 1 : n - 1;
  }
  backward.append(Point{to.x, to.y});

  if (optimize) {
    if (!forward.overflow) straighten(forward, ctx);
    if (!backward.overflow) straighten(backward, ctx);
  }
  // A candidate that did not fit its list is not a way at all.
  const double forward_length = forward.overflow ? INFINITY : way_length(forward, nullptr, nullptr);
  const double backward_length = backward.overflow ? INFINITY : way_length(backward, nullptr, nullptr);
  const Way& chosen = forward_length < backward_length ? forward : backward;
  if (chosen.overflow) {
    way.overflow = true;
    return true;
  }
  for (int i = 0; i < chosen.count; ++i) way.append(chosen.points[i]);
  return true;
}

void search(const PathContext& ctx, Way& way, int ax, int ay, int bx, int by, bool optimize) {
  const Region& region = ctx.region;
  way.count = 0;
  way.overflow = false;
  if (inside(ctx, ax, ay) < 1 || inside(ctx, bx, by) < 1) return;
  const Point a{ax, ay}, b{bx, by};
  way.append(a);

  CrossingTable table;
  collect_crossings(table, a, b, region);
  if (table.dropped) {
    // Pairing exits with entries is only sound with every crossing known; a way built from a
    // partial table could cut through walls.
    core::log_printf(0, "Way from %d,%d to %d,%d crosses more than %d edges.\n", ax, ay, bx, by, kMaxCrossings);
    way.count = 0;
    return;
  }

  if (table.count & 1) {
    int doubles = 0, last_double = -1;
    for (int i = 0; i < table.count; ++i) {
      if (table.entries[i].count == 2) {
        ++doubles;
        last_double = i;
      }
    }
    const Point only{table.entries[0].x, table.entries[0].y};
    int grazing = -1;
    if (doubles == 1) {
      remove_crossing(table, last_double);
    } else if (table.count == 1 && (only == a || only == b)) {
      remove_crossing(table, 0);
    } else if ((grazing = endpoint_on_border(ctx, table, a, b)) >= 0) {
      remove_crossing(table, grazing);
    } else {
      core::log_printf(0, "Moving from %d,%d to %d,%d\n", ax, ay, bx, by);
      core::log_printf(0, "NumCrossings:%d\n", table.count);
      for (int i = 0; i < table.count; ++i)
        core::log_printf(0, "crossing: %d, %d (%d)\n", table.entries[i].x, table.entries[i].y, table.entries[i].count);
      way.count = 0;
      return;
    }
  }

  for (int f = table.count - 1; f >= 1; f -= 2) {
    if (!detour(ctx, way, table.entries[f], table.entries[f - 1], optimize)) {
      core::log_printf(2, "Way from %d,%d to %d,%d leaves the region between two polygons.\n", ax, ay, bx, by);
      way.count = 0;
      return;
    }
  }
  if (!(way.last() == b)) way.append(b);
  if (way.overflow) {
    core::log_printf(0, "Way from %d,%d to %d,%d needs more than %d points.\n", ax, ay, bx, by, kWayMaxPoints);
    way.count = 0;
    way.overflow = false;
    return;
  }
  if (optimize) straighten(way, ctx);
  shift_corners(way, ctx);
}

}  // namespace

void find_way(Way& way, int ax, int ay, int bx, int by, const Region& region, bool optimize) {
  PathMemo memo;
  search(path_context(region, &memo), way, ax, ay, bx, by, optimize);
}

void find_way_reference(Way& way, int ax, int ay, int bx, int by, const Region& region, bool optimize) {
  search(reference_path_context(region), way, ax, ay, bx, by, optimize);
}

void way_storage_init(WayStorage& storage, const char* name) {
  storage.list.area = reinterpret_cast<unsigned char*>(storage.items);
  core::list_init(&storage.list, core::kListStatic, name, sizeof(WayPoint), kWayCapacity, nullptr);
}

void find_way(core::ItemList& list, int ax, int ay, int bx, int by, const Region& region, const core::Options& options) {
  Way way;
  find_way(way, ax, ay, bx, by, region, options.optimizeway != 0);
  if (way.count > list.capacity - 1 - list.busy_count) {
    core::log_printf(0, "Way from %d,%d to %d,%d does not fit list %s.\n", ax, ay, bx, by, list.name);
    return;
  }
  for (int i = 0; i < way.count; ++i) {
    WayPoint* item = core::list_alloc_as<WayPoint>(&list);
    item->x = way.points[i].x;
    item->y = way.points[i].y;
  }
}

namespace {
double distance(Point p, Point q) { return std::hypot(static_cast<double>(p.x - q.x), static_cast<double>(p.y - q.y)); }
}  // namespace

double way_length(const Way& way, const Point* from, const Point* to) {
  if (way.count == 0) return 0.0;
  double total = 0.0;
  if (from) total += distance(*from, way.points[0]);
  for (int i = 1; i < way.count; ++i) total += distance(way.points[i - 1], way.points[i]);
  if (to) total += distance(way.last(), *to);
  return total;
}

double way_length(const core::ItemList& list, const Point* from, const Point* to) {
  double total = 0.0;
  bool first = true;
  Point previous;
  core::list_for_each<WayPoint>(&list, [&](WayPoint* item) {
    const Point p{item->x, item->y};
    if (first) {
      if (from) total += distance(*from, p);
      first = false;
    } else {
      total += distance(previous, p);
    }
    previous = p;
  });
  if (!first && to) total += distance(previous, *to);
  return total;
}

void draw_way(const Way& way, const DrawLine& line) {
  for (int i = 1; i < way.count; ++i)
    line(way.points[i - 1].x, way.points[i - 1].y, way.points[i].x, way.points[i].y);
}

void draw_way(const core::ItemList& list, const DrawLine& line) {
  bool first = true;
  Point previous;
  core::list_for_each<WayPoint>(&list, [&](WayPoint* item) {
    if (!first) line(previous.x, previous.y, item->x, item->y);
    first = false;
    previous = Point{item->x, item->y};
  });
}

}  // namespace vexa::world
