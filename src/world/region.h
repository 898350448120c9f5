// Regions: areas of the world made of one or more closed polygons with 16-bit corners and one
// anchor point inside. Used as walk areas, mouse areas and trap areas, and by the path finder.
// Holds the in-memory record, its stored form in the regions database and the text form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vexa::world {

constexpr int kRegionNameSize = 32;          // stored name field, NUL-terminated (31 characters)
constexpr int kRegionHeaderSize = 38;        // name, anchor x/y, polygon count
constexpr int kRegionCoordMax = 32767;       // the box of a fresh or all-enclosing region
constexpr int kRegionEverywhereProbe = 32757;
constexpr int kRegionTextMaxPoints = 166;    // points one line of the text form may hold
constexpr int kRegionPointFields = 3;        // x, y and a carried third value per point

// Corner lists of a region laid out for the fast inside test, built by recompute_region_box
// with the copy of the polygon data and anchor they were built from; the test uses them only
// while the region still holds exactly that data.
struct RegionEdges {
  std::vector<std::int16_t> source;  // the polygon data they were built from
  std::int16_t anchor_x = 0, anchor_y = 0, polygon_count = -1;
  bool usable = false;               // false when the anchor lies on an edge
  std::vector<std::int32_t> x, y;    // every polygon's corners, its first corner repeated after its last
  std::vector<std::int32_t> start;   // first index of each polygon in x and y, then the end
  // The box of the edge from corner i to corner i + 1, at index i; the repeated first corners
  // get a box that nothing meets. The path finder's segment tests pass over edges by these.
  struct Box {
    std::int32_t lo_x, hi_x, lo_y, hi_y;
  };
  std::vector<Box> boxes;
  std::vector<char> anchor_odd;      // the anchor inside each polygon by the even-odd rule
  // Every corner seen from the anchor, sorted by direction; the nearest of each direction.
  struct Ray {
    std::int32_t dx, dy, reach;  // reach: the larger of |dx| and |dy|
  };
  std::vector<Ray> rays;
  // Horizontal bands of 2^band_shift rows from band_y; each lists the edges (index of their
  // first corner, polygon number) whose rows meet it. Only for at most 64 polygons.
  struct BandEdge {
    std::int32_t corner, polygon;
  };
  int band_y = 0, band_shift = 0;
  std::vector<std::int32_t> band_start;  // bands + 1 entries
  std::vector<BandEdge> band_edges;
  std::uint64_t anchor_mask = 0;  // anchor_odd as bits
};

// A region in memory. `polygons` holds, one polygon after another, an int16 point count n
// followed by n points of (x, y, third value); it is kept well-formed for polygon_count polygons.
struct Region {
  std::int16_t anchor_x = 0, anchor_y = 0;
  std::int16_t polygon_count = 0;
  std::vector<std::int16_t> polygons;
  std::int16_t min_x = 0, max_x = kRegionCoordMax;
  std::int16_t min_y = 0, max_y = kRegionCoordMax;
  RegionEdges edges;
};

// One polygon of a region, as a view into its polygon data.
struct PolygonRef {
  const std::int16_t* points = nullptr;  // n x (x, y, third)
  int count = 0;
  int index = 0;  // 0-based polygon number
  std::int16_t x(int i) const { return points[i * kRegionPointFields]; }
  std::int16_t y(int i) const { return points[i * kRegionPointFields + 1]; }
};

// Walks the polygons in order; `offset` starts at 0. False at the end (or at malformed data).
bool next_polygon(const Region& region, std::size_t& offset, int& index, PolygonRef& out);

// Lifetime of heap regions (objects and screens hold them by pointer).
Region* new_region(int polygon_count, int point_count);
Region* copy_region(const Region* region);
void free_region(Region* region);

// Builds a region from polygons given as (x, y) corner lists; the third values are 0.
Region make_region(const std::vector<std::vector<std::pair<int, int>>>& polygons, int anchor_x, int anchor_y);

void recompute_region_box(Region& region);
int region_point_count(const Region& region);

// 1 inside, 0 exactly on a corner point, -1 outside: the segment from the anchor to the point
// crosses each polygon's border an even number of times, corners it passes through counted by
// the side their neighbours lie on.
int region_contains(int px, int py, const Region& region);
// Whether the edge lists (corners, starts, boxes) were built from the region's polygon data as
// it is now.
bool region_edge_lists_current(const Region& region);
// Whether the edge data still matches the region's polygons and anchor and serves the fast
// inside test (the anchor lies on no edge).
bool region_edges_current(const Region& region);
// The same answer as region_contains for a caller that found region_edges_current true and
// has not changed the region since: the check, a compare of all the polygon data, is skipped.
int region_contains_current(int px, int py, const Region& region);
// The same answer edge by edge along the segment: the slow twin.
int region_contains_reference(int px, int py, const Region& region);
// Rebuilds the edge data of the fast inside test (recompute_region_box calls it).
void build_region_edges(Region& region);

// Turns a region with a picture turned by quarter turns (mode 1..3; mode 0 does nothing).
void rotate_region(Region& region, int old_left, int old_top, int new_left, int new_top, int centre_x, int centre_y,
                   int mode);

// Draws every edge (last point to first, then along the points) through the given line drawer.
using DrawLine = std::function<void(int x1, int y1, int x2, int y2)>;
void draw_region_outline(const Region& region, const DrawLine& line);

// Stored form
// Parses one stored record. Never reads past `size`; polygon data that ends early keeps the
// complete polygons only (with a message). out_name (kRegionNameSize bytes) may be null.
Region* region_from_record(const std::uint8_t* data, std::size_t size, char* out_name);
std::vector<std::uint8_t> region_to_record(const Region& region, const char* stored_name);

// The regions database as seen from here: fetch a record by name, store one by name.
using RegionFetch = std::function<bool(const char* name, std::vector<std::uint8_t>& record)>;
using RegionStore = std::function<bool(const char* name, const std::vector<std::uint8_t>& record)>;

// Absent record: nullptr (no message; callers report it).
Region* read_region(const RegionFetch& fetch, const char* name, char* out_name);
bool write_region(const RegionStore& store, const char* name, const Region& region, const char* stored_name);
bool update_region(const RegionStore& store, const char* name, const Region& region, const char* stored_name);

// Script operations: the anchor of a named region ("Cannot find region name %s.\n" and -1
// when absent), and loading a trap region that replaces `slot` (the old one stays when absent).
std::int32_t region_anchor_x(const RegionFetch& fetch, const char* name);
std::int32_t region_anchor_y(const RegionFetch& fetch, const char* name);
bool load_region_into(const RegionFetch& fetch, const char* name, Region*& slot);

// Text form
// One line "x1 y1 x2 y2 ... xn yn, ax ay". Errors end the program, as the engine builds these
// texts itself.
Region* parse_region(const char* text);

// The same parse, reporting failure as a message instead (nullptr result, `error` set).
Region* parse_region_text(const char* text, std::string& error);

// Authoring form: the first line is the one-line form above; every further non-empty line adds
// a polygon given by its points only. One-line texts are exactly the engine's text form.
bool region_text_to_record(const std::string& text, std::vector<std::uint8_t>& record, std::string& error);
bool region_text_to_record(const std::string& text, const char* stored_name, std::vector<std::uint8_t>& record,
                           std::string& error);
bool region_record_to_text(const std::vector<std::uint8_t>& record, std::string& text, std::string& error);
std::string region_to_text(const Region& region);

}  // namespace vexa::world
