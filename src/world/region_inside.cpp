// The fast inside test. Where the segment from the anchor to the point passes through no corner
// and neither end lies on an edge, it crosses a polygon's border an odd number of times exactly
// when one end is inside the polygon by the even-odd rule and the other is not; the anchor's
// side is kept per polygon when the region loads, so the test costs a search among the corners'
// directions and an exact even-odd pass over the edges level with the point. The other cases
// are left to the edge-by-edge test.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "world/region.h"

namespace vexa::world {

namespace {

using Ray = RegionEdges::Ray;
constexpr int kMaxBandedPolygons = 64;
constexpr int kBandsWanted = 256;

int half_of(long long dx, long long dy) { return dy < 0 || (dy == 0 && dx < 0) ? 1 : 0; }

// Directions ordered by angle, exactly.
bool direction_less(long long ax, long long ay, long long bx, long long by) {
  const int ha = half_of(ax, ay), hb = half_of(bx, by);
  if (ha != hb) return ha < hb;
  return ax * by - ay * bx > 0;
}
bool same_direction(long long ax, long long ay, long long bx, long long by) {
  return half_of(ax, ay) == half_of(bx, by) && ax * by - ay * bx == 0;
}

// Exact: the point (px, py) lies on the closed edge from (xi, yi) to (xj, yj); side is the
// cross product of the edge and the point.
bool on_edge(long long px, long long py, long long xi, long long yi, long long xj, long long yj, long long side) {
  return side == 0 && px >= std::min(xi, xj) && px <= std::max(xi, xj) && py >= std::min(yi, yj) &&
         py <= std::max(yi, yj);
}

long long edge_side(const RegionEdges& e, int i, long long px, long long py) {
  const long long xi = e.x[i], yi = e.y[i], xj = e.x[i + 1], yj = e.y[i + 1];
  return (xj - xi) * (py - yi) - (yj - yi) * (px - xi);
}

// Whether the horizontal ray from (px, py) toward +x crosses edge i (half-open in y), given
// its side; the caller has ruled out the point lying on the edge.
bool ray_crosses(const RegionEdges& e, int i, long long py, long long side) {
  const long long yi = e.y[i], yj = e.y[i + 1];
  return (yi > py) != (yj > py) && (yj > yi ? side > 0 : side < 0);
}

void build_bands(RegionEdges& e) {
  e.band_start.clear();
  e.band_edges.clear();
  const int polygons = static_cast<int>(e.anchor_odd.size());
  if (polygons > kMaxBandedPolygons || e.x.empty()) return;
  const auto [lo, hi] = std::minmax_element(e.y.begin(), e.y.end());
  e.band_y = *lo;
  e.band_shift = 0;
  // Narrow bands while each edge meets few of them; wider ones where tall edges would be
  // listed in too many.
  const long long edges = static_cast<long long>(e.x.size() - polygons);
  auto entries = [&](int shift) {
    long long total = 0;
    for (int k = 0; k < polygons; ++k)
      for (int i = e.start[k]; i < e.start[k + 1] - 1; ++i)
        total += ((std::max(e.y[i], e.y[i + 1]) - e.band_y) >> shift) - ((std::min(e.y[i], e.y[i + 1]) - e.band_y) >> shift) + 1;
    return total;
  };
  while ((static_cast<long long>(*hi - *lo) >> e.band_shift) >= kBandsWanted || entries(e.band_shift) > 8 * edges + 1024)
    ++e.band_shift;
  const int bands = ((*hi - *lo) >> e.band_shift) + 1;
  std::vector<std::vector<RegionEdges::BandEdge>> lists(static_cast<std::size_t>(bands));
  for (int k = 0; k < polygons; ++k)
    for (int i = e.start[k]; i < e.start[k + 1] - 1; ++i) {
      const int y0 = std::min(e.y[i], e.y[i + 1]) - e.band_y, y1 = std::max(e.y[i], e.y[i + 1]) - e.band_y;
      for (int b = y0 >> e.band_shift; b <= y1 >> e.band_shift; ++b) lists[static_cast<std::size_t>(b)].push_back({i, k});
    }
  for (const auto& list : lists) {
    e.band_start.push_back(static_cast<std::int32_t>(e.band_edges.size()));
    e.band_edges.insert(e.band_edges.end(), list.begin(), list.end());
  }
  e.band_start.push_back(static_cast<std::int32_t>(e.band_edges.size()));
}

}  // namespace

void build_region_edges(Region& region) {
  RegionEdges& e = region.edges;
  e = RegionEdges{};
  e.source = region.polygons;
  e.anchor_x = region.anchor_x;
  e.anchor_y = region.anchor_y;
  e.polygon_count = region.polygon_count;
  e.usable = true;
  const long long ax = region.anchor_x, ay = region.anchor_y;
  std::size_t offset = 0;
  int index = 0;
  PolygonRef polygon;
  while (next_polygon(region, offset, index, polygon)) {
    if (polygon.count == 0) continue;
    const int first = static_cast<int>(e.x.size());
    e.start.push_back(first);
    for (int i = 0; i <= polygon.count; ++i) {
      e.x.push_back(polygon.x(i % polygon.count));
      e.y.push_back(polygon.y(i % polygon.count));
    }
    bool odd = false;
    for (int i = first; i < first + polygon.count; ++i) {
      const long long dx = e.x[i] - ax, dy = e.y[i] - ay;
      e.rays.push_back({static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy),
                        static_cast<std::int32_t>(std::max(std::llabs(dx), std::llabs(dy)))});
      const long long side = edge_side(e, i, ax, ay);
      if (on_edge(ax, ay, e.x[i], e.y[i], e.x[i + 1], e.y[i + 1], side)) e.usable = false;  // the anchor on the border
      odd ^= ray_crosses(e, i, ay, side);
    }
    if (odd && e.anchor_odd.size() < static_cast<std::size_t>(kMaxBandedPolygons))
      e.anchor_mask |= std::uint64_t{1} << e.anchor_odd.size();
    e.anchor_odd.push_back(odd);
  }
  e.start.push_back(static_cast<int>(e.x.size()));
  e.boxes.resize(e.x.size(), RegionEdges::Box{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN});
  for (std::size_t k = 0; k + 1 < e.start.size(); ++k)
    for (int i = e.start[k]; i < e.start[k + 1] - 1; ++i)
      e.boxes[static_cast<std::size_t>(i)] = {std::min(e.x[i], e.x[i + 1]), std::max(e.x[i], e.x[i + 1]),
                                              std::min(e.y[i], e.y[i + 1]), std::max(e.y[i], e.y[i + 1])};
  std::sort(e.rays.begin(), e.rays.end(), [](const Ray& a, const Ray& b) {
    if (!same_direction(a.dx, a.dy, b.dx, b.dy)) return direction_less(a.dx, a.dy, b.dx, b.dy);
    return a.reach < b.reach;
  });
  e.rays.erase(std::unique(e.rays.begin(), e.rays.end(),
                           [](const Ray& a, const Ray& b) { return same_direction(a.dx, a.dy, b.dx, b.dy); }),
               e.rays.end());
  build_bands(e);
}

