// The text form of regions: "x1 y1 ... xn yn, ax ay" for one polygon, as the engine builds it
// for generated regions, and the several-line authoring form that turns into stored records.
#include <cctype>
#include <cstring>
#include <utility>

#include "core/log.h"
#include "world/region.h"

namespace vexa::world {

namespace {

// kStop covers the end of the text, a zero byte or a comma that ends the list. kUnreadable means
// digits were found and passed over, but their value does not fit 16 bits.
enum class NumberRead { kNumber, kStop, kUnreadable };

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A sign counts only with a digit right behind it: "3 - 4" reads as 3 and 4, "3 -4" as 3 and -4.
// The caller makes sure p is before end.
bool starts_number(const char* p, const char* end) {
  if (is_digit(*p)) return true;
  return (*p == '-' || *p == '+') && p + 1 < end && is_digit(p[1]);
}

// Skips separators (anything that does not start a number; a comma stops unless allowed) and
// reads one signed decimal number. Numbers outside the 16-bit range are unreadable.
NumberRead read_number(const char*& p, const char* end, bool comma_stops, int& value) {
  while (p < end && *p != '\0' && !(comma_stops && *p == ',') && !starts_number(p, end)) ++p;
  // A comma can be met here only when comma_stops is set, as the loop above otherwise runs past
  // it. The cursor stays on the comma for the caller to find.
  if (p >= end || *p == '\0' || *p == ',') return NumberRead::kStop;
  bool negative = false;
  if (*p == '-' || *p == '+') {
    negative = *p == '-';
    ++p;
  }
  long long v = 0;
  while (p < end && is_digit(*p)) {
    // Digits stop adding up once v is above 100000, so v stays at or below 1000009 and cannot
    // overflow, yet still fails the range test. For 1234567 it stops at 123456 and the last digit
    // is only skipped.
    if (v <= 100000) v = v * 10 + (*p - '0');
    ++p;
  }
  if (negative) v = -v;
  // Tested after the sign is applied, so -32768 passes and 32768 does not.
  if (v < -32768 || v > 32767) return NumberRead::kUnreadable;
  value = static_cast<int>(v);
  return NumberRead::kNumber;
}

using Points = std::vector<std::pair<int, int>>;

// Reads point pairs up to a comma or the end. False (with `error`) when the list is too long.
bool read_points(const char*& p, const char* end, Points& points, std::string& error) {
  for (;;) {
    int x = 0, y = 0;
    NumberRead r = read_number(p, end, true, x);
    if (r == NumberRead::kStop) return true;
    // y is read only after a good x, so a stop seen below means that y is missing, and an
    // unreadable x falls through to its own test.
    if (r == NumberRead::kNumber) r = read_number(p, end, true, y);
    if (r == NumberRead::kStop) {
      core::log_printf(1, "Odd count of numbers in region.\n");
      // The lone x is dropped and the pairs before it stand: "1 2 3 4 5" gives (1,2) and (3,4).
      return true;
    }
    if (r == NumberRead::kUnreadable) {
      // The point list ends at a number that does not fit a 16-bit corner.
      core::log_printf(1, "Unreadable number in region.\n");
      return true;
    }
    // Tested only when a further pair has been read, so a list of exactly kRegionTextMaxPoints is
    // accepted.
    if (static_cast<int>(points.size()) == kRegionTextMaxPoints) {
      error = "Reading error - more than 166 points in region\n";
      return false;
    }
    points.emplace_back(x, y);
  }
}

// One line of the one-polygon form; `end` bounds the line.
bool parse_line(const char* p, const char* end, Points& points, int& ax, int& ay, std::string& error) {
  if (!read_points(p, end, points, error)) return false;
  if (points.size() < 3) {
    error = "Reading error - not a region\n";
    return false;
  }
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  // read_points also reports success at the end of the text and after an unreadable number, so the
  // comma has to be confirmed here.
  if (p >= end || *p != ',') {
    error = "Reading error - missing comma in region \n";
    return false;
  }
  ++p;
  // Commas no longer stop the reading, so "5, 6" and "5 6" give the same anchor. Whatever follows
  // the second number is not looked at.
  if (read_number(p, end, false, ax) != NumberRead::kNumber || read_number(p, end, false, ay) != NumberRead::kNumber) {
    error = "Reading error - missing anchor in region\n";
    return false;
  }
  return true;
}

bool blank(const char* p, const char* end) {
  for (; p < end; ++p)
    if (!std::isspace(static_cast<unsigned char>(*p))) return false;
  return true;
}

}  // namespace

// Line breaks count as mere separators here, so the whole text is one polygon. On failure it
// returns null with error set; on success the caller owns the region.
Region* parse_region_text(const char* text, std::string& error) {
  if (!text || blank(text, text + std::strlen(text))) {
    error = "Reading error - empty region\n";
    return nullptr;
  }
  Points points;
  int ax = 0, ay = 0;
  if (!parse_line(text, text + std::strlen(text), points, ax, ay, error)) return nullptr;
  Region* region = new_region(1, static_cast<int>(points.size()));
  *region = make_region({points}, ax, ay);
  return region;
}

Region* parse_region(const char* text) {
  std::string error;
  Region* region = parse_region_text(text, error);
  if (!region) core::fatal_error("%s", error.c_str());
  return region;
}

// The first line that is neither blank nor a comment must carry the anchor, and later ones must
// not. record is assigned only once the whole text has been accepted.
bool region_text_to_record(const std::string& text, const char* stored_name, std::vector<std::uint8_t>& record,
                           std::string& error) {
  std::vector<Points> polygons;
  int ax = 0, ay = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  int line_no = 0;
  while (p < end) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* line_end = eol ? eol : end;
    // Blank and comment lines are counted too, so the number in an error matches the line's place
    // in the text.
    ++line_no;
    const char* first = p;
    while (first < line_end && std::isspace(static_cast<unsigned char>(*first))) ++first;
    // '#' starts a comment only as the first visible character; further along a line it is skipped
    // as a separator, and digits after it are still read as numbers.
    if (first < line_end && *first != '#') {
      Points points;
      std::string line_error;
      bool ok;
      if (polygons.empty()) {
        ok = parse_line(first, line_end, points, ax, ay, line_error);
      } else {
        const char* q = first;
        ok = read_points(q, line_end, points, line_error);
        if (ok && q < line_end && *q == ',') {
          line_error = "a polygon after the first line takes no anchor\n";
          ok = false;
        } else if (ok && points.size() < 3) {
          line_error = "Reading error - not a region\n";
          ok = false;
        }
      }
      if (!ok) {
        error = "line " + std::to_string(line_no) + ": " + line_error;
        return false;
      }
      // The polygon count goes into the record as a 16-bit value, so it is limited before the next
      // polygon is added.
      if (polygons.size() == static_cast<std::size_t>(kRegionCoordMax)) {
        error = "line " + std::to_string(line_no) + ": too many polygons\n";
        return false;
      }
      polygons.push_back(std::move(points));
    }
    p = eol ? eol + 1 : end;
  }
  if (polygons.empty()) {
    error = "Reading error - empty region\n";
    return false;
  }
  record = region_to_record(make_region(polygons, ax, ay), stored_name);
  return true;
}

