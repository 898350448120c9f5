// Fuzzes the stored region record: reading, the inside test, the path finder and the near-point
// searches on whatever polygons come out, and writing the region back.
#include <cstdint>
#include <cstring>

#include "world/path.h"
#include "world/region.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexa::world;
  char name[kRegionNameSize];
  Region* region = region_from_record(data, size, name);
  if (std::strlen(name) >= static_cast<std::size_t>(kRegionNameSize)) __builtin_trap();

  // Probe points: the anchor, the corners and points beside them.
  int probes[8][2] = {{region->anchor_x, region->anchor_y}};
  int count = 1;
  std::size_t offset = 0;
  int index = 0;
  PolygonRef polygon;
  while (next_polygon(*region, offset, index, polygon))
    for (int i = 0; i < polygon.count && count < 8; i += 1 + polygon.count / 4) {
      probes[count][0] = polygon.x(i) + (count & 1);
      probes[count][1] = polygon.y(i) - (count & 2) / 2;
      ++count;
    }
  for (int i = 0; i < count; ++i) {
    const int inside = region_contains(probes[i][0], probes[i][1], *region);
    if (inside < -1 || inside > 1) __builtin_trap();
    if (inside != region_contains_reference(probes[i][0], probes[i][1], *region)) __builtin_trap();  // the fast test's twin
  }
  for (int i = 1; i < count; ++i) {
    Way way;
    find_way(way, probes[0][0], probes[0][1], probes[i][0], probes[i][1], *region, i & 1);
    if (way.count > kWayMaxPoints) __builtin_trap();
    if (way.count > 0 && !(way.points[0] == Point{probes[0][0], probes[0][1]})) __builtin_trap();
    Way twin;  // the search's slow twin finds the same way point for point
    find_way_reference(twin, probes[0][0], probes[0][1], probes[i][0], probes[i][1], *region, i & 1);
    if (twin.count != way.count) __builtin_trap();
    for (int k = 0; k < way.count; ++k)
      if (!(twin.points[k] == way.points[k])) __builtin_trap();
    int x = probes[i][0] + 7, y = probes[i][1] - 5;
    bool corner = false;
    nearest_border_point(x, y, *region, corner, 640);
    ring_search(x, y, *region, 3);
    ray_search(x, y, region->anchor_x - x, region->anchor_y - y, *region);
  }

  const std::vector<std::uint8_t> again = region_to_record(*region, name);
  Region* back = region_from_record(again.data(), again.size(), nullptr);
  if (back->polygons != region->polygons || back->polygon_count != region->polygon_count) __builtin_trap();
  free_region(back);
  free_region(region);
  return 0;
}
