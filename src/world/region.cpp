// Region records in memory: allocation, the bounding box, the inside test, quarter turns and
// the outline drawing.
#include "world/region.h"

#include <algorithm>
#include <new>

#include "core/log.h"
#include "world/region_geometry.h"

namespace vexa::world {

// The cursor pair moves only on success, and out is left untouched on false. offset counts 16-bit
// words, so a triangle at offset 0 takes 1 + 3 * 3 = 10 words and the next polygon starts at 10.
bool next_polygon(const Region& region, std::size_t& offset, int& index, PolygonRef& out) {
  if (index >= region.polygon_count) return false;
  const std::size_t size = region.polygons.size();
  if (offset >= size) return false;
  const int n = region.polygons[offset];
  // A negative count must be turned away before the cast makes it huge. The subtraction cannot
  // wrap, because offset is below size here.
  if (n < 0 || static_cast<std::size_t>(n) * kRegionPointFields > size - offset - 1) return false;
  // The view points into the region's own vector, so growing or replacing that vector leaves it
  // dangling.
  out.points = region.polygons.data() + offset + 1;
  out.count = n;
  out.index = index;
  offset += 1 + static_cast<std::size_t>(n) * kRegionPointFields;
  ++index;
  return true;
}

Region* new_region(int polygon_count, int point_count) {
  Region* region = new (std::nothrow) Region;
  if (!region) core::fatal_error("Out of memory creating region.\n");
  // One count word per polygon and three words per point: 2 polygons with 7 points need 23. Only
  // capacity is reserved; the new region still holds no polygons.
  const long long words = static_cast<long long>(std::max(point_count, 0)) * kRegionPointFields + std::max(polygon_count, 0);
  try {
    region->polygons.reserve(static_cast<std::size_t>(words));
  } catch (const std::bad_alloc&) {
    delete region;
    core::fatal_error("Out of memory creating region.\n");
  }
  return region;
}

Region* copy_region(const Region* region) {
  if (!region) return nullptr;
  Region* copy = new_region(0, 0);
  // The assignment brings the box and the edge data along with the polygons, so nothing is
  // rebuilt.
  try {
    *copy = *region;
  } catch (const std::bad_alloc&) {
    delete copy;
    core::fatal_error("Out of memory creating region.\n");
  }
  return copy;
}

void free_region(Region* region) {
  if (!region) {
    core::log_printf(2, "Attempt to free NULL region.\n");
    return;
  }
  delete region;
}

Region make_region(const std::vector<std::vector<std::pair<int, int>>>& polygons, int anchor_x, int anchor_y) {
  Region region;
  region.anchor_x = static_cast<std::int16_t>(anchor_x);
  region.anchor_y = static_cast<std::int16_t>(anchor_y);
  for (const auto& polygon : polygons) {
    region.polygons.push_back(static_cast<std::int16_t>(polygon.size()));
    for (const auto& [x, y] : polygon) {
      region.polygons.push_back(static_cast<std::int16_t>(x));
      region.polygons.push_back(static_cast<std::int16_t>(y));
      region.polygons.push_back(0);
    }
  }
  // Must be set before the box is computed, since next_polygon stops at this count. Sizes and
  // coordinates have to fit 16 bits to survive the casts above.
  region.polygon_count = static_cast<std::int16_t>(polygons.size());
  recompute_region_box(region);
  return region;
}

int region_point_count(const Region& region) {
  int total = 0;
  std::size_t offset = 0;
  int index = 0;
  PolygonRef polygon;
  while (next_polygon(region, offset, index, polygon)) total += polygon.count;
  return total;
}

void recompute_region_box(Region& region) {
  // The containment test rejects points outside the box, so the old box has to give way to the
  // full one before the probe below.
  region.min_x = region.min_y = 0;
  region.max_x = region.max_y = kRegionCoordMax;
  region.edges.usable = false;
  // A far point that counts as inside means the region lies around its polygons. With the anchor
  // at (500, 500) and one square from 100 to 200, a box drawn from the corners would shut out the
  // anchor's own surroundings, so the full box stays.
  if (region_contains(kRegionEverywhereProbe, kRegionEverywhereProbe, region) > 0) {
    build_region_edges(region);
    return;
  }
  // The limits start at the opposite ends of the 16-bit range, so the first corner replaces all
  // four.
  int min_x = kRegionCoordMax, min_y = kRegionCoordMax, max_x = -kRegionCoordMax - 1, max_y = -kRegionCoordMax - 1;
  bool any = false;
  std::size_t offset = 0;
  int index = 0;
  PolygonRef polygon;
  while (next_polygon(region, offset, index, polygon)) {
    for (int i = 0; i < polygon.count; ++i) {
      min_x = std::min<int>(min_x, polygon.x(i));
      max_x = std::max<int>(max_x, polygon.x(i));
      min_y = std::min<int>(min_y, polygon.y(i));
      max_y = std::max<int>(max_y, polygon.y(i));
      any = true;
    }
  }
  if (!any) {  // no points: the fresh box stays
    build_region_edges(region);
    return;
  }
  region.min_x = static_cast<std::int16_t>(min_x);
  region.max_x = static_cast<std::int16_t>(max_x);
  region.min_y = static_cast<std::int16_t>(min_y);
  region.max_y = static_cast<std::int16_t>(max_y);
  build_region_edges(region);
}

namespace {

// Which side of the line through the anchor toward the test point a corner lies on.
struct SideLine {
  bool vertical;
  double k, c;
  // Compares where a parallel through the corner meets the y axis. For the anchor (0, 0) and test
  // point (10, 10), corner (4, 6) gives 2 and is left, while (6, 4) gives -2 and is right. A
  // corner on the line counts as left.
  bool left_of(double vx, double vy) const { return vertical ? c <= vx : c <= vy - k * vx; }
};

}  // namespace

int region_contains_reference(int px, int py, const Region& region) {
  if (px == region.anchor_x && py == region.anchor_y) return 1;
  // Relies on recompute_region_box having run after the last change to the polygons.
  if (px < region.min_x || px > region.max_x || py < region.min_y || py > region.max_y) return -1;
  if (region.polygon_count <= 0) return -1;

  const double ox = region.anchor_x, oy = region.anchor_y;
  const double dx = ox - px, dy = oy - py;
  SideLine line;
  line.vertical = dx == 0.0;
  if (line.vertical) {
    line.k = 0.0;
    line.c = ox;
  } else {
    line.k = dy / dx;
    line.c = oy - line.k * ox;
  }

  const int seg_min_x = std::min<int>(px, region.anchor_x), seg_max_x = std::max<int>(px, region.anchor_x);
  const int seg_min_y = std::min<int>(py, region.anchor_y), seg_max_y = std::max<int>(py, region.anchor_y);

  std::size_t offset = 0;
  int index = 0;
  PolygonRef polygon;
  while (next_polygon(region, offset, index, polygon)) {
    const int n = polygon.count;
    // Without this the closing edge would start at corner -1.
    if (n == 0) continue;
    int crossings = 0, left = 0, right = 0;
    // An edge whose box misses the segment's box cannot meet it. It could still be parallel on
    // the line through the segment (-2), but that only matters next to an edge that meets the
    // segment at their shared corner, and then the boxes touch.
    auto crossing = [&](int s, int e) __attribute__((always_inline)) {
      const int sx = polygon.x(s), sy = polygon.y(s), ex = polygon.x(e), ey = polygon.y(e);
      if (std::max(sx, ex) < seg_min_x || std::min(sx, ex) > seg_max_x || std::max(sy, ey) < seg_min_y ||
          std::min(sy, ey) > seg_max_y)
        return kNoCrossing;
      return edge_crossing(sx, sy, ex, ey, ox, oy, dx, dy);
    };
    auto classify = [&](int corner) {
      if (line.left_of(polygon.x(corner), polygon.y(corner)))
        ++left;
      else
        ++right;
    };
    // Starts with the closing edge, so that corner 0 also knows how the edge before it met the
    // segment.
    double t_prev = crossing(n - 1, 0);
    int remembered = n - 1;
    for (int i = 0; i < n; ++i) {
      if (polygon.x(i) == px && polygon.y(i) == py) return 0;
      const int next = i + 1 < n ? i + 1 : 0;
      const double t = crossing(i, next);
      if (t < 0.0) {
        // An edge lying along the segment adds no crossing itself. The edge that led into it gets
        // its start corner classified here, unless it ended at exactly 1, which the branch below
        // deals with.
        if (t == kParallelOnLine && t_prev >= 0.0 && t_prev != 1.0) classify(remembered);
      } else {
        ++crossings;
        // t is the fraction along the edge, 0 at its start corner and 1 at its end. At a shared
        // corner both edges count, and the far corner of each is put on a side.
        if (t_prev == kParallelOnLine || t == 0.0 || t_prev == 1.0)
          classify(next);
        else if (t == 1.0)
          classify(i);
        remembered = i;
      }
      t_prev = t;
    }
    // Passing through a corner counts two crossings. Neighbours on opposite sides take one off,
    // leaving 1, a real crossing; neighbours on the same side take off none, leaving 2, a mere
    // touch.
    crossings -= std::min(left, right);
    // An odd count for a single polygon is enough to put the point outside.
    if (crossings & 1) return -1;
  }
  return 1;
}

void rotate_region(Region& region, int old_left, int old_top, int new_left, int new_top, int centre_x, int centre_y,
                   int mode) {
  if (mode < 1 || mode > 3) return;
  const int a = old_left, b = old_top, c = new_left, d = new_top, e = centre_x, f = centre_y;
  // Corners are relative to the picture's top left, so each formula adds the old corner, turns
  // about the centre and subtracts the new corner. With both corners at (0, 0) and the centre at
  // (10, 10), point (12, 10) goes to (10, 12) in mode 1, (8, 10) in mode 2 and (10, 8) in mode 3.
  auto turn = [&](std::int16_t& x16, std::int16_t& y16) {
    const std::int16_t x = x16, y = y16;
    std::int16_t nx, ny;
    if (mode == 1) {
      nx = static_cast<std::int16_t>((e + f) - c - b - y);
      ny = static_cast<std::int16_t>(a + f - d + x - e);
    } else if (mode == 2) {
      nx = static_cast<std::int16_t>(2 * e - c - a - x);
      ny = static_cast<std::int16_t>(2 * f - b - d - y);
    } else {
      nx = static_cast<std::int16_t>(b + e - c + y - f);
      ny = static_cast<std::int16_t>((e + f) - d - a - x);
    }
    x16 = nx;
    y16 = ny;
  };
  // The anchor has to turn with the corners, because inside is judged from it.
  turn(region.anchor_x, region.anchor_y);
  std::size_t offset = 0;
  int index = 0;
  PolygonRef polygon;
  while (next_polygon(region, offset, index, polygon)) {
    // The view is read-only, so its position is carried over to the region's own data. Counts and
    // third values stay as they are, which keeps the walk valid while corners change.
    std::int16_t* points = region.polygons.data() + (polygon.points - region.polygons.data());
    for (int i = 0; i < polygon.count; ++i) turn(points[i * kRegionPointFields], points[i * kRegionPointFields + 1]);
  }
  recompute_region_box(region);
}

void draw_region_outline(const Region& region, const DrawLine& line) {
  std::size_t offset = 0;
  int index = 0;
  PolygonRef polygon;
  while (next_polygon(region, offset, index, polygon)) {
    if (polygon.count == 0) continue;
    // Starting from the last corner closes the outline; a polygon of one corner yields a line from
    // that point to itself.
    int px = polygon.x(polygon.count - 1), py = polygon.y(polygon.count - 1);
    for (int i = 0; i < polygon.count; ++i) {
      line(px, py, polygon.x(i), polygon.y(i));
      px = polygon.x(i);
      py = polygon.y(i);
    }
  }
}

}  // namespace vexa::world
