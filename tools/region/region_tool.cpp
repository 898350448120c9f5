// vexa-region: turns region texts into stored records and back, tests points, and draws a
// region with its anchor and the way the path finder finds between two points.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/log.h"
#include "graphics/png_writer.h"
#include "tool_support.h"
#include "world/path.h"
#include "world/region.h"

namespace {

using vexa::world::Region;

// Converts regions between text and stored records, and loads records to test a point, search a
// way or draw a picture. main strips a trailing "plain", then picks the command by its name
// together with the exact argument count. Commands that read a record get a heap region from
// load_record and release it with free_region before they return. Drawing collects the bounds of
// everything to be shown, sizes a Canvas from them, and paints in layers where later ones cover
// earlier ones.
constexpr int kMaxCanvas = 2048;  // larger regions are drawn scaled down
// Counted in picture pixels, not world units, on each side of the drawing.
constexpr int kMargin = 12;

int usage() {
  std::fprintf(stderr,
               "usage: vexa-region record TEXT NAME OUT   text form (a file, or the text itself) to a stored record\n"
               "       vexa-region text REC               a stored record back to its text form\n"
               "       vexa-region inside REC X Y         the inside test: 1 inside, 0 on a corner, -1 outside\n"
               "       vexa-region way REC X1 Y1 X2 Y2 [plain]   the way the path finder finds\n"
               "       vexa-region draw REC OUT.png [X1 Y1 X2 Y2] [plain]\n"
               "  plain: do not straighten the way (as with optimizeway 0)\n");
  return 2;
}

// Prints its own message on failure and leaves value unchanged, so callers just return. The !*text
// test is needed because an empty word also leaves *end at zero; "12a" is stopped by *end.
bool read_number(const char* text, int& value) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < -100000 || v > 100000) {
    std::fprintf(stderr, "vexa-region: not a coordinate: %s\n", text);
    return false;
  }
  value = static_cast<int>(v);
  return true;
}

// The caller owns the result and must pass it to free_region. Null means the file could not be
// read, and the message is already printed. A record shorter than the header only draws a warning
// and is still handed on.
Region* load_record(const char* path) {
  std::string bytes;
  if (!vexa::tools::read_file_text(path, bytes)) {
    std::fprintf(stderr, "vexa-region: cannot read %s\n", path);
    return nullptr;
  }
  if (bytes.size() < static_cast<std::size_t>(vexa::world::kRegionHeaderSize))
    std::fprintf(stderr, "vexa-region: %s: record shorter than its %d-byte header, read as an empty region\n", path,
                 vexa::world::kRegionHeaderSize);
  return vexa::world::region_from_record(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), nullptr);
}

