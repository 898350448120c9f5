// The inside test, the bounding box, the stored form, the text form, quarter turns and the
// script operations on named regions.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>

#include "../support/log_capture.h"
#include "region_fixtures.h"

using namespace vexa::world;
using namespace vexa::world::testing;
using vexa::test_support::LogCapture;

namespace {

// The value expected is 1 inside, 0 exactly on a corner and -1 outside or on an edge between
// corners. In the square, (5, 5) gives 1, (10, 10) gives 0 and (5, 0) gives -1.
struct InsideCase {
  const char* region;
  int x, y;
  int expected;
};

// A name not listed here is not reported. It yields a region without polygons, which a row
// expecting -1 could still pass, so a new name in the table needs its own branch here.
Region region_named(const std::string& name) {
  if (name == "square") return square10();
  if (name == "pillar") return room_with_pillar();
  if (name == "u") return u_shape();
  if (name == "comb") return comb();
  // The segment from (100, 250) to the anchor (100, 50) runs along x = 100 and meets the hole only
  // at (100, 150). Counting that touch as one crossing would turn the answer from inside to
  // outside.
  if (name == "diamond")  // a diamond-shaped hole; the anchor sits straight above its left corner
    return make_region({{{0, 0}, {300, 0}, {300, 300}, {0, 300}}, {{150, 100}, {200, 150}, {150, 200}, {100, 150}}}, 100, 50);
  if (name == "anchor_on_edge") return make_region({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, 5, 0);
  return Region{};
}

TEST(RegionContains, Table) {
  const InsideCase cases[] = {
      {"square", 5, 5, 1},   {"square", 3, 3, 1},     {"square", 9, 9, 1},     {"square", 5, 0, -1},
      {"square", 0, 5, -1},  {"square", 5, 10, -1},   {"square", 10, 10, 0},   {"square", 0, 0, 0},
      {"square", 11, 5, -1}, {"square", -1, 5, -1},   {"square", 5, 11, -1},
      // Holes: the pillar is outside; segments to the anchor that pass through it cross twice.
      {"pillar", 150, 150, -1}, {"pillar", 250, 250, 1}, {"pillar", 250, 150, 1}, {"pillar", 50, 150, 1},
      {"pillar", 100, 100, 0},  {"pillar", 199, 101, -1}, {"pillar", 201, 150, 1},
      // The U: the gap between the legs is outside; (250, 250) is reached through the corner (100, 100).
      {"u", 250, 250, 1}, {"u", 150, 150, -1}, {"u", 150, 50, 1}, {"u", 50, 290, 1}, {"u", 250, 150, 1},
      {"u", 200, 100, 0},
      {"comb", 20, 290, 1}, {"comb", 260, 290, 1}, {"comb", 60, 200, -1}, {"comb", 220, 100, -1}, {"comb", 140, 40, 1},
      // A segment to the anchor touching the diamond's left corner without entering it.
      {"diamond", 100, 250, 1}, {"diamond", 150, 150, -1}, {"diamond", 100, 150, 0}, {"diamond", 260, 150, 1},
      {"diamond", 150, 250, 1},
      // The anchor is inside even on an edge.
      {"anchor_on_edge", 5, 0, 1},
  };
  for (const auto& c : cases) {
    const Region r = region_named(c.region);
    EXPECT_EQ(region_contains(c.x, c.y, r), c.expected) << c.region << " (" << c.x << ", " << c.y << ")";
  }
}

TEST(RegionContains, BoxComesFirstAndEmptyRegionHoldsOnlyItsAnchor) {
  Region r = square10();
  EXPECT_EQ(r.min_x, 0);
  EXPECT_EQ(r.max_x, 10);
  EXPECT_EQ(r.min_y, 0);
  EXPECT_EQ(r.max_y, 10);
  // A polygon whose data would say "inside" is never looked at outside the box.
  r.max_x = 8;
  EXPECT_EQ(region_contains(9, 5, r), -1);

  Region empty;
  empty.anchor_x = 7;
  empty.anchor_y = 8;
  // The anchor was set by hand, so the box has to be computed before the queries. With no corners
  // to bound it opens up to kRegionCoordMax, and the anchor gets past the box check.
  recompute_region_box(empty);
  EXPECT_EQ(empty.max_x, kRegionCoordMax);
  EXPECT_EQ(region_contains(7, 8, empty), 1);
  EXPECT_EQ(region_contains(7, 9, empty), -1);
}

TEST(RegionContains, EnclosingEverythingKeepsTheFullBox) {
  // The low side of the box is expected at 0 although corners lie at -100. A point with a negative
  // x is therefore outside the box even where the polygon covers it.
  const Region all = make_region({{{-100, -100}, {32767, -100}, {32767, 32767}, {-100, 32767}}}, 0, 0);
  EXPECT_EQ(all.min_x, 0);
  EXPECT_EQ(all.max_x, kRegionCoordMax);
  EXPECT_EQ(all.max_y, kRegionCoordMax);
  const Region pillar = room_with_pillar();
  EXPECT_EQ(pillar.max_x, 300);
  // The count runs over all polygons: four corners of the room plus four of the pillar.
  EXPECT_EQ(region_point_count(pillar), 8);
}

TEST(RegionContains, DegeneratePolygonsNeverFail) {
  // Zero-length edges, a two-point polygon and a bow tie only have to give an answer.
  const Region regions[] = {
      make_region({{{0, 0}, {0, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}}}, 5, 5),
      make_region({{{0, 0}, {10, 10}}}, 5, 5),
      make_region({{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}, 2, 5),
      make_region({{}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, 5, 5),
  };
  // The sweep reaches two units past the shapes on each side and checks only that the answer is
  // one of -1, 0 and 1, since a bow tie or a two-point polygon has no agreed inside.
  for (const Region& r : regions)
    for (int y = -2; y <= 12; ++y)
      for (int x = -2; x <= 12; ++x) {
        const int v = region_contains(x, y, r);
        EXPECT_TRUE(v >= -1 && v <= 1);
      }
  // These two shapes do have a clear inside. Repeated corners must not add crossings between (3,
  // 5) and the anchor, and an empty first polygon must not hide the square after it.
  EXPECT_EQ(region_contains(3, 5, regions[0]), 1);
  EXPECT_EQ(region_contains(3, 5, regions[3]), 1);
}

// Builds a record by hand so that broken ones can be written too: a 32-byte name, the anchor, then
// the given words, each as 16 bits with the low byte first. The word -3 becomes the bytes FD FF.
std::vector<std::uint8_t> record_bytes(const char* name, int ax, int ay, std::vector<int> words) {
  std::vector<std::uint8_t> out(32, 0);
  // Copying at most 31 characters leaves the last of the 32 zeroed bytes alone, so the name stays
  // terminated.
  std::strncpy(reinterpret_cast<char*>(out.data()), name, 31);
  for (int v : std::vector<int>{ax, ay}) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  }
  for (int v : words) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  }
  return out;
}

TEST(RegionRecord, RoundTripKeepsEverything) {
  Region r = room_with_pillar();
  r.polygons[3] = 77;  // the third value of the first point is carried along
  const auto bytes = region_to_record(r, "pillar_room");
  // The 38 bytes are the name (32), the anchor (4) and the polygon count (2). Eight points of
  // three words and one point count for each of two polygons follow, 90 bytes in all.
  ASSERT_EQ(bytes.size(), 38u + 6u * 8u + 2u * 2u);
  char name[kRegionNameSize];
  Region* back = region_from_record(bytes.data(), bytes.size(), name);
  EXPECT_STREQ(name, "pillar_room");
  EXPECT_EQ(back->anchor_x, 50);
  EXPECT_EQ(back->polygon_count, 2);
  // Comparing the whole vector covers the point counts and the 77 as well as the coordinates.
  EXPECT_EQ(back->polygons, r.polygons);
  EXPECT_EQ(back->max_x, 300);
  free_region(back);
}

TEST(RegionRecord, BrokenRecordsAreCutAtWholePolygons) {
  // One polygon as stored: its point count, then x, y and a third value for each point. The helper
  // below puts the polygon count in front.
  const std::vector<int> square = {4, 0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0};
  auto with = [&](std::vector<int> head, std::vector<int> tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  // The last field is how many polygons survive. In "points beyond data" four points need 12 words
  // but only 5 follow, so none is kept; in "negative points" the count of -1 ends the reading and
  // the complete square before it stays.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int polygons;
  } cases[] = {
      {"one square", record_bytes("r", 5, 5, with({1}, square)), 1},
      {"negative count", record_bytes("r", 5, 5, with({-3}, square)), 0},
      {"count beyond data", record_bytes("r", 5, 5, with({3}, square)), 1},
      {"points beyond data", record_bytes("r", 5, 5, {1, 4, 0, 0, 0, 10, 0}), 0},
      {"negative points", record_bytes("r", 5, 5, {2, 4, 0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, -1, 0, 0}), 1},
      {"huge point count", record_bytes("r", 5, 5, {1, 32767, 0, 0}), 0},
      {"odd trailing byte", [&] { auto b = record_bytes("r", 5, 5, with({1}, square)); b.push_back(9); return b; }(), 1},
      {"zero count", record_bytes("r", 5, 5, with({0}, square)), 0},
  };
  LogCapture log;
  for (const auto& c : cases) {
    Region* r = region_from_record(c.bytes.data(), c.bytes.size(), nullptr);
    EXPECT_EQ(r->polygon_count, c.polygons) << c.what;
    // (5, 5) is the anchor and so inside even with no polygons left. Only (3, 3) shows whether the
    // square was kept.
    EXPECT_EQ(region_contains(5, 5, *r), 1) << c.what;
    EXPECT_EQ(region_contains(3, 3, *r), c.polygons ? 1 : -1) << c.what;
    free_region(r);
  }
  // This comes from the "count beyond data" row. The message carries the name from the record
  // although the caller passed no buffer for it.
  EXPECT_TRUE(log.has("Region r: polygon data ends early, 1 of 3 polygons kept.\n"));
}

TEST(RegionRecord, ShortRecordIsAnEmptyRegionWithoutName) {
  // Twenty bytes do not even fill the name field. The buffer starts as "old" to show that it is
  // overwritten, and with an empty name instead of the partial "ab".
  const std::uint8_t bytes[20] = {'a', 'b'};
  char name[kRegionNameSize] = "old";
  Region* r = region_from_record(bytes, sizeof bytes, name);
  EXPECT_EQ(r->polygon_count, 0);
  EXPECT_STREQ(name, "");
  free_region(r);
}

// Keeps records in memory. A failed fetch leaves the output untouched, and storing under an
// existing name replaces the record, which the update in the test below relies on.
struct FakeDb final : RecordStore {
  std::map<std::string, std::vector<std::uint8_t>> records;
  bool open() const override { return true; }
  bool fetch(const char* name, std::vector<std::uint8_t>& out) override {
    auto it = records.find(name);
    if (it == records.end()) return false;
    out = it->second;
    return true;
  }
  bool store(const char* name, const std::vector<std::uint8_t>& in) override {
    records[name] = in;
    return true;
  }
};

TEST(RegionRecord, ScriptOperationsByName) {
  LogCapture log;
  FakeDb db;
  ASSERT_TRUE(write_region(db, "door", make_region({{{0, 0}, {10, 0}, {10, 10}}}, 7, 2), nullptr));
  EXPECT_EQ(region_anchor_x(db, "door"), 7);
  EXPECT_EQ(region_anchor_y(db, "door"), 2);
  EXPECT_EQ(region_anchor_x(db, "window"), -1);
  EXPECT_STREQ(vexa::core::log_state().last_message, "Cannot find region name window.\n");

  Region* trap = nullptr;
  EXPECT_TRUE(load_region_into(db, "door", trap));
  ASSERT_NE(trap, nullptr);
  Region* kept = trap;
  // A failed load must leave the caller's pointer as it was, so the region loaded before stays in
  // use.
  EXPECT_FALSE(load_region_into(db, "window", trap));
  EXPECT_EQ(trap, kept);
  ASSERT_TRUE(update_region(db, "door", square10(), "door"));
  EXPECT_TRUE(load_region_into(db, "door", trap));
  EXPECT_EQ(trap->anchor_x, 5);
  free_region(trap);
  free_region(nullptr);
  EXPECT_STREQ(vexa::core::log_state().last_message, "Attempt to free NULL region.\n");
}

TEST(RegionText, Parses) {
  // Brackets, semicolons and runs of blanks only separate numbers. A minus sign starts a new
  // number even right after a digit, so "1-2" reads as 1 and -2.
  const struct {
    const char* text;
    std::vector<std::pair<int, int>> points;
    int ax, ay;
  } cases[] = {
      {"0 0 0 10 10 10 10 0,5 5", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 5, 5},
      {"  0 0  0 10  10 10 , 3 4", {{0, 0}, {0, 10}, {10, 10}}, 3, 4},
      {"(-5;-5) (5;-5) (5;+5),0 0", {{-5, -5}, {5, -5}, {5, 5}}, 0, 0},
      {"1 2 3 4 5 6 7, 1 1", {{1, 2}, {3, 4}, {5, 6}}, 1, 1},  // odd count: the lone number is dropped
      {"1-2 3 4 5 6, 1 1", {{1, -2}, {3, 4}, {5, 6}}, 1, 1},
  };
  LogCapture log;
  for (const auto& c : cases) {
    std::string error;
    Region* r = parse_region_text(c.text, error);
    ASSERT_NE(r, nullptr) << c.text << ": " << error;
    EXPECT_EQ(r->anchor_x, c.ax) << c.text;
    EXPECT_EQ(r->anchor_y, c.ay) << c.text;
    EXPECT_EQ(r->polygons, make_region({c.points}, c.ax, c.ay).polygons) << c.text;
    free_region(r);
  }
  // An odd count is only logged: the text that caused it was still parsed in the loop above.
  EXPECT_TRUE(log.has("Odd count of numbers in region.\n"));
}

TEST(RegionText, RefusesBadTexts) {
  std::string many;
  // Writes 167 points, one more than the limit of 166.
  for (int i = 0; i < 167; ++i) many += std::to_string(i) + " " + std::to_string(i % 7) + " ";
  many += ", 1 1";
  const struct {
    const char* what;
    std::string text;
    const char* error;
  } cases[] = {
      {"empty", "", "Reading error - empty region\n"},
      {"blank", "   ", "Reading error - empty region\n"},
      {"two points", "0 0 10 10, 5 5", "Reading error - not a region\n"},
      {"no comma", "0 0 10 0 10 10 5 5", "Reading error - missing comma in region \n"},
      {"no anchor", "0 0 10 0 10 10,", "Reading error - missing anchor in region\n"},
      {"too many points", many, "Reading error - more than 166 points in region\n"},
      // A number beyond 16 bits ends the point list; the anchor is then missing its comma.
      {"unreadable number", "0 0 10 0 10 10 99999 20 30 30, 1 1", "Reading error - missing comma in region \n"},
  };
  LogCapture log;
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(parse_region_text(c.text.c_str(), error), nullptr) << c.what;
    // The texts are compared exactly, including the blank before the line end in the missing comma
    // message.
    EXPECT_EQ(error, c.error) << c.what;
  }
  EXPECT_TRUE(log.has("Unreadable number in region.\n"));
  std::string error;
  EXPECT_EQ(parse_region_text(nullptr, error), nullptr);

  // The engine's own path ends the program with the same message.
  try {
    parse_region("1 2 3 4, 5 6");
    // Reached only if parse_region returns instead of throwing.
    FAIL() << "no fatal error";
  } catch (const vexa::core::FatalExit& e) {
    EXPECT_EQ(e.text, "Reading error - not a region\n");
  }
}

TEST(RegionText, AuthoringFormRoundTrips) {
  const std::string text = "0 0 300 0 300 300 0 300, 50 50\n100 100 200 100 200 200 100 200\n";
  std::vector<std::uint8_t> record;
  std::string error;
  // The comment and the blank line in front are skipped and not stored, so the text read back
  // below equals the input without them.
  ASSERT_TRUE(region_text_to_record("# room\n\n" + text, "room", record, error)) << error;
  Region* r = region_from_record(record.data(), record.size(), nullptr);
  EXPECT_EQ(r->polygons, room_with_pillar().polygons);
  free_region(r);
  std::string back;
  ASSERT_TRUE(region_record_to_text(record, back, error));
  EXPECT_EQ(back, text);

  const struct {
    std::string text;
    const char* error;
  } bad[] = {
      {"0 0 1 0 1 1, 0 0\n5 5 6 6\n", "line 2: Reading error - not a region\n"},
      {"0 0 1 0 1 1, 0 0\n5 5 6 6 7 7, 1 1\n", "line 2: a polygon after the first line takes no anchor\n"},
      {"\n# nothing\n", "Reading error - empty region\n"},
      {"0 0 1 0 1 1\n", "line 1: Reading error - missing comma in region \n"},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(region_text_to_record(c.text, record, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  // Ten bytes are an error here, whereas region_from_record turns a short record into an empty
  // region.
  EXPECT_FALSE(region_record_to_text(std::vector<std::uint8_t>(10), back, error));
}

TEST(RegionTransform, QuarterTurnsAndOutline) {
  const Region original = make_region({{{10, 0}, {30, 0}, {30, 10}, {10, 10}}}, 20, 5);
  Region r = original;
  // Two turns about (20, 20) take the anchor (20, 5) to (20, 35). The box has to follow the
  // corners: x = 30 becomes 10, the new minimum, and y = 0 becomes 40, the new maximum.
  rotate_region(r, 0, 0, 0, 0, 20, 20, 2);
  EXPECT_EQ(r.anchor_x, 20);  // 2e - x
  EXPECT_EQ(r.anchor_y, 35);  // 2f - y
  EXPECT_EQ(r.min_x, 10);
  EXPECT_EQ(r.max_y, 40);
  rotate_region(r, 0, 0, 0, 0, 20, 20, 2);
  EXPECT_EQ(r.polygons, original.polygons);
  rotate_region(r, 0, 0, 0, 0, 20, 20, 1);
  EXPECT_EQ(r.anchor_x, 35);  // e + f - y
  EXPECT_EQ(r.anchor_y, 20);  // f + x - e
  // Three turns after the single one make a full circle, so the corners must return exactly,
  // without rounding drift.
  rotate_region(r, 0, 0, 0, 0, 20, 20, 3);
  EXPECT_EQ(r.polygons, original.polygons);
  // With zero turns the corners must stay put even though the four numbers before the centre now
  // differ.
  rotate_region(r, 5, 5, 9, 9, 20, 20, 0);
  EXPECT_EQ(r.polygons, original.polygons);

  std::vector<std::array<int, 4>> lines;
  draw_region_outline(square10(), [&](int x1, int y1, int x2, int y2) { lines.push_back({x1, y1, x2, y2}); });
  // The outline starts with the closing edge, from the last corner to the first. Order and
  // direction are compared too.
  const std::vector<std::array<int, 4>> expected = {{0, 10, 0, 0}, {0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}};
  EXPECT_EQ(lines, expected);
}

}  // namespace