namespace {
inline bool lists_current(const Region& region) {
  const RegionEdges& e = region.edges;
  return e.polygon_count == region.polygon_count && e.source == region.polygons;
}
inline bool edges_current(const Region& region) {
  const RegionEdges& e = region.edges;
  return e.usable && e.anchor_x == region.anchor_x && e.anchor_y == region.anchor_y && lists_current(region);
}
}  // namespace

bool region_edge_lists_current(const Region& region) { return lists_current(region); }
bool region_edges_current(const Region& region) { return edges_current(region); }

namespace {

// The answers that need no edges: the anchor, points outside the box, a region of no polygons;
// 0 when undecided.
inline int decided_without_edges(int px, int py, const Region& region) {
  if (px == region.anchor_x && py == region.anchor_y) return 1;
  if (px < region.min_x || px > region.max_x || py < region.min_y || py > region.max_y) return -1;
  if (region.polygon_count <= 0) return -1;
  return 0;
}

inline __attribute__((always_inline)) int contains_by_edges(int px, int py, const Region& region);

}  // namespace

int region_contains(int px, int py, const Region& region) {
  if (const int decided = decided_without_edges(px, py, region)) return decided;
  if (!edges_current(region)) return region_contains_reference(px, py, region);
  return contains_by_edges(px, py, region);
}

int region_contains_current(int px, int py, const Region& region) {
  if (const int decided = decided_without_edges(px, py, region)) return decided;
  return contains_by_edges(px, py, region);
}

namespace {

inline __attribute__((always_inline)) int contains_by_edges(int px, int py, const Region& region) {
  const RegionEdges& e = region.edges;

  // A corner on the segment: the nearest corner in the point's direction is not beyond it.
  const long long dx = px - region.anchor_x, dy = py - region.anchor_y;
  const int half = half_of(dx, dy);
  auto nearest = std::lower_bound(e.rays.begin(), e.rays.end(), 0, [&](const Ray& r, int) {
    const int h = half_of(r.dx, r.dy);
    return h != half ? h < half : r.dx * dy - r.dy * dx > 0;
  });
  if (nearest != e.rays.end() && half_of(nearest->dx, nearest->dy) == half && nearest->dx * dy - nearest->dy * dx == 0 &&
      nearest->reach <= std::max(std::llabs(dx), std::llabs(dy)))
    return region_contains_reference(px, py, region);

  if (!e.band_start.empty()) {
    std::uint64_t odd = 0;
    const long long row = static_cast<long long>(py) - e.band_y;
    const long long band = row < 0 ? -1 : row >> e.band_shift;
    if (band >= 0 && band + 1 < static_cast<long long>(e.band_start.size())) {
      for (int n = e.band_start[band], end = e.band_start[band + 1]; n < end; ++n) {
        const int i = e.band_edges[n].corner;
        const std::int32_t yi = e.y[i], yj = e.y[i + 1];
        if (py < std::min(yi, yj) || py > std::max(yi, yj)) continue;
        const long long side = edge_side(e, i, px, py);
        if (on_edge(px, py, e.x[i], yi, e.x[i + 1], yj, side)) return region_contains_reference(px, py, region);
        if (ray_crosses(e, i, py, side)) odd ^= std::uint64_t{1} << e.band_edges[n].polygon;
      }
    }
    return odd == e.anchor_mask ? 1 : -1;
  }

  for (std::size_t k = 0; k < e.anchor_odd.size(); ++k) {
    bool odd = false;
    for (int i = e.start[k]; i < e.start[k + 1] - 1; ++i) {
      const std::int32_t yi = e.y[i], yj = e.y[i + 1];
      if (py < std::min(yi, yj) || py > std::max(yi, yj)) continue;
      const long long side = edge_side(e, i, px, py);
      if (on_edge(px, py, e.x[i], yi, e.x[i + 1], yj, side)) return region_contains_reference(px, py, region);
      odd ^= ray_crosses(e, i, py, side);
    }
    if (odd != (e.anchor_odd[k] != 0)) return -1;
  }
  return 1;
}

}  // namespace

}  // namespace vexa::world
