// Database files (.adb): a sorted index of named records over a data area, first-fit reuse of
// freed space, an optional memory cache of the data area, and index growth and conversion of
// the older layout, both of which replace the file atomically through "tempfile" beside it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storage/names.h"

namespace vexa::storage {

constexpr std::int32_t kDbMagic = 666;
constexpr int kDbHeaderSize = 20;
constexpr int kDbSlotSize = 40;
constexpr std::int32_t kDbNameSize = 31;  // the header's name size in the current layout
constexpr int kDbZeroPiece = 100;         // zero-filling the file goes in pieces of this size
constexpr int kDbCopyPiece = 1000;        // copying the data area while rewriting the file
// Older layouts are recognised by a header name size other than 31 or a plain flag other than
// 0 and 1. Their slots have name size + 9 bytes: offset (int32) at 0, the name in name size + 1
// bytes from 4 (cut to 31 characters), length (int32) after it; a plain flag other than 0
// reads as 1. Such a file is rewritten in the current layout when it is opened.
constexpr int kDbMaxOldNameSize = 255;    // largest name size an older layout may declare
constexpr const char* kDbTempName = "tempfile";

// One index slot, in the order of its 40 stored bytes.
struct DbSlot {
  std::int32_t offset;  // relative to the data start
  char name[kNameSize];
  std::int32_t length;
};
static_assert(sizeof(DbSlot) == kDbSlotSize);

struct FreeRun {
  std::int32_t offset;
  std::int32_t length;
};

// Observation points for tests: called after each piece of the data area is copied while the
// file is rewritten (a test may end the process there to check that nothing is lost).
struct DbHooks {
  std::function<void(int piece)> copied_piece;
};

// One open database, owned by whoever opened it.
struct DbFile {
  std::string path;
  std::int32_t plain = 1;         // 0: text-like records are stored scrambled
  std::uint32_t count = 0;        // used index slots
  std::int32_t data_start = kDbHeaderSize;
  std::int32_t free_valid = 1;    // 0 after an inconsistency: records are then appended
  std::int32_t data_size = 0;     // end of the used data
  std::FILE* file = nullptr;
  std::int32_t position = -1;     // data offset of the stream; -1 when unknown
  char last_op = 2;               // 0 read, 1 write, 2 none since the last seek
  std::vector<DbSlot> index;      // capacity slots; 0..count-1 in use and sorted
  std::vector<FreeRun> free_runs; // sorted by offset, at most capacity runs
  std::int32_t index_dirty = 0;
  std::int32_t capacity = 0;
  std::int32_t growth = 100;
  std::vector<std::uint8_t> cache;  // data area bytes [cache_offset, cache_offset + cache_size)
  std::int32_t cache_dirty = 0;
  std::int32_t cache_size = 0;
  std::int32_t cache_offset = 0;
  bool read_only = false;         // the file could only be opened for reading
  DbHooks hooks;

  DbFile() = default;
  DbFile(const DbFile&) = delete;
  DbFile& operator=(const DbFile&) = delete;
  ~DbFile();  // closes a file that was never passed to db_close, writing nothing back
};

using DbHandle = std::unique_ptr<DbFile>;

struct DbFind {
  int slot;
  bool found;
};

// Creates an empty database (replacing any file of that name). Failures are fatal unless
// `fatal_on_failure` is false, when they are logged and none is returned.
DbHandle db_create(const char* path, int capacity, int growth, int cache_size, bool fatal_on_failure = true);
// Opens a database; cache_size -1 caches the whole file. None (logged) when it cannot be opened.
DbHandle db_open(const char* path, int growth, int cache_size);
// Writes back the header, index and cache as needed, closes the file and frees the structure.
void db_close(DbHandle& db);
// Closes without writing back the index or cached data.
void db_close_discard(DbHandle& db);

DbFind db_find(const DbFile& db, const char* name);
const DbSlot* db_slot(const DbFile& db, const char* name);  // the record's slot, or none

// Reads at most `length` bytes of the record (-1: all of it); its data offset, or -1 when absent.
std::int32_t db_read(DbFile& db, const char* name, void* buffer, std::int32_t length);
// Reads a whole record into `out`; false when absent or unreadable.
bool db_read_record(DbFile& db, const char* name, std::vector<std::uint8_t>& out);
std::int32_t db_read_at(DbFile& db, std::int32_t offset, void* buffer, std::int32_t length);
std::int32_t db_write_at(DbFile& db, std::int32_t offset, const void* buffer, std::int32_t length);
void db_zero_at(DbFile& db, std::int32_t offset, std::int32_t length);

int db_add(DbFile& db, const char* name, std::int32_t length);  // slot, or -1
std::int32_t db_write_new(DbFile& db, const char* name, const void* buffer, std::int32_t length);
int db_resize(DbFile& db, const char* name, std::int32_t length);  // slot, or -1
std::int32_t db_write(DbFile& db, const char* name, const void* buffer, std::int32_t length);
int db_delete(DbFile& db, const char* name);

// The space allocator and its free list (exposed for the checks of the database's consistency).
std::int32_t db_allocate(DbFile& db, std::int32_t length);
void db_release(DbFile& db, std::int32_t offset, std::int32_t length);

// The folder part of a path ("" for a bare name), and "tempfile" in that folder.
std::string db_temp_path(const std::string& path);

}  // namespace vexa::storage
