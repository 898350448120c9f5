// Definition and character files: compiling generated characters and loading them back frame
// by frame, the definition file's rules, unused entries, jokes found past missing numbers and
// character files whose counts, sizes or indexes lie.
#include "character_fixture.h"

#include <filesystem>

#include "core/le_bytes.h"
#include "graphics/graphics_state.h"
#include "storage/archive.h"
#include "world/character_media.h"

namespace vexa::world::test {
namespace {

// The opaque box of a generated frame, as the compiler must crop it.
CharRect figure_box(const std::vector<std::uint8_t>& f) {
  // The box comes from the same opaque_box that the fake media offers the compiler, so both sides
  // agree on which pixels count as opaque. The pitch equals the width because generated frames
  // have no padding between rows.
  FakeMedia m;
  CharPixels p{kFrameW, kFrameH, 8, kFrameW, f.data()};
  return m.opaque_box(p);
}

TEST_F(CharacterTest, CompiledCharactersLoadBackWithTheirOffsetsCropsAndPixels) {
  for (int K : {5, 1}) {
    SCOPED_TRACE(K);
    FakeMedia& m = media_;
    // Without this, the sources of the five-kind pass would stay in the map, and a stale name
    // could satisfy the lookup in the one-kind pass.
    m.animations.clear();
    load_walker(K == 5 ? make_walker5(m) : make_walker1(m));
    const Character& c = cs_.main;
    ASSERT_EQ(c.K, K);
    EXPECT_EQ(c.direction_count, 8);
    int checked = 0;
    // The table has sixteen directions of K entries each, so index / K is the direction. With five
    // kinds, index 7 belongs to direction 1, which is odd and therefore unused.
    for (int index = 0; index < 16 * K; ++index) {
      const CharAnimation& a = c.table[static_cast<std::size_t>(index)];
      const std::string name = a.name;
      if (K == 5 && (index / 5) % 2 == 1) {
        EXPECT_FALSE(a.used()) << index;
        continue;
      }
      ASSERT_TRUE(m.animations.count(name)) << index << " " << name;
      const MemoryFrames& source = m.animations[name];
      ASSERT_EQ(a.frames.size(), source.frames.size());
      EXPECT_EQ(a.step, kCompiledStep);
      // Offsets are stored relative to the first frame's box, so frame 0 has an offset of 0, 0.
      const CharRect first = figure_box(source.frames[0]);
      for (std::size_t j = 0; j < a.frames.size(); ++j) {
        const CharFrame& f = a.frames[j];
        const CharRect box = figure_box(source.frames[j]);
        EXPECT_EQ(f.picture.width, box.w);
        EXPECT_EQ(f.picture.height, box.h);
        // The loaded picture is already cut to its box, so the crop starts at 0 and covers the
        // full width.
        EXPECT_EQ(f.crop.x, 0);
        EXPECT_EQ(f.crop.w, box.w);
        if (K == 5) {
          // Five-kind characters are anchored at the bottom centre of the box. If the first box
          // has x 30 and width 20 and a later one has x 34 and width 17, the centres are 40 and 42
          // and the offset is 2, with the half width rounded down.
          EXPECT_EQ(f.offset_x, box.x + box.w / 2 - (first.x + first.w / 2)) << name << " " << j;
          EXPECT_EQ(f.offset_y, box.y + box.h - (first.y + first.h)) << name << " " << j;
        } else {
          // One-kind characters are anchored at the top left corner, so a box that changes size
          // without moving that corner keeps the same offset.
          EXPECT_EQ(f.offset_x, box.x - first.x);
          EXPECT_EQ(f.offset_y, box.y - first.y);
        }
        ASSERT_NE(f.picture.pixels, nullptr);
        // Frames point at the palette of their animation and hold none of their own, so they must
        // not outlive it.
        EXPECT_EQ(f.picture.palette, a.palette);
        // The loaded rows are box.w pixels apart, while the source rows are kFrameW apart and
        // start at the corner of the box.
        for (int y = 0; y < box.h; ++y)
          for (int x = 0; x < box.w; ++x)
            ASSERT_EQ(f.picture.pixels[y * box.w + x], source.frames[j][(box.y + y) * kFrameW + box.x + x]);
        ++checked;
      }
    }
    // Guards against a pass in which the loops found no frames and so compared nothing.
    EXPECT_GT(checked, 0);
    // The odd directions of an eight-direction character have no blocks: the file's normal end.
    EXPECT_EQ(log_count("Unexpected end of file reading character"), 0) << log_text();
    log_.clear();
  }
}

// A file that ends after its last block is short only when a direction the character walks in
// got no block; the unused directions (odd ones of eight, or named "unused") are not written.
TEST_F(CharacterTest, UnusedDirectionsEndTheFileQuietlyAShortFileStillSaysSo) {
  // Rewrites the first sixteen lines of the one-kind definition, replacing the odd ones with
  // "unused". The line count stays at sixteen, as the definition needs, and each line must end in
  // a newline for the search to move on.
  auto odd_unused_walker1 = [](FakeMedia& m) {
    std::string def = make_walker1(m), out;
    std::size_t at = 0;
    for (int d = 0; d < 16; ++d) {
      const std::size_t end = def.find('\n', at);
      out += (d & 1) ? std::string("unused") : def.substr(at, end - at);
      out += "\n";
      at = end + 1;
    }
    return out;
  };
  // file_number counts blocks from 0, so it equals the number of blocks kept. Five kinds cut after
  // direction 2 keep directions 0 and 2, which is 10 blocks. One kind cut after direction 6 keeps
  // 0, 2, 4 and 6, which is 4, or 3 after direction 2 when the odd ones are written too.
  struct Case {
    const char* what;
    int K;
    bool odd_unused;     // K = 1: the odd directions named "unused"
    int keep_blocks;     // blocks kept of the compiled file (-1: all)
    int messages;        // "Unexpected end of file" lines
    int file_number;     // the block number it names
  } cases[] = {
      {"eight directions of five kinds", 5, true, -1, 0, 0},
      {"eight directions of one kind", 1, true, -1, 0, 0},
      {"one kind, every direction named", 1, false, -1, 0, 0},
      {"five kinds cut after direction 2", 5, true, 10, 1, 10},
      {"one kind cut after direction 6", 1, true, 4, 1, 4},
      {"one kind, every direction named, cut after direction 2", 1, false, 3, 1, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    media_.animations.clear();
    // With five kinds the odd directions are already unused in the generated definition, so
    // odd_unused makes a difference for one kind only.
    const std::string def = k.K == 5 ? make_walker5(media_) : k.odd_unused ? odd_unused_walker1(media_) : make_walker1(media_);
    media_.files["cut.def"] = bytes_of(def);
    Character scratch;
    ASSERT_EQ(compile_character(cs_, scratch, path("cut.chr").c_str(), "cut.def"), 0) << log_text();
    unload_character(scratch);
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(media_.read_file(path("cut.chr").c_str(), data));
    // Cuts the file at a block boundary, as a file written short would end.
    std::size_t pos = k.K == 5 ? 6 : 0;
    // Each block opens with a 6-byte head whose first four bytes give the size of what follows, so
    // the head is added separately. A keep_blocks of -1 skips both this walk and the cut.
    for (int b = 0; k.keep_blocks >= 0 && b < k.keep_blocks; ++b) pos += 6 + core::read_i32(data.data() + pos);
    if (k.keep_blocks >= 0) data.resize(pos);
    media_.files["cut.chr"] = data;
    // Messages from compiling must not be counted as messages from loading.
    log_.clear();
    ASSERT_EQ(load_character(cs_, cs_.main, "cut.chr"), 0);
    EXPECT_EQ(log_count("Unexpected end of file reading character"), k.messages) << log_text();
    if (k.messages) {
      EXPECT_EQ(log_count("Unexpected end of file reading character cut.chr file number " +
                          std::to_string(k.file_number) + "\n"),
                1)
          << log_text();
    }
  }
}

// The demo's own characters (the hero: eight directions of five kinds, the odd ones unused)
// load without a word of a short file, every direction they walk in filled.
TEST_F(CharacterTest, TheDemosCharactersLoadWithoutAShortFileMessage) {
  namespace fs = std::filesystem;
  const fs::path folder = VEXA_BUILD_DIR "/demo";
  if (!fs::exists(folder / "hero.chr")) GTEST_SKIP() << "the demo is not built";
  storage::Archives archives;
  core::Options options;
  graphics::GraphicsState gs;
  gs.archives = &archives;
  graphics::set_display_mode(gs, 640, 480, 8, false, options);
  // This test loads through the real graphics media and not the fake one, which is why a display
  // mode is set up first.
  GraphicsCharacterMedia media{gs};
  media.folder = folder.string();
  CharacterState cs;
  cs.media = &media;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const fs::path& file = entry.path();
    // The joke file is left out because its entries are numbered jokes and not directions, so the
    // checks on filled directions would not fit it.
    if (file.extension() != ".chr" || file.filename() == kJokeFile) continue;
    SCOPED_TRACE(file.filename().string());
    log_.clear();
    Character c;
    ASSERT_EQ(load_character(cs, c, file.c_str()), 0);
    for (int index = 0; index < 16 * c.K; ++index) {
      const int direction = index / c.K;
      if (c.direction_count == 8 && direction % 2 == 1) continue;
      EXPECT_TRUE(c.table[static_cast<std::size_t>(index)].used()) << index;
    }
    EXPECT_EQ(log_count("Unexpected end of file"), 0) << log_text();
    EXPECT_EQ(log_count("Cannot "), 0) << log_text();
    unload_character(c);
  }
}

TEST_F(CharacterTest, DefinitionFileRules) {
  // Builds n lines that each hold a name of the given length, so a case can set the line count and
  // the name length independently.
  auto names = [](int n, int length) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(static_cast<std::size_t>(length), 'a') + "\n";
    return s;
  };
  struct Case {
    const char* what;
    std::string text;
    bool jokes;
    bool ok;
    const char* message;
  };
  // The count must be 16 without a marker and 80, sixteen directions of five kinds, after #osm.
  // The marker line takes no entry itself, while an empty line does, so 40 names and 40 empty
  // lines make 80. The marker also raises the longest name from 15 to 31 characters.
  const Case cases[] = {
      {"16 plain names", names(16, 4), false, true, nullptr},
      {"15 plain names", names(15, 4), false, false, "Different number of character animations.\n"},
      {"80 after #osm", "#osm\n" + names(80, 4), false, true, nullptr},
      {"16 after #vardo", "#vardo\n" + names(16, 4), false, false, "Different number of character animations.\n"},
      {"empty lines count", "#osm\n" + names(40, 4) + std::string(40, '\n'), false, true, nullptr},
      {"15 characters before the marker", names(1, 15) + names(15, 3), false, true, nullptr},
      {"16 characters before the marker", names(1, 16) + names(15, 3), false, false,
       "Filename 'aaaaaaaaaaaaaaaa' is too long. Maximum is 15.\n"},
      {"31 characters after the marker", "#osm\n" + names(1, 31) + names(79, 3), false, true, nullptr},
      {"32 characters after the marker", "#osm\n" + names(1, 32), false, false, "is too long. Maximum is 31.\n"},
      {"comments and blanks are dropped", "  #osm ; five kinds\n" + names(80, 2), false, true, nullptr},
      {"jokes take any count", names(3, 4), true, true, nullptr},
      {"jokes need one", "", true, false, "None animation file defined in jokes.def\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    log_.clear();
    Character c;
    reset_character(c);
    EXPECT_EQ(read_definition(c, bytes_of(k.text), k.jokes), k.ok);
    if (k.message) {
      EXPECT_EQ(log_count(k.message), 1) << log_text();
    }
  }
  Character c;
  reset_character(c);
  // One name, one empty line and 78 names again make 80 entries, with the empty one second, at
  // table index 1.
  ASSERT_TRUE(read_definition(c, bytes_of("#osm\n" + names(1, 5) + "\n" + names(78, 5)), false));
  EXPECT_EQ(c.table[1].name[0], '\0');  // the empty line is an unused entry
  EXPECT_EQ(c.K, 5);
}

TEST_F(CharacterTest, CompileFailuresWriteNoFileExceptForBrokenFrames) {
  EXPECT_EQ(compile_character(cs_, cs_.main, path("none.chr").c_str(), "missing.def"), 1);
  EXPECT_EQ(log_count("Cannot open character def file missing.def\n"), 1);
  media_.files["short.def"] = bytes_of("a\nb\n");
  EXPECT_EQ(compile_character(cs_, cs_.main, path("short.chr").c_str(), "short.def"), 1);
  std::vector<std::uint8_t> out;
  // A definition that is refused must stop the compile before the output file is created.
  EXPECT_FALSE(media_.read_file(path("short.chr").c_str(), out));

  // One animation file is missing: its frames fail, the rest is still written.
  std::string def = make_walker1(media_);
  // The animation is removed after the definition was built, so the definition still names s3.flc.
  // The frame count cannot be read and falls back to 8, and the compile returns 1 although it
  // writes the file.
  media_.animations.erase("s3.flc");
  media_.files["gap.def"] = bytes_of(def);
  EXPECT_EQ(compile_character(cs_, cs_.main, path("gap.chr").c_str(), "gap.def"), 1);
  EXPECT_EQ(log_count("Cannot read frames count of"), 1);
  EXPECT_EQ(log_count("Setting to default 8.\n"), 1);
  EXPECT_TRUE(media_.read_file(path("gap.chr").c_str(), out));
}

TEST_F(CharacterTest, JokeIsFoundPastMissingNumbers) {
  // Lines are numbered from 0 and unused ones count, so the laugh is joke 2 and the nod is joke 4.
  // A lookup must therefore go by the stored index, not by the order of the blocks.
  std::string def = "unused\n\n";
  MemoryFrames m{kFrameW, kFrameH, {}};
  for (int j = 0; j < 3; ++j) m.frames.push_back(figure_frame(30 + j, 50, j));
  media_.animations["laugh.flc"] = m;
  media_.animations["nod.flc"] = m;
  def += "laugh.flc\nunused\nnod.flc\n";
  media_.files["jokes.def"] = bytes_of(def);
  Character jokes;
  ASSERT_EQ(compile_character(cs_, jokes, path("jokes.chr").c_str(), "jokes.def"), 0) << log_text();
  unload_character(jokes);
  std::snprintf(cs_.joke_file, sizeof cs_.joke_file, "%s", path("jokes.chr").c_str());
  load_walker(make_walker5(media_));
  for (int number : {2, 4}) {
    ASSERT_TRUE(load_joke(cs_, cs_.main, number)) << number << log_text();
    const CharAnimation& a = cs_.main.table[static_cast<std::size_t>(joke_slot(cs_.main))];
    EXPECT_EQ(a.frames.size(), 3u);
    EXPECT_STREQ(a.name, number == 2 ? "laugh.flc" : "nod.flc");
    // Both jokes use the same slot of the character's table, so the frames of the first are
    // released before the second is loaded.
    free_animation_frames(cs_.main.table[static_cast<std::size_t>(joke_slot(cs_.main))]);
  }
  EXPECT_EQ(cs_.main.K, 5);  // the joke file's layout does not change the character's
  // Numbers 0 and 3 are unused lines and 7 is beyond the last one. Each must fail and name its own
  // number in the message.
  for (int number : {0, 3, 7}) EXPECT_FALSE(load_joke(cs_, cs_.main, number));
  EXPECT_EQ(log_count("Cannot play joking animation file 3.\n"), 1);
}

// A valid one-animation K = 1 file, then its damaged copies.
class LyingFileTest : public CharacterTest {
 protected:
  // Compiles the one-kind walker and returns the bytes of the file, one block for each of the
  // sixteen directions. The source animations stay in media_, ready for later loads. EXPECT is
  // used because the ASSERT macros need a function that returns void.
  std::vector<std::uint8_t> valid() {
    std::string def = make_walker1(media_);
    media_.files["v.def"] = bytes_of(def);
    Character c;
    EXPECT_EQ(compile_character(cs_, c, path("v.chr").c_str(), "v.def"), 0);
    unload_character(c);
    std::vector<std::uint8_t> data;
    media_.read_file(path("v.chr").c_str(), data);
    return data;
  }
};

TEST_F(LyingFileTest, CountsSizesAndIndexesThatLieAreRefusedNeverReadPast) {
  const std::vector<std::uint8_t> good = valid();
  // Each block is a 6-byte head, a 20-byte header and eight records of 62 bytes, 522 in total. The
  // 516 in a message below leaves out the head, and nine records would need 20 + 9 * 62, which is
  // 578.
  const std::size_t block = kCharBlockHeadSize + kCharHeaderShort + 8 * kCharFrameRecordSize;
  // The damage below relies on this exact size: d.data() + block is the head of the second block,
  // with its size at 0, its index at 4 and its frame count at 6.
  ASSERT_EQ(good.size(), 16 * block);
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* message;
    int animations;  // animations that still load
  };
  const Case cases[] = {
      {"frame count past the file",
       [&](std::vector<std::uint8_t>& d) {
         // Leaves 40 bytes of the second block, its head and header and just 14 bytes of the first
         // record.
         d.resize(block + 40);
       },
       "Unexpected end of file reading character", 1},
      {"frame count disagrees with the block size",
       [&](std::vector<std::uint8_t>& d) { core::write_u16(d.data() + block + 6, 9); },
       "holds 516 bytes, not the 578 of its 9 frames", 1},
      {"block size runs past the file",
       [&](std::vector<std::uint8_t>& d) { core::write_u32(d.data() + block, 0x7fffffff); },
       "Unexpected end of file reading character", 1},
      {"negative block size",
       [&](std::vector<std::uint8_t>& d) { core::write_u32(d.data() + block, 0xfffffff0u); },
       "Unexpected end of file reading character", 1},
      {"index outside the table",
       [&](std::vector<std::uint8_t>& d) { core::write_u16(d.data() + block + 4, 300); },
       "Animation index 300 outside the table", 1},
      {"negative index", [&](std::vector<std::uint8_t>& d) { core::write_u16(d.data() + 4, 0xfff0); },
       "Animation index -16 outside the table", 0},
      {"index set twice", [&](std::vector<std::uint8_t>& d) { core::write_u16(d.data() + block + 4, 0); },
       "Attempt to set direction 0 which has been already set", 1},
      {"frame rectangle outside the picture",
       [&](std::vector<std::uint8_t>& d) { core::write_u32(d.data() + kCharBlockHeadSize + kCharHeaderShort + 4 + 12, 5000); },
       "lies outside its 64x80 picture", 1},
      {"negative frame count",
       [&](std::vector<std::uint8_t>& d) { core::write_u16(d.data() + block + 6, 0xffff); },
       "Loading bad character animation file", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    log_.clear();
    std::vector<std::uint8_t> data = good;
    k.damage(data);
    media_.files["bad.chr"] = data;
    // A damaged block does not make the load fail as a whole: it returns 0 and keeps what it has.
    // An unopenable file, tried after the loop, returns 1.
    ASSERT_EQ(load_character(cs_, cs_.main, "bad.chr"), 0);
    int used = 0;
    for (const CharAnimation& a : cs_.main.table) used += a.used() ? 1 : 0;
    // Loading stops at the bad block and does not skip it, since the sound blocks behind it would
    // otherwise be counted too. The negative index sits in the very first block, so that case
    // keeps none.
    EXPECT_EQ(used, k.animations);
    EXPECT_EQ(log_count(k.message), 1) << log_text();
  }
  EXPECT_EQ(load_character(cs_, cs_.main, "nothing.chr"), 1);
  EXPECT_EQ(log_count("Cannot open file for load character nothing.chr \n"), 1);
}

}  // namespace
}  // namespace vexa::world::test