int cmd_record(const char* source, const char* name, const char* out_path) {
  std::string text;
  // A readable file of that name wins; otherwise the argument itself is taken as the region text.
  // from_file is kept so that a later error can tell which reading was tried.
  const bool from_file = vexa::tools::read_file_text(source, text);
  if (!from_file) text = source;
  std::vector<std::uint8_t> record;
  std::string error;
  if (!vexa::world::region_text_to_record(text, name, record, error)) {
    // The temporary string behind c_str() lives until the end of the whole call, so the pointer
    // stays valid while fprintf uses it.
    std::fprintf(stderr, "vexa-region: %s%s", from_file ? (std::string(source) + ": ").c_str() : "", error.c_str());
    if (!from_file) std::fprintf(stderr, "(no file named %s either)\n", source);
    return 1;
  }
  // One byte of the name field goes to the terminator, so a name of exactly kRegionNameSize
  // characters is already too long. This is a warning; the record is still written.
  if (std::strlen(name) >= static_cast<std::size_t>(vexa::world::kRegionNameSize))
    std::fprintf(stderr, "vexa-region: name cut to %d characters\n", vexa::world::kRegionNameSize - 1);
  std::ofstream out(out_path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  // A failed open also leaves the stream in a failed state, so this one test covers both opening
  // and writing.
  if (!out) {
    std::fprintf(stderr, "vexa-region: cannot write %s\n", out_path);
    return 1;
  }
  return 0;
}

int cmd_text(const char* path) {
  Region* region = load_record(path);
  if (!region) return 1;
  bool third = false;
  std::size_t offset = 0;
  int index = 0;
  vexa::world::PolygonRef polygon;
  // next_polygon moves offset and index on and refills polygon until none is left, so both must
  // start at zero. Points lie flat, kRegionPointFields values each, which puts the third value of
  // point i at i * kRegionPointFields + 2.
  while (vexa::world::next_polygon(*region, offset, index, polygon))
    for (int i = 0; i < polygon.count; ++i) third |= polygon.points[i * vexa::world::kRegionPointFields + 2] != 0;
  // The count and the text are taken before the region is freed, because the messages and output
  // below still need them.
  const int polygons = region->polygon_count;
  const std::string text = vexa::world::region_to_text(*region);
  vexa::world::free_region(region);
  if (polygons == 0) {
    std::fprintf(stderr, "vexa-region: %s: region has no polygons\n", path);
    return 1;
  }
  // Goes to stderr so that stdout holds nothing but the region text and can be redirected to a
  // file.
  if (third) std::fprintf(stderr, "vexa-region: %s: the points' third values are not part of the text form\n", path);
  std::fputs(text.c_str(), stdout);
  return 0;
}

// A picture of the region in world coordinates, scaled down when large.
struct Canvas {
  // left and top are world coordinates of the first pixel, width and height are in pixels, and
  // scale is the number of world units per pixel.
  int left = 0, top = 0, width = 0, height = 0, scale = 1;
  std::vector<std::uint8_t> rgb;
  // Drops pixels outside the picture, so the drawing methods need no clipping of their own. With a
  // width of 100, pixel 5,2 starts at byte (2 * 100 + 5) * 3 = 615.
  void put(int px, int py, int r, int g, int b) {
    if (px < 0 || py < 0 || px >= width || py >= height) return;
    std::uint8_t* p = &rgb[(static_cast<std::size_t>(py) * width + px) * 3];
    p[0] = static_cast<std::uint8_t>(r);
    p[1] = static_cast<std::uint8_t>(g);
    p[2] = static_cast<std::uint8_t>(b);
  }
  // World to pixel: with left -24 and scale 2, x 7 becomes 31 / 2 = 15.
  int cx(int x) const { return (x - left) / scale; }
  int cy(int y) const { return (y - top) / scale; }
  // Bresenham's line, run on pixels after converting both world ends, so it stays unbroken at any
  // scale. dy is kept negative and err balances the two axes; a round may step both, which gives a
  // diagonal move. At scale 1 from 0,0 to 3,1, err starts at 2 and the pixels are 0,0 1,0 2,1 3,1.
  // Equal ends draw one pixel.
  void line(int x1, int y1, int x2, int y2, int r, int g, int b) {
    int ax = cx(x1), ay = cy(y1);
    const int bx = cx(x2), by = cy(y2);
    const int dx = std::abs(bx - ax), dy = -std::abs(by - ay), sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      put(ax, ay, r, g, b);
      if (ax == bx && ay == by) break;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        ax += sx;
      }
      if (e2 <= dx) {
        err += dx;
        ay += sy;
      }
    }
  }
  // Only the centre is in world coordinates; half counts pixels, so markers keep their size when
  // the picture is scaled. A half of 2 makes a 5 x 5 square.
  void square(int x, int y, int half, int r, int g, int b, bool filled) {
    for (int j = -half; j <= half; ++j)
      for (int i = -half; i <= half; ++i)
        if (filled || std::abs(i) == half || std::abs(j) == half) put(cx(x) + i, cy(y) + j, r, g, b);
  }
};

