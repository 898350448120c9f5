// Database files: records, free space, growth and conversion through "tempfile", the cache,
// hostile files and the scrambler.
#include <sys/wait.h>

#include <cstring>

#include "fixture.h"
#include "storage/db_file.h"
#include "storage/le_bytes.h"
#include "storage/scramble.h"

namespace vexa::storage::test {
namespace {

// Drives the database layer through whole life cycles: create, write, close, reopen and compare.
// The helpers turn records and free runs into plain strings and pairs, so that a test can state
// the expected layout as numbers. Most checks depend on where bytes land, so the order of the
// writes and deletes in a test is part of what it checks. Closing normally stores the index and
// the cached bytes, while db_close_discard drops them. Two tests fork a child that reports back by
// its exit code alone, because a failed check there would not reach the parent.
class DbTest : public StorageTest {
 protected:
  static std::string pattern(int seed, int length) {
    std::string s(static_cast<std::size_t>(length), '\0');
    // The seed shifts the alphabet by 7 letters: pattern(0, 3) is "abc" and pattern(1, 3) is
    // "hij". Neighbouring records therefore differ, and a mixed-up offset shows.
    for (int i = 0; i < length; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>('a' + (seed * 7 + i) % 26);
    return s;
  }
  static std::string record(DbFile& db, const char* name) {
    std::vector<std::uint8_t> bytes;
    // An absent record gives the marker, an empty one gives "".
    if (!db_read_record(db, name, bytes)) return "(missing)";
    return std::string(bytes.begin(), bytes.end());
  }
  static std::int32_t put(DbFile& db, const char* name, const std::string& bytes) {
    // Passes on the result of db_write, which is the record's offset in the data area, or -1 when
    // the write is refused.
    return db_write(db, name, bytes.data(), static_cast<std::int32_t>(bytes.size()));
  }
  static std::vector<std::pair<int, int>> runs(const DbFile& db) {
    std::vector<std::pair<int, int>> out;
    // Offsets count from the start of the data area, not of the file.
    for (const FreeRun& r : db.free_runs) out.emplace_back(r.offset, r.length);
    return out;
  }
};

TEST_F(DbTest, GrowsAtTheHundredAndFirstRecordKeepingEveryRecord) {
  // The database lies in a subfolder so that the test can tell a "tempfile" beside it from one in
  // the current folder.
  std::filesystem::create_directories("game");
  DbHandle db = db_create("game/g.adb", 100, 100, 0);
  // The index is created with 100 slots, so the write of rec100 is the one that has to grow the
  // file.
  for (int i = 0; i < 101; ++i) ASSERT_GE(put(*db, ("rec" + std::to_string(i)).c_str(), pattern(i, 30 + i)), 0);
  EXPECT_EQ(db->capacity, 200);
  EXPECT_EQ(db->count, 101u);
  EXPECT_TRUE(logged("Appending DB file game/g.adb.\n"));
  // Growth moves the data area behind a longer index, so every record is read again, here with
  // upper-case names.
  for (int i = 0; i < 101; ++i) EXPECT_EQ(record(*db, ("REC" + std::to_string(i)).c_str()), pattern(i, 30 + i));
  db_close(db);
  // "tempfile" was written beside the database and is gone after the rename.
  EXPECT_FALSE(std::filesystem::exists("game/tempfile"));
  EXPECT_FALSE(std::filesystem::exists("tempfile"));
  // Opening the file anew proves that the grown index reached the disk and not only the memory of
  // the first handle.
  db = db_open("game/g.adb", 100, -1);
  ASSERT_TRUE(db);
  EXPECT_EQ(db->capacity, 200);
  for (int i = 0; i < 101; ++i) EXPECT_EQ(record(*db, ("rec" + std::to_string(i)).c_str()), pattern(i, 30 + i));
  db_close_discard(db);
}

TEST_F(DbTest, ACrashDuringGrowthLeavesTheOldFileWhole) {
  DbHandle db = db_create("g.adb", 100, 100, 0);
  for (int i = 0; i < 100; ++i) put(*db, ("rec" + std::to_string(i)).c_str(), pattern(i, 50));
  db_close(db);
  // The picture is taken after the close, when the index with all 100 records is in the file.
  const std::string before = read_file("g.adb");

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // dies halfway through copying the data area into "tempfile"
    DbHandle grown = db_open("g.adb", 100, 0);
    // The hook runs while the data is being copied. _exit then ends the child without running
    // destructors or flushing streams, much as a crash would.
    grown->hooks.copied_piece = [](int piece) {
      if (piece == 2) ::_exit(7);
    };
    // The 101st record does not fit the 100 slots, so this write starts the growth that the hook
    // interrupts.
    put(*grown, "rec100", "new");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Code 7 proves that the child died inside the copy. A 0 would mean that the write finished and
  // nothing was interrupted.
  ASSERT_EQ(WEXITSTATUS(status), 7);
  // The old file must stay byte for byte the same until the finished "tempfile" takes its place.
  EXPECT_EQ(read_file("g.adb"), before);
  db = db_open("g.adb", 100, 0);
  ASSERT_TRUE(db);
  EXPECT_EQ(db->count, 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(record(*db, ("rec" + std::to_string(i)).c_str()), pattern(i, 50));
  // The next growth simply writes a new "tempfile" over the abandoned one.
  EXPECT_GE(put(*db, "rec100", "new"), 0);
  EXPECT_EQ(db->capacity, 200);
  db_close(db);
  db = db_open("g.adb", 100, 0);
  EXPECT_EQ(record(*db, "rec100"), "new");
  EXPECT_EQ(record(*db, "rec0"), pattern(0, 50));
  db_close(db);
}

TEST_F(DbTest, ReplacingAndDeletingReuseSpaceFirstFit) {
  DbHandle db = db_create("d.adb", 100, 100, 0);
  put(*db, "a", std::string(10, 'a'));
  put(*db, "b", std::string(10, 'b'));
  put(*db, "c", std::string(10, 'c'));
  put(*db, "d", std::string(10, 'd'));
  // The four records lie end to end: a at 0, b at 10, c at 20, d at 30.
  ASSERT_EQ(db->data_size, 40);
  // Shorter: same offset, the tail becomes free.
  EXPECT_EQ(put(*db, "b", "BBBB"), 10);
  // b keeps bytes 10 to 13, so 14 to 19 become a run of 6.
  EXPECT_EQ(runs(*db), (std::vector<std::pair<int, int>>{{14, 6}}));
  // Longer: moves to the first run that fits, else to the end.
  EXPECT_EQ(put(*db, "a", std::string(12, 'A')), 40);
  EXPECT_EQ(runs(*db), (std::vector<std::pair<int, int>>{{0, 10}, {14, 6}}));
  // The run at 14 would fit exactly, but the search takes the first one that is large enough,
  // which leaves 4 bytes at 6.
  EXPECT_EQ(put(*db, "new", "123456"), 0);
  EXPECT_EQ(put(*db, "new2", "xyz"), 6);
  // The 3 bytes of new2 come out of the run at 6, leaving one byte at 9.
  EXPECT_EQ(runs(*db), (std::vector<std::pair<int, int>>{{9, 1}, {14, 6}}));
  // Deleting the record at the end shrinks the data instead of listing a run.
  EXPECT_EQ(db_delete(*db, "A"), 1);
  // The record took bytes 40 to 51, the last ones, so the data size falls from 52 back to 40.
  EXPECT_EQ(db->data_size, 40);
  EXPECT_EQ(runs(*db), (std::vector<std::pair<int, int>>{{9, 1}, {14, 6}}));
  EXPECT_EQ(db_delete(*db, "a"), 0);
  EXPECT_EQ(record(*db, "b"), "BBBB");
  EXPECT_EQ(record(*db, "c"), std::string(10, 'c'));
  EXPECT_EQ(record(*db, "new"), "123456");
  db_close(db);
  // At open the gaps between records are listed again.
  db = db_open("d.adb", 100, 0);
  // The list comes out the same as before the close, even for the single byte at 9.
  EXPECT_EQ(runs(*db), (std::vector<std::pair<int, int>>{{9, 1}, {14, 6}}));
  EXPECT_EQ(record(*db, "d"), std::string(10, 'd'));
  db_close(db);
}

TEST_F(DbTest, FreedNeighboursMergeWithOneRunPerFree) {
  struct Case {
    std::vector<const char*> deleted;
    std::vector<std::pair<int, int>> runs;
  };
  // The records a to e start at 0, 10, 20, 30 and 40. In the third case c frees 20 to 29: the run
  // at 30 grows downwards to {20, 20}, and the run at 10 stays separate although the two now
  // touch.
  const Case cases[] = {
      {{"b", "c"}, {{10, 20}}},                  // joins the preceding run
      {{"c", "b"}, {{10, 20}}},                  // joins the following run
      {{"b", "d", "c"}, {{10, 10}, {20, 20}}},   // between two runs: only the following one grows
      {{"b", "d"}, {{10, 10}, {30, 10}}},
  };
  for (const Case& c : cases) {
    DbHandle db = db_create("m.adb", 100, 100, 0);
    // e is never deleted, so no freed record lies at the end, where it would shrink the data
    // instead of making a run.
    for (const char* n : {"a", "b", "c", "d", "e"}) put(*db, n, std::string(10, n[0]));
    for (const char* n : c.deleted) ASSERT_EQ(db_delete(*db, n), 1);
    EXPECT_EQ(runs(*db), c.runs) << "deleting " << c.deleted.size() << " records starting with " << c.deleted[0];
    EXPECT_EQ(record(*db, "e"), "eeeeeeeeee");
    db_close(db);
  }
}

TEST_F(DbTest, ReadsWholeOrPartAndNeverPastTheRecord) {
  DbHandle db = db_create("r.adb", 100, 100, 0);
  put(*db, "first", "0123456789");
  put(*db, "second", "ABCDEFGHIJ");
  char buffer[32];
  std::memset(buffer, '.', sizeof buffer);
  EXPECT_EQ(db_read(*db, "first", buffer, -1), 0);
  // The eleventh character is still the filler: the read adds no terminating NUL, and the caller
  // must know the length.
  EXPECT_EQ(std::string(buffer, 11), "0123456789.");
  std::memset(buffer, '.', sizeof buffer);
  EXPECT_EQ(db_read(*db, "FIRST", buffer, 4), 0);
  EXPECT_EQ(std::string(buffer, 5), "0123.");
  std::memset(buffer, '.', sizeof buffer);
  EXPECT_EQ(db_read(*db, "first", buffer, 20), 0);  // the next record's bytes stay out
  EXPECT_EQ(std::string(buffer, 11), "0123456789.");
  EXPECT_EQ(db_read(*db, "third", buffer, -1), -1);
  // The data ends at 20 and this request runs from 15 to 25, yet the call still returns 0.
  EXPECT_EQ(db_read_at(*db, 15, buffer, 10), 0);  // beyond the data
  db_close(db);
}

TEST_F(DbTest, NamesSortWithLettersFoldedToLowerCase) {
  DbHandle db = db_create("n.adb", 100, 100, 0);
  // The names go in unsorted, so the order below is the work of the inserts.
  for (const char* n : {"ab", "A_C", "a_b", "AZ", "Tree", "t"}) put(*db, n, n);
  std::vector<std::string> order;
  for (std::uint32_t i = 0; i < db->count; ++i) order.emplace_back(db->index[i].name);
  // '_' (0x5F) sorts before every lower-case letter, as it must in every index.
  EXPECT_EQ(order, (std::vector<std::string>{"a_b", "A_C", "ab", "AZ", "t", "Tree"}));
  EXPECT_EQ(record(*db, "TREE"), "Tree");
  EXPECT_EQ(record(*db, "a_C"), "A_C");
  EXPECT_FALSE(db_find(*db, "b").found);
  // For an absent name the slot is where it would be inserted: after a_b, A_C, ab and AZ, before
  // t.
  EXPECT_EQ(db_find(*db, "b").slot, 4);
  // Names are cut to 31 characters.
  std::string long_name(40, 'x');
  put(*db, long_name.c_str(), "long");
  // The stored name has 31 characters, so the cut name finds the record that was written under 40.
  EXPECT_EQ(record(*db, std::string(31, 'x').c_str()), "long");
  db_close(db);
}

TEST_F(DbTest, DiscardKeepsWrittenBytesButNotTheIndex) {
  DbHandle db = db_create("k.adb", 100, 100, 0);
  put(*db, "kept", "kept");
  db_close(db);
  db = db_open("k.adb", 100, 0);
  // The new record starts at 4, right behind the four bytes of "kept".
  EXPECT_EQ(db_write_new(*db, "lost", "NEWBYTES", 8), 4);
  EXPECT_EQ(db_write_new(*db, "kept", "x", 1), -1);  // the name exists
  db_close_discard(db);
  // The database was opened without a cache, so the bytes went straight to the file. Only the
  // index entry that names them is lost.
  EXPECT_NE(read_file("k.adb").find("NEWBYTES"), std::string::npos);
  db = db_open("k.adb", 100, 0);
  EXPECT_EQ(db->count, 1u);
  EXPECT_EQ(record(*db, "lost"), "(missing)");
  db_close(db);
}

TEST_F(DbTest, EmptyRecordsShareNoSpaceAndKeepReuseOn) {
  DbHandle db = db_create("e.adb", 100, 100, 0);
  put(*db, "aa", "1111");
  // A record of length 0 takes no room, so its offset can equal that of a neighbour. That must not
  // count as two items with the same offset.
  put(*db, "empty", "");
  put(*db, "next", "2222");
  put(*db, "z_empty", "");
  put(*db, "last", "3333");
  db_close(db);
  // Only messages from the reopening below should count.
  clear_log();
  db = db_open("e.adb", 100, 0);
  EXPECT_FALSE(logged("two items with the same offset"));
  EXPECT_EQ(db->free_valid, 1);
  EXPECT_EQ(record(*db, "empty"), "");
  EXPECT_EQ(db_delete(*db, "aa"), 1);
  EXPECT_EQ(put(*db, "reuse", "9999"), 0);  // the freed space is found again
  EXPECT_EQ(record(*db, "next"), "2222");
  db_close(db);
}

TEST_F(DbTest, RecordsAddedBeforeBeingWrittenGetTheirOwnSpace) {
  DbHandle db = db_create("s.adb", 100, 100, 0);
  int a = db_add(*db, "a", 8);
  int b = db_add(*db, "b", 8);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  const DbSlot* sa = db_slot(*db, "a");
  const DbSlot* sb = db_slot(*db, "b");
  // db_add has to claim the bytes at once. If only written data counted, both records would get
  // the same offset.
  EXPECT_NE(sa->offset, sb->offset);
  db_write_at(*db, sa->offset, "AAAAAAAA", 8);
  db_write_at(*db, db_slot(*db, "b")->offset, "BBBBBBBB", 8);
  EXPECT_EQ(record(*db, "a"), "AAAAAAAA");
  // The result is the place of c in the index, behind a and b, and not its offset, since 16 bytes
  // lie before it.
  EXPECT_EQ(db_resize(*db, "c", 3), 2);  // absent: added, filled with zeros
  EXPECT_EQ(record(*db, "c"), std::string(3, '\0'));
  db_close(db);
  db = db_open("s.adb", 100, 0);
  EXPECT_EQ(record(*db, "b"), "BBBBBBBB");
  EXPECT_EQ(db->free_valid, 1);
  db_close(db);
}

TEST_F(DbTest, CachedWritesReachTheFileOnlyAtClose) {
  DbHandle db = db_create("c.adb", 100, 100, 100);
  put(*db, "inside", std::string(90, 'i'));
  // The first record fills 0 to 89 of the 100 cached bytes, so this one runs from 90 to 109 and
  // has to be split on writing and joined on reading.
  put(*db, "straddle", std::string(20, 's'));  // 10 bytes in the cache, 10 behind it
  EXPECT_EQ(record(*db, "straddle"), std::string(20, 's'));
  // The file is read through a separate stream, so it shows only what has left the cache.
  EXPECT_EQ(read_file("c.adb").find("iiii"), std::string::npos);
  db_close(db);
  db = db_open("c.adb", 100, -1);
  EXPECT_EQ(record(*db, "inside"), std::string(90, 'i'));
  EXPECT_EQ(record(*db, "straddle"), std::string(20, 's'));
  put(*db, "inside", std::string(90, 'X'));
  db_close_discard(db);  // the cached change is dropped
  db = db_open("c.adb", 100, 0);
  EXPECT_EQ(record(*db, "inside"), std::string(90, 'i'));
  db_close(db);
}

// An older layout: 15-character names, so slots of 24 bytes.
std::string old_layout(const std::vector<std::pair<std::string, std::string>>& records, int capacity) {
  // A slot is a 4-byte offset, the name with its NUL and a 4-byte length: 4 + 16 + 4 = 24.
  const int name_size = 15, slot = name_size + 9;
  std::string head(20, '\0'), index(static_cast<std::size_t>(capacity * slot), '\0'), data;
  auto* h = reinterpret_cast<std::uint8_t*>(head.data());
  put_i32(h, kDbMagic);
  put_i32(h + 4, 1);
  put_i32(h + 8, capacity);
  put_i32(h + 12, static_cast<std::int32_t>(records.size()));
  put_i32(h + 16, name_size);
  for (std::size_t i = 0; i < records.size(); ++i) {
    auto* s = reinterpret_cast<std::uint8_t*>(index.data()) + i * slot;
    // The offset is the size of the data gathered so far: 0 for alpha and 12 for beta.
    put_i32(s, static_cast<std::int32_t>(data.size()));
    // The index starts out zeroed, which supplies the NUL. A name may have at most 15 characters,
    // or it would run into the length.
    std::memcpy(s + 4, records[i].first.data(), records[i].first.size());
    put_i32(s + 4 + name_size + 1, static_cast<std::int32_t>(records[i].second.size()));
    data += records[i].second;
  }
  return head + index + data;
}

TEST_F(DbTest, OlderLayoutIsRewrittenInTheCurrentOne) {
  write_file("old.adb", old_layout({{"alpha", "first record"}, {"beta", "second"}}, 5));
  DbHandle db = db_open("old.adb", 100, -1);
  ASSERT_TRUE(db);
  EXPECT_TRUE(logged("Updating old DB file old.adb.\n"));
  EXPECT_EQ(record(*db, "ALPHA"), "first record");
  EXPECT_EQ(record(*db, "beta"), "second");
  // The converted database must also take new records, not only give back the old ones.
  EXPECT_GE(put(*db, "gamma", "third"), 0);
  db_close(db);
  const std::string now = read_file("old.adb");
  EXPECT_EQ(get_i32(reinterpret_cast<const std::uint8_t*>(now.data()) + 16), kDbNameSize);
  // Header 20, five slots of 31 + 9 = 40 bytes, then the three records: 243 bytes. The capacity of
  // 5 survives the conversion.
  EXPECT_EQ(now.size(), 20u + 5 * 40 + 12 + 6 + 5);
  EXPECT_FALSE(std::filesystem::exists("tempfile"));
  db = db_open("old.adb", 100, 0);
  EXPECT_EQ(record(*db, "alpha"), "first record");
  EXPECT_EQ(record(*db, "gamma"), "third");
  db_close(db);
}

TEST_F(DbTest, HostileFilesGiveTheirMessageAndNoOutOfBoundsAccess) {
  DbHandle db = db_create("ok.adb", 4, 100, 0);
  put(*db, "one", "1111");
  put(*db, "two", "2222");
  db_close(db);
  const std::string good = read_file("ok.adb");
  auto patched = [&](std::size_t at, std::int32_t value) {
    std::string b = good;
    put_i32(reinterpret_cast<std::uint8_t*>(b.data()) + at, value);
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* fatal;  // "" when the file opens
    const char* logged;
  };
  // Bytes 8, 12 and 16 hold capacity, count and name size. Slots of 40 bytes start at 20, so 20 is
  // the offset of "one", 20 + 36 its length and 20 + 40 the offset of "two".
  const Case cases[] = {
      {"empty file", "", "File f.adb is not a DB file.\n", ""},
      {"wrong magic", patched(0, 667), "File f.adb is not a DB file.\n", ""},
      {"capacity beyond the file", patched(8, 0x7FFFFFF), "Error reading index of DB file f.adb.", ""},
      {"negative capacity", patched(8, -3), "Error reading index of DB file f.adb.", ""},
      {"count above capacity", patched(12, 5), "Error reading index of DB file f.adb.", ""},
      {"absurd name size", patched(16, 100000), "Error reading index of DB file f.adb.", ""},
      {"largest name size", patched(16, 0x7FFFFFFF), "Error reading index of DB file f.adb.", ""},
      {"record past the end", patched(20 + 36, 5000), "", "lies outside DB file f.adb"},
      {"negative offset", patched(20, -8), "", "lies outside DB file f.adb"},
      {"duplicate offsets", patched(20 + 40, 0), "", "Database error: two items with the same offset (0)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fatal error in the case before has detached the log stream, and without this the messages
    // of this case would be missed.
    reattach_log();
    clear_log();
    write_file("f.adb", c.bytes);
    DbHandle f;
    std::string fatal = fatal_text([&] { f = db_open("f.adb", 100, -1); });
    EXPECT_EQ(fatal, c.fatal);
    // After a fatal error there is no handle to go on with.
    if (*c.fatal) continue;
    ASSERT_TRUE(f);
    EXPECT_TRUE(logged(c.logged)) << log_text();
    std::vector<std::uint8_t> bytes;
    // The results are not compared, since a damaged slot may give anything. The reads only have to
    // stay within the file and the buffer.
    for (const char* n : {"one", "two"}) db_read_record(*f, n, bytes);
    EXPECT_GE(put(*f, "three", "3333"), 0);
    db_close_discard(f);
  }
}

TEST_F(DbTest, ScramblingTwiceRestoresTheBytes) {
  // The length is a constant of its own, so it has to be kept in step with the key text.
  EXPECT_EQ(std::strlen(kScrambleKey), static_cast<std::size_t>(kScrambleKeyLength));
  std::string text = "A text longer than the key, so that the key is used more than once over it.";
  std::string once = text;
  scramble_bytes(once.data(), once.data(), once.size());
  EXPECT_NE(once, text);
  std::string twice(once.size(), '\0');
  scramble_bytes(twice.data(), once.data(), once.size());
  EXPECT_EQ(twice, text);
  // The key restarts at every call: scrambling in two pieces differs from one pass.
  std::string pieces = text;
  scramble_bytes(pieces.data(), pieces.data(), 10);
  scramble_bytes(pieces.data() + 10, pieces.data() + 10, pieces.size() - 10);
  // The first ten bytes agree, but the second call begins with the start of the key again. A
  // record has to be unscrambled in the same pieces in which it was scrambled.
  EXPECT_NE(pieces, once);
}

TEST_F(DbTest, ReadOnlyDatabaseIsReadButNeverWritten) {
  DbHandle db = db_create("ro.adb", 100, 100, 0);
  put(*db, "r", "read me");
  db_close(db);
  const std::string before = read_file("ro.adb");
  std::filesystem::permissions("ro.adb", std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
  // Root may write any file, so the check runs in a child that gives up root first.
  std::filesystem::permissions(dir_, std::filesystem::perms::all);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Each step has its own exit code, from 10 to 14, so the code that the parent prints tells
    // which one failed.
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(10);
    DbHandle ro = db_open("ro.adb", 100, -1);
    if (!ro || !ro->read_only) ::_exit(11);
    if (record(*ro, "r") != "read me") ::_exit(12);
    // On a read-only database a write gives -1 and a delete gives 0, the same as for an absent
    // record.
    if (put(*ro, "w", "no") != -1 || db_delete(*ro, "r") != 0) ::_exit(13);
    if (!logged("DB file ro.adb is read-only.\n")) ::_exit(14);
    db_close(ro);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Neither the refused calls nor the close, which normally stores the index, may change a byte.
  EXPECT_EQ(read_file("ro.adb"), before);
}

}  // namespace
}  // namespace vexa::storage::test
