// The file layer over plain files and group archives: precedence, case-insensitive lookup,
// member bounds, the open-member table and the directory checks.
#include <cstring>

#include "fixture.h"
#include "storage/archive.h"
#include "storage/file.h"
#include "storage/le_bytes.h"

namespace vexa::storage::test {
namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

// Builds small group archives in the test's temporary folder and reads them back through the file
// layer. Members go out through write_group_file, come in through archives_init_paths, and are
// then opened, read, sought and closed by name on one shared Archives object. An archive has to be
// complete on disk before archives_init_paths runs, and open_count shows whether every member
// handle was given back. Broken archives are copies of a good one with a few bytes changed, each
// opened with an Archives object of its own.
class ArchiveTest : public StorageTest {
 protected:
  // Packs the members through the archive writer; sources go to a folder of their own.
  void make_group(const std::string& path, const Members& members, bool scrambled = false) {
    // Sources are named by their position (first.grp.src/0, /1, ...), so two member names that
    // differ only in case, or hold odd characters, cannot clash on disk.
    std::string src = path + ".src";
    std::filesystem::create_directories(src);
    std::vector<GroupSource> sources;
    for (const auto& [name, bytes] : members) {
      std::string file = src + "/" + std::to_string(sources.size());
      write_file(file, bytes);
      sources.push_back(GroupSource{name, file});
    }
    std::string error;
    // The ASSERT leaves only this helper, not the calling test, so a failed write is reported here
    // and the test goes on without its archive.
    ASSERT_TRUE(write_group_file(path.c_str(), sources, scrambled, error)) << error;
  }
  std::string read_all(const char* name) {
    std::vector<std::uint8_t> bytes;
    // The marker keeps a file that was not found apart from an empty one, which gives "".
    if (!file_read_all(archives_, name, bytes)) return "(missing)";
    return std::string(bytes.begin(), bytes.end());
  }
  Archives archives_;
};

TEST_F(ArchiveTest, LooseFilesWinThenEarlierArchivesWithNamesIgnoringCase) {
  for (bool scrambled : {false, true}) {
    SCOPED_TRACE(scrambled ? "scrambled names" : "plain names");
    make_group("first.grp", {{"pic.pcx", "AAA"}, {"shared.txt", "first"}, {"loose.txt", "member"}}, scrambled);
    make_group("second.grp", {{"SHARED.TXT", "second"}, {"Only_B.dat", "bbb"}}, scrambled);
    write_file("loose.txt", "plain file");
    archives_init_paths(archives_, {"first.grp", "second.grp"});
    // total_entries counts 3 + 2 members. The directory holds 4 because SHARED.TXT folds onto
    // shared.txt, whose entry from first.grp stays.
    EXPECT_EQ(archives_.total_entries, 5);
    EXPECT_EQ(archives_.directory.size(), 4u);
    EXPECT_EQ(read_all("PIC.PCX"), "AAA");
    EXPECT_EQ(read_all("shared.txt"), "first");
    EXPECT_EQ(read_all("only_b.DAT"), "bbb");
    EXPECT_EQ(read_all("loose.txt"), "plain file");
    EXPECT_EQ(read_all("nothing.bin"), "(missing)");
    EXPECT_TRUE(logged("Error: nothing.bin not found in group file directories\n"));
    // file_read_all has to release its row in the open-member table, also after the failed lookup.
    EXPECT_EQ(archives_.open_count, 0);
    // The second pass rebuilds both archives under the same paths, so they are closed first.
    archives_close(archives_);
  }
}

TEST_F(ArchiveTest, MemberBehavesLikeAFileOfItsOwn) {
  make_group("g.grp", {{"before", "xxxxxxxx"}, {"ten", "0123456789"}, {"after", "yyyyyyyy"}});
  archives_init_paths(archives_, {"g.grp"});
  std::FILE* f = file_open(archives_, "ten", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(file_length(archives_, f), 10);
  EXPECT_EQ(file_tell(archives_, f), 0);

  std::uint32_t items[100];
  // Only whole items count: 10 bytes hold two items of 4, which leaves the position at 8 and two
  // bytes for the next read.
  EXPECT_EQ(file_read(archives_, items, 4, 100, f), 2u);  // 8 of the 10 bytes, never the next member's
  EXPECT_EQ(file_tell(archives_, f), 8);
  char rest[8] = {};
  EXPECT_EQ(file_read(archives_, rest, 1, 8, f), 2u);
  EXPECT_EQ(std::string(rest, 2), "89");
  EXPECT_EQ(file_read(archives_, rest, 1, 8, f), 0u);
  EXPECT_TRUE(file_eof(archives_, f));

  EXPECT_EQ(file_seek(archives_, f, 0, SEEK_END), 0);
  EXPECT_EQ(file_tell(archives_, f), 10);
  // Standing at the end is enough for file_eof. With plain stdio a successful seek would clear the
  // end-of-file flag until the next read.
  EXPECT_TRUE(file_eof(archives_, f));
  EXPECT_EQ(file_seek(archives_, f, 3, SEEK_SET), 0);
  EXPECT_FALSE(file_eof(archives_, f));
  EXPECT_EQ(file_seek(archives_, f, 2, SEEK_CUR), 0);
  // 3 from the start plus 2 gives position 5, so the byte read is '5' and the position becomes 6.
  EXPECT_EQ(file_read(archives_, rest, 1, 1, f), 1u);
  EXPECT_EQ(rest[0], '5');
  // Before the member's first byte lies the previous member: refused.
  EXPECT_NE(file_seek(archives_, f, -1, SEEK_SET), 0);
  // 6 - 20 is -14, before the member. A refused seek must leave the position at 6, as the next
  // check shows.
  EXPECT_NE(file_seek(archives_, f, -20, SEEK_CUR), 0);
  EXPECT_EQ(file_tell(archives_, f), 6);
  file_close(archives_, f);
  EXPECT_EQ(archives_.open_count, 0);
}

TEST_F(ArchiveTest, OnlyModeRbOpensMembers) {
  make_group("g.grp", {{"m.bin", "data"}});
  archives_init_paths(archives_, {"g.grp"});
  EXPECT_EQ(file_open(archives_, "m.bin", "r"), nullptr);
  EXPECT_TRUE(logged("trying to open grouped file with mode different from 'rb'\n"));
  EXPECT_EQ(file_open(archives_, "", "rb"), nullptr);
}

TEST_F(ArchiveTest, TenMembersAtOnceAndTheEleventhIsFatal) {
  make_group("g.grp", {{"m.bin", "data"}});
  archives_init_paths(archives_, {"g.grp"});
  std::vector<std::FILE*> open;
  // Each open of the same member takes a row of its own, so one small member is enough to fill the
  // table.
  for (int i = 0; i < kMaxOpenMembers; ++i) open.push_back(file_open(archives_, "m.bin", "rb"));
  for (std::FILE* f : open) ASSERT_NE(f, nullptr);
  EXPECT_EQ(fatal_text([&] { file_open(archives_, "m.bin", "rb"); }), "too many internally opened files\n");
  // Closing a row in the middle moves the later rows up; their bounds stay theirs.
  file_close(archives_, open[3]);
  // The list of handles follows the table, so open.back() is still the member opened last.
  open.erase(open.begin() + 3);
  EXPECT_EQ(archives_.open_count, kMaxOpenMembers - 1);
  // 4 is the length of "data". A row that moved up without its bounds would give another length
  // here.
  EXPECT_EQ(file_length(archives_, open.back()), 4);
  std::FILE* again = file_open(archives_, "m.bin", "rb");
  EXPECT_NE(again, nullptr);
  open.push_back(again);
  archives_close(archives_);  // closes every member still open
  EXPECT_EQ(archives_.open_count, 0);
}

TEST_F(ArchiveTest, WithoutArchivesOnlyPlainFilesAreFound) {
  core::Options options;
  // Default options name no archives here, so every lookup falls through to plain files.
  archives_init(archives_, options);
  write_file("here.txt", "x");
  EXPECT_EQ(read_all("here.txt"), "x");
  EXPECT_EQ(read_all("gone.txt"), "(missing)");
  EXPECT_TRUE(logged("Error: gone.txt not found in group file directories\n"));
}

TEST_F(ArchiveTest, BrokenArchivesStopTheProgramWithTheirMessage) {
  make_group("good.grp", {{"a", "0123456789"}, {"b", "xy"}});
  const std::string good = read_file("good.grp");
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  // Copies the good archive and overwrites four bytes at one position, so each case differs from a
  // valid file in a single field.
  auto patched = [&](int at, std::int32_t value) {
    std::string b = good;
    put_i32(reinterpret_cast<std::uint8_t*>(b.data()) + at, value);
    return b;
  };
  std::string bad_magic = good;
  bad_magic[0] = 'W';
  // The header takes 44 bytes. 44 + 33 and 44 + 37 are the offset and the length of the first
  // directory entry.
  const Case cases[] = {
      {"version 1", patched(24, 1), "incompatible group file version, cannot proceed\n"},
      {"header size 40", patched(16, 40), "incompatible group file version, cannot proceed\n"},
      {"wrong magic", bad_magic, "invalid group file, cannot proceed\n"},
      {"wrong signature", patched(20, 0x12345678), "invalid group file, cannot proceed\n"},
      {"short header", good.substr(0, 30), "cannot read group header\n"},
      {"more entries than the file holds", patched(28, 1000000), "cannot read group directory\n"},
      {"negative count", patched(28, -1), "invalid group file, cannot proceed\n"},
      {"member past the end", patched(44 + 37, 100000), "invalid group file, cannot proceed\n"},
      {"negative offset", patched(44 + 33, -5), "invalid group file, cannot proceed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("bad.grp", c.bytes);
    Archives archives;
    // good.grp comes first, so the error strikes when one archive has already been taken in.
    EXPECT_EQ(fatal_text([&] { archives_init_paths(archives, {"good.grp", "bad.grp"}); }), c.message);
    // The fatal error leaves as an exception, so whatever was opened before it still has to be
    // closed here.
    archives_close(archives);
  }
  Archives archives;
  EXPECT_EQ(fatal_text([&] { archives_init_paths(archives, {"missing.grp"}); }),
            "cannot read group file: missing.grp\n");
}

TEST_F(ArchiveTest, PlainNamesFindFilesIgnoringCaseAndBackslashes) {
  std::filesystem::create_directories("Data/Pics");
  write_file("Data/Pics/Room.PCX", "room");
  EXPECT_EQ(read_all("data\\pics\\room.pcx"), "room");
  EXPECT_EQ(read_all("DATA/PICS/ROOM.PCX"), "room");
  // A file that appears after its folder was listed is still found (the listing is read again).
  write_file("Data/Pics/Late.bin", "late");
  EXPECT_EQ(read_all("data\\pics\\LATE.BIN"), "late");
  // A new file is created in the existing folder under the name as given.
  std::FILE* f = file_open(archives_, "data\\pics\\New.Txt", "wb");
  ASSERT_NE(f, nullptr);
  file_close(archives_, f);
  // The folder part is matched to the existing Data/Pics, while the new file keeps its own
  // spelling.
  EXPECT_TRUE(std::filesystem::exists("Data/Pics/New.Txt"));
  // A folder is not a file.
  EXPECT_EQ(read_all("data"), "(missing)");
}

}  // namespace
}  // namespace vexa::storage::test