int cmd_draw(const char* path, const char* png, const int* ends, bool optimize) {
  Region* region = load_record(path);
  if (!region) return 1;
  // Starting from the anchor keeps its cross in the picture and gives valid bounds even for a
  // region without polygons.
  int min_x = region->anchor_x, max_x = region->anchor_x, min_y = region->anchor_y, max_y = region->anchor_y;
  std::size_t offset = 0;
  int index = 0;
  vexa::world::PolygonRef polygon;
  while (vexa::world::next_polygon(*region, offset, index, polygon))
    for (int i = 0; i < polygon.count; ++i) {
      min_x = std::min<int>(min_x, polygon.x(i));
      max_x = std::max<int>(max_x, polygon.x(i));
      min_y = std::min<int>(min_y, polygon.y(i));
      max_y = std::max<int>(max_y, polygon.y(i));
    }
  // The way's ends may lie outside the region, so they widen the bounds too; k steps over x,y
  // pairs.
  if (ends)
    for (int k = 0; k < 4; k += 2) {
      min_x = std::min(min_x, ends[k]);
      max_x = std::max(max_x, ends[k]);
      min_y = std::min(min_y, ends[k + 1]);
      max_y = std::max(max_y, ends[k + 1]);
    }
  Canvas canvas;
  const int extent = std::max(max_x - min_x, max_y - min_y) + 2 * kMargin;
  // Rounds up, and is at least 1 because the margins alone make extent 24. A span of 5000 gives
  // (5024 + 2047) / 2048 = 3 and a width of 5000 / 3 + 24 + 1 = 1691.
  canvas.scale = (extent + kMaxCanvas - 1) / kMaxCanvas;
  // The margin is multiplied by the scale because left is in world units; cx divides it back to 12
  // pixels.
  canvas.left = min_x - kMargin * canvas.scale;
  canvas.top = min_y - kMargin * canvas.scale;
  // The extra 1 is there because the pixels of both the smallest and the largest coordinate belong
  // to the picture.
  canvas.width = (max_x - min_x) / canvas.scale + 2 * kMargin + 1;
  canvas.height = (max_y - min_y) / canvas.scale + 2 * kMargin + 1;
  canvas.rgb.assign(static_cast<std::size_t>(canvas.width) * canvas.height * 3, 255);

  // Inside pixels pale blue, corners (inside test 0) left white.
  for (int py = 0; py < canvas.height; ++py)
    for (int px = 0; px < canvas.width; ++px)
      if (vexa::world::region_contains(canvas.left + px * canvas.scale, canvas.top + py * canvas.scale, *region) > 0)
        canvas.put(px, py, 214, 228, 248);
  // Drawn after the inside fill, which would otherwise paint over the edges. The segments arrive
  // in world coordinates, and line converts them.
  vexa::world::draw_region_outline(*region, [&](int x1, int y1, int x2, int y2) { canvas.line(x1, y1, x2, y2, 20, 40, 140); });
  // The arm length is multiplied by the scale, so the cross reaches 4 pixels each way in any
  // picture.
  canvas.line(region->anchor_x - 4 * canvas.scale, region->anchor_y, region->anchor_x + 4 * canvas.scale, region->anchor_y, 220, 0, 0);
  canvas.line(region->anchor_x, region->anchor_y - 4 * canvas.scale, region->anchor_x, region->anchor_y + 4 * canvas.scale, 220, 0, 0);

  int status = 0;
  if (ends) {
    vexa::world::Way way;
    vexa::world::find_way(way, ends[0], ends[1], ends[2], ends[3], *region, optimize);
    vexa::world::draw_way(way, [&](int x1, int y1, int x2, int y2) { canvas.line(x1, y1, x2, y2, 0, 150, 40); });
    // Marks only the points between the two ends, which get larger filled squares below. Writing i
    // + 1 < count also keeps the loop from running on an empty way.
    for (int i = 1; i + 1 < way.count; ++i) canvas.square(way.points[i].x, way.points[i].y, 2, 200, 0, 200, false);
    canvas.square(ends[0], ends[1], 3, 0, 150, 40, true);
    canvas.square(ends[2], ends[3], 3, 0, 0, 0, true);
    // A missing way is reported, but the picture is still written and the status stays 0, whereas
    // cmd_way returns 1 for it.
    if (way.count == 0) std::fprintf(stderr, "vexa-region: no way from %d,%d to %d,%d\n", ends[0], ends[1], ends[2], ends[3]);
    std::printf("way:");
    for (int i = 0; i < way.count; ++i) std::printf(" %d,%d", way.points[i].x, way.points[i].y);
    std::printf("\n");
  }
  vexa::world::free_region(region);
  if (!vexa::graphics::write_png_rgb(png, canvas.rgb.data(), canvas.width, canvas.height)) {
    std::fprintf(stderr, "vexa-region: cannot write %s\n", png);
    status = 1;
  }
  return status;
}

int cmd_way(const char* path, const int* ends, bool optimize) {
  Region* region = load_record(path);
  if (!region) return 1;
  vexa::world::Way way;
  vexa::world::find_way(way, ends[0], ends[1], ends[2], ends[3], *region, optimize);
  // The region is needed only for the search; everything printed below comes from way.
  vexa::world::free_region(region);
  if (way.count == 0) {
    std::fprintf(stderr, "vexa-region: no way from %d,%d to %d,%d\n", ends[0], ends[1], ends[2], ends[3]);
    return 1;
  }
  for (int i = 0; i < way.count; ++i) std::printf("%s%d,%d", i ? " " : "", way.points[i].x, way.points[i].y);
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  vexa::core::attach_log_file("-");
  if (argc < 3) return usage();
  const std::string command = argv[1];
  bool optimize = true;
  // Removed before the commands are matched, since they compare argc exactly: a "way" call with
  // "plain" has 8 and must be seen as 7. The argc > 3 test keeps argv[2] from being taken for the
  // switch.
  if (argc > 3 && std::strcmp(argv[argc - 1], "plain") == 0) {
    optimize = false;
    --argc;
  }
  if (command == "record" && argc == 5) return cmd_record(argv[2], argv[3], argv[4]);
  if (command == "text" && argc == 3) return cmd_text(argv[2]);
  if (command == "inside" && argc == 5) {
    int x, y;
    if (!read_number(argv[3], x) || !read_number(argv[4], y)) return 2;
    Region* region = load_record(argv[2]);
    if (!region) return 1;
    std::printf("%d\n", vexa::world::region_contains(x, y, *region));
    vexa::world::free_region(region);
    return 0;
  }
  int ends[4];
  // Fills ends from four arguments starting at first and stops at the first bad one. read_number
  // has then named it, so the callers return 2 without the usage text.
  auto read_ends = [&](int first) {
    for (int k = 0; k < 4; ++k)
      if (!read_number(argv[first + k], ends[k])) return false;
    return true;
  };
  if (command == "way" && argc == 7) return read_ends(3) ? cmd_way(argv[2], ends, optimize) : 2;
  if (command == "draw" && argc == 4) return cmd_draw(argv[2], argv[3], nullptr, optimize);
  if (command == "draw" && argc == 8) return read_ends(4) ? cmd_draw(argv[2], argv[3], ends, optimize) : 2;
  return usage();
}