bool region_text_to_record(const std::string& text, std::vector<std::uint8_t>& record, std::string& error) {
  return region_text_to_record(text, nullptr, record, error);
}

// Mirrors what region_text_to_record reads, with the anchor on the first line only. A triangle
// (0,0), (4,0), (0,4) with anchor (1,1) becomes "0 0 4 0 0 4, 1 1".
std::string region_to_text(const Region& region) {
  std::string out;
  std::size_t offset = 0;
  int index = 0;
  PolygonRef polygon;
  while (next_polygon(region, offset, index, polygon)) {
    for (int i = 0; i < polygon.count; ++i) {
      if (i) out += ' ';
      out += std::to_string(polygon.x(i)) + ' ' + std::to_string(polygon.y(i));
    }
    if (polygon.index == 0) out += ", " + std::to_string(region.anchor_x) + ' ' + std::to_string(region.anchor_y);
    out += '\n';
  }
  return out;
}

// The size is tested here because region_from_record would turn a short record into an empty
// region without reporting it. The stored name does not appear in the text.
bool region_record_to_text(const std::vector<std::uint8_t>& record, std::string& text, std::string& error) {
  if (record.size() < static_cast<std::size_t>(kRegionHeaderSize)) {
    error = "record shorter than its 38-byte header\n";
    return false;
  }
  Region* region = region_from_record(record.data(), record.size(), nullptr);
  // Also reached when the data breaks off inside the first polygon, since then none was kept.
  if (region->polygon_count == 0) {
    free_region(region);
    error = "region has no polygons\n";
    return false;
  }
  text = region_to_text(*region);
  free_region(region);
  return true;
}

}  // namespace vexa::world
