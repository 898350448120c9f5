// Database files: create, open (checking every count, offset and length read from the file),
// close, the stream discipline and cache of record transfers, and the record operations.
#include "storage/db_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/log.h"
#include "storage/db_internal.h"
#include "storage/le_bytes.h"

namespace vexa::storage {

namespace {

// Leaves the stream at the end of the file, so db_open rewinds before it reads the header. A
// failed seek or ftell gives -1, which db_open refuses along with files shorter than a header.
std::int64_t file_size_of(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(f);
  return size;
}

// Reads a slot of any layout: offset at 0, name from 4, length right behind the name field. With
// name_size 31 the length sits at 36, with name_size 12 at 17. The slot is cleared first and at
// most 31 characters are copied, so the name always ends in a zero.
void decode_slot(const std::uint8_t* p, int name_size, DbSlot& slot) {
  slot = DbSlot{};
  slot.offset = get_i32(p);
  int n = 0;
  while (n < name_size + 1 && n < kNameLength && p[4 + n] != 0) ++n;
  std::memcpy(slot.name, p + 4, static_cast<std::size_t>(n));
  slot.length = get_i32(p + 4 + name_size + 1);
}

// Writes the current layout only. The whole name field is copied, so whatever stands behind the
// terminator reaches the file too; slots are therefore cleared before a name is put in them.
void encode_slot(const DbSlot& slot, std::uint8_t* p) {
  put_i32(p, slot.offset);
  std::memcpy(p + 4, slot.name, kNameSize);
  put_i32(p + 36, slot.length);
}

// True means the caller must give up; the refusal has then already been logged.
bool read_only_refused(const DbFile& db) {
  if (!db.read_only) return false;
  core::log_printf(1, "DB file %s is read-only.\n", db.path.c_str());
  return true;
}

// Moves the stream to `offset` for a transfer of kind `op` unless it already stands there.
bool position_for(DbFile& db, std::int32_t offset, char op) {
  // The position alone is not enough: on a stream opened for update, C demands a seek between
  // reading and writing. Consecutive transfers of one kind skip the seek.
  if (db.position == offset && db.last_op == op) return true;
  if (std::fseek(db.file, static_cast<long>(db.data_start) + offset, SEEK_SET) != 0) {
    // -1 matches no valid offset, so the next transfer has to seek again.
    db.position = -1;
    return false;
  }
  db.position = offset;
  db.last_op = 2;
  return true;
}

// Moves exactly `length` bytes between the buffer and the file, past the cache. The buffer is not
// const because reads fill it; for writes it is only read.
bool file_transfer(DbFile& db, std::int32_t offset, void* buffer, std::int32_t length, bool write) {
  char op = write ? 1 : 0;
  if (!position_for(db, offset, op)) return false;
  std::size_t n = static_cast<std::size_t>(length);
  std::size_t done = write ? std::fwrite(buffer, 1, n, db.file) : std::fread(buffer, 1, n, db.file);
  // After a short transfer the stream may stand anywhere, so the position is forgotten. Clearing
  // the error and end-of-file marks after a read keeps one failed read from spoiling later ones.
  if (done != n) {
    db.position = -1;
    db.last_op = 2;
    if (!write) std::clearerr(db.file);
    return false;
  }
  db.position = offset + length;
  db.last_op = op;
  return true;
}

// The part of [offset, offset + length) that the cache holds: [offset, split).
std::int32_t cache_split(const DbFile& db, std::int32_t offset, std::int32_t length) {
  // Summed in 64 bits so that the end cannot overflow. With a cache over 0..999, a request for 300
  // bytes at 900 splits at 1000: 100 bytes come from the cache and 200 from the file. A result
  // equal to `offset` means that nothing is cached.
  std::int64_t cache_end = static_cast<std::int64_t>(db.cache_offset) + db.cache_size;
  if (db.cache_size <= 0 || offset < db.cache_offset || offset >= cache_end) return offset;
  return static_cast<std::int32_t>(std::min<std::int64_t>(cache_end, static_cast<std::int64_t>(offset) + length));
}

// The sum is taken in 64 bits; once it is known to fit, callers may compute offset + length in 32
// bits.
bool range_ok(std::int32_t offset, std::int32_t length) {
  return offset >= 0 && length >= 0 && static_cast<std::int64_t>(offset) + length <= INT32_MAX;
}

// Starts from an empty, unmodified cache at data offset 0. The cache may be larger than the data;
// the surplus stays zero and takes in records that are later placed there.
void load_cache(DbFile& db, std::int64_t cache_size) {
  db.cache.clear();
  db.cache_size = 0;
  db.cache_offset = 0;
  db.cache_dirty = 0;
  if (cache_size <= 0) return;
  try {
    db.cache.assign(static_cast<std::size_t>(cache_size), 0);
  } catch (const std::bad_alloc&) {
    // cache_size is still 0 here, so cache_split sends every transfer to the file and the database
    // works without a cache.
    core::log_printf(2, "Cannot allocate cache for DB %s. Using empty cache.\n", db.path.c_str());
    return;
  }
  db.cache_size = static_cast<std::int32_t>(cache_size);
  std::int32_t fill = std::min(db.cache_size, db.data_size - db.cache_offset);
  // Only bytes that exist in the data area are read, and none for a database without records.
  // file_transfer is called directly because db_read_at would copy the cache onto itself.
  if (db.count > 0 && fill > 0 && !file_transfer(db, db.cache_offset, db.cache.data(), fill, false))
    core::fatal_error("Error reading cache of DB file %s.", db.path.c_str());
}

// Brings the file up to date with the index and the cache, each only when its dirty flag is set.
// Uncached writes went to the file when they were made and need nothing here.
void write_back(DbFile& db) {
  if (db.read_only) return;
  if (db.index_dirty) {
    if (!write_header_and_index(db, db.file, db.capacity, 0))
      core::fatal_error("Error writing index of DB file %s.", db.path.c_str());
    // write_header_and_index moves the stream without updating the position, so the cache write
    // below must seek afresh.
    db.position = -1;
    db.index_dirty = 0;
  }
  if (db.cache_dirty) {
    // The unused tail of a cache that is larger than the data is not written, which keeps the file
    // from growing by it.
    std::int32_t fill = std::min(db.cache_size, db.data_size - db.cache_offset);
    if (fill > 0 && !file_transfer(db, db.cache_offset, db.cache.data(), fill, true))
      core::fatal_error("Error writing cache of DB file %s.", db.path.c_str());
    db.cache_dirty = 0;
  }
}

void close_db(DbHandle& db, bool discard) {
  if (!db) core::fatal_error("Attempt to close NULL DB file.\n");
  core::log_printf(4, "Closing DB file %s.\n", db->path.c_str());
  // Clearing the flags turns write_back into a no-op. It does not undo writes that already went
  // past the cache into the file.
  if (discard) {
    db->index_dirty = 0;
    db->cache_dirty = 0;
  }
  write_back(*db);
  if (db->file) {
    std::fflush(db->file);
    std::fclose(db->file);
    // Cleared so that the destructor, run by the reset below, does not close the stream a second
    // time.
    db->file = nullptr;
  }
  db.reset();
}

}  // namespace

DbFile::~DbFile() {
  if (file) std::fclose(file);
}

// Writes the header and slots + extra index slots; the extra ones are zero. The stream ends up
// right behind the index, 4020 bytes into the file for 100 slots. The database is const here, so a
// caller that goes on using this stream must set its position to -1.
bool write_header_and_index(const DbFile& db, std::FILE* f, std::int32_t slots, std::int32_t extra) {
  std::uint8_t head[kDbHeaderSize];
  put_i32(head, kDbMagic);
  put_i32(head + 4, db.plain);
  put_i32(head + 8, slots + extra);
  put_i32(head + 12, static_cast<std::int32_t>(db.count));
  put_i32(head + 16, kDbNameSize);
  if (std::fseek(f, 0, SEEK_SET) != 0 || std::fwrite(head, 1, sizeof head, f) != sizeof head) return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(slots + extra) * kDbSlotSize, 0);
  for (std::int32_t i = 0; i < slots && i < static_cast<std::int32_t>(db.index.size()); ++i)
    encode_slot(db.index[static_cast<std::size_t>(i)], bytes.data() + static_cast<std::size_t>(i) * kDbSlotSize);
  // With no slots at all there is nothing to write, and the header alone counts as success.
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

DbHandle db_create(const char* path, int capacity, int growth, int cache_size, bool fatal_on_failure) {
  auto db = std::make_unique<DbFile>();
  db->path = path ? path : "";
  // The upper limit keeps data_start, 20 + 40 * capacity, within 32 bits.
  db->capacity = std::clamp(capacity, 0, (INT32_MAX - kDbHeaderSize) / kDbSlotSize);
  db->growth = std::max(growth, 1);
  try {
    // The index holds all its slots from the start; `count` tells how many are in use. Adding a
    // record thus needs no allocation until the index is full.
    db->index.assign(static_cast<std::size_t>(db->capacity), DbSlot{});
  } catch (const std::bad_alloc&) {
    core::fatal_error("Out of memory creating index area for DB %s.\n", db->path.c_str());
  }
  try {
    db->free_runs.reserve(static_cast<std::size_t>(db->capacity));
  } catch (const std::bad_alloc&) {
    core::fatal_error("Out of memory creating free index area for DB %s.\n", db->path.c_str());
  }
  db->data_start = kDbHeaderSize + db->capacity * kDbSlotSize;
  db->index_dirty = 1;
  // This mode empties an existing file at once, so its former content is lost even if a later step
  // fails.
  db->file = std::fopen(db->path.c_str(), "wb+");
  if (!db->file) {
    if (fatal_on_failure) core::fatal_error("Cannot create DB file %s.\n", db->path.c_str());
    core::log_printf(1, "Cannot create DB file %s.\n", db->path.c_str());
    return nullptr;
  }
  core::log_printf(4, "Creating DB file %s.\n", db->path.c_str());
  if (cache_size > 0) {
    try {
      db->cache.assign(static_cast<std::size_t>(cache_size), 0);
      // Set only after the allocation has succeeded; on failure the size stays 0 and transfers go
      // straight to the file. A new database has no data to load into the cache.
      db->cache_size = cache_size;
    } catch (const std::bad_alloc&) {
      core::log_printf(2, "Cannot allocate cache for DB %s. Using empty cache.\n", db->path.c_str());
    }
  }
  // Written and flushed right away, so the file is a valid empty database from here on and a full
  // disk shows up now. The destructor is not needed for the stream on failure, as it is closed
  // here.
  if (!write_header_and_index(*db, db->file, db->capacity, 0) || std::fflush(db->file) != 0) {
    std::fclose(db->file);
    db->file = nullptr;
    if (fatal_on_failure) core::fatal_error("Cannot create DB file %s.\n", db->path.c_str());
    core::log_printf(1, "Cannot create DB file %s.\n", db->path.c_str());
    return nullptr;
  }
  db->position = -1;
  return db;
}

// Reads and checks the header, then the used slots, converts an older layout, and last loads the
// cache and rebuilds the free list. A file that cannot be opened gives none, but a damaged header
// or index is fatal.
DbHandle db_open(const char* path, int growth, int cache_size) {
  auto db = std::make_unique<DbFile>();
  db->path = path ? path : "";
  db->growth = std::max(growth, 1);
  db->file = std::fopen(db->path.c_str(), "rb+");
  if (!db->file) {  // a database on read-only media is still read
    db->file = std::fopen(db->path.c_str(), "rb");
    // The first attempt also fails for a missing file, so the flag is set only when the second one
    // succeeds.
    db->read_only = db->file != nullptr;
  }
  if (!db->file) {
    core::log_printf(2, "Cannot open DB file %s.\n", db->path.c_str());
    return nullptr;
  }
  core::log_printf(4, "Opening DB file %s.\n", db->path.c_str());
  std::int64_t file_size = file_size_of(db->file);
  std::uint8_t head[kDbHeaderSize];
  std::rewind(db->file);
  if (file_size < kDbHeaderSize || std::fread(head, 1, sizeof head, db->file) != sizeof head ||
      get_i32(head) != kDbMagic) {
    core::fatal_error("File %s is not a DB file.\n", db->path.c_str());
  }
  std::int32_t plain = get_i32(head + 4);
  std::int32_t capacity = get_i32(head + 8);
  std::int32_t count = get_i32(head + 12);
  std::int32_t name_size = get_i32(head + 16);
  // The name size decides the slot size, while an odd plain flag alone marks a file as older even
  // when its slots have the current size.
  bool older = name_size != kDbNameSize || (plain != 0 && plain != 1);
  // Offset (4), name with its terminator (name_size + 1) and length (4): 40 bytes for a name size
  // of 31, 21 for 12.
  std::int64_t slot_size = static_cast<std::int64_t>(name_size) + 9;
  // These checks come before any allocation or index read, so a wild count cannot ask for huge
  // memory. The product is 64-bit and cannot overflow, and the last test ensures that the whole
  // index lies within the file.
  if (name_size < 0 || name_size > kDbMaxOldNameSize || capacity < 0 || count < 0 || count > capacity ||
      kDbHeaderSize + capacity * slot_size > file_size) {
    core::fatal_error("Error reading index of DB file %s.", db->path.c_str());
  }
  // Older layouts: the same fields with a name of name_size + 1 bytes; any plain flag but 0 means plain.
  db->plain = older ? (plain == 0 ? 0 : 1) : plain;
  db->capacity = capacity;
  // Counted up below as slots are accepted, so entries that are left out leave no gaps in the
  // index.
  db->count = 0;
  db->data_start = static_cast<std::int32_t>(kDbHeaderSize + static_cast<std::int64_t>(capacity) * slot_size);
  db->data_size = static_cast<std::int32_t>(std::min<std::int64_t>(file_size - db->data_start, INT32_MAX));
  try {
    db->index.assign(static_cast<std::size_t>(capacity), DbSlot{});
    db->free_runs.reserve(static_cast<std::size_t>(capacity));
  } catch (const std::bad_alloc&) {
    core::fatal_error("Out of memory creating index area for DB %s.\n", db->path.c_str());
  }
  if (count > 0) {
    // The stream still stands right behind the header. Only the used slots are read; the spare
    // ones stay cleared.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * static_cast<std::size_t>(slot_size));
    if (std::fread(bytes.data(), 1, bytes.size(), db->file) != bytes.size()) {
        core::fatal_error("Error reading index of DB file %s.", db->path.c_str());
    }
    bool unsorted = false;
    for (std::int32_t i = 0; i < count; ++i) {
      DbSlot slot;
      decode_slot(bytes.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(slot_size), name_size, slot);
      // Both signs are checked before the 64-bit sum, so an accepted record lies wholly inside the
      // data area. A bad entry costs only itself, not the whole database.
      if (slot.offset < 0 || slot.length < 0 || static_cast<std::int64_t>(slot.offset) + slot.length > db->data_size) {
        core::log_printf(1, "Database error: entry '%s' lies outside DB file %s; it is left out.\n", slot.name,
                         db->path.c_str());
        continue;
      }
      // Compares with the last accepted slot, not the last one read. Equal names do not count as
      // unsorted.
      if (db->count > 0 && name_compare(db->index[db->count - 1].name, slot.name) > 0) unsorted = true;
      db->index[db->count++] = slot;
    }
    if (unsorted) {  // lookups are binary searches: keep them finding every record
      std::stable_sort(db->index.begin(), db->index.begin() + db->count,
                       [](const DbSlot& a, const DbSlot& b) { return name_compare(a.name, b.name) < 0; });
    }
  }
  // The header and index were read directly, so the tracked position is unknown.
  db->position = -1;
  db->last_op = 2;
  if (older) {
    // An unconverted file stays readable because data_start was computed from its own slot size
    // and the index is already decoded in memory.
    if (db->read_only) {
      core::log_printf(1, "Old DB file %s is read-only; it is used as it is.\n", db->path.c_str());
    } else {
      core::log_printf(4, "Updating old DB file %s.\n", db->path.c_str());
      // The capacity stays the same; the old data start tells where the data area begins in the
      // file being replaced.
      if (!rewrite_database(*db, db->capacity, db->data_start)) {
            core::fatal_error("Cannot update old DB file %s.\n", db->path.c_str());
      }
    }
  }
  // The file size exceeds the data size by the header and index, so -1 caches all data with some
  // room to spare. A 10000-byte file with 100 slots has 5980 data bytes and leaves 4020 bytes for
  // records added later.
  std::int64_t cache = cache_size == -1 ? file_size : cache_size;
  load_cache(*db, std::min<std::int64_t>(cache, INT32_MAX));
  rebuild_free_list(*db);
  return db;
}

void db_close(DbHandle& db) { close_db(db, false); }
void db_close_discard(DbHandle& db) { close_db(db, true); }

// Binary search that also yields the insertion point when the name is absent. Searching "d" among
// "a", "c", "e" gives slot 2, not found, and add_record inserts there. It depends on the index
// being sorted by name_compare. Names that differ only after 31 characters find the same record,
// and null searches for the empty name.
DbFind db_find(const DbFile& db, const char* name) {
  char cut[kNameSize];  // stored names hold at most 31 characters: compare with as many
  const char* key = name ? name : "";
  if (strnlen(key, kNameSize) > static_cast<std::size_t>(kNameLength)) {
    copy_name(cut, key);
    key = cut;
  }
  int lo = 0, hi = static_cast<int>(db.count);
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    int c = name_compare(db.index[static_cast<std::size_t>(mid)].name, key);
    if (c == 0) return DbFind{mid, true};
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return DbFind{lo, false};
}

// The pointer leads into the index: adding or deleting a record may shift another record into that
// slot or move the index, so it should not be kept across such calls.
const DbSlot* db_slot(const DbFile& db, const char* name) {
  DbFind f = db_find(db, name);
  return f.found ? &db.index[static_cast<std::size_t>(f.slot)] : nullptr;
}

// All or nothing: returns `length`, or 0 for a bad range, a null buffer or a failed read.
// Zero-length requests also return 0. The start comes from the cache and the rest from the file.
std::int32_t db_read_at(DbFile& db, std::int32_t offset, void* buffer, std::int32_t length) {
  if (!range_ok(offset, length) || length == 0 || !buffer) return 0;
  if (static_cast<std::int64_t>(offset) + length > db.data_size) return 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::int32_t split = cache_split(db, offset, length);
  if (split > offset) std::memcpy(out, db.cache.data() + (offset - db.cache_offset), static_cast<std::size_t>(split - offset));
  if (split < offset + length && !file_transfer(db, split, out + (split - offset), offset + length - split, false))
    return 0;
  return length;
}

// Unlike a read, a write may pass the end of the data, which then moves data_size up. The cached
// part is only marked dirty and reaches the file in write_back; the part behind the cache is
// written at once.
std::int32_t db_write_at(DbFile& db, std::int32_t offset, const void* buffer, std::int32_t length) {
  if (!range_ok(offset, length) || !buffer || read_only_refused(db)) return 0;
  if (length == 0) return 0;
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  std::int32_t split = cache_split(db, offset, length);
  if (split > offset) {
    std::memcpy(db.cache.data() + (offset - db.cache_offset), in, static_cast<std::size_t>(split - offset));
    db.cache_dirty = 1;
  }
  if (split < offset + length &&
      !file_transfer(db, split, const_cast<std::uint8_t*>(in + (split - offset)), offset + length - split, true))
    return 0;
  db.data_size = std::max(db.data_size, offset + length);
  return length;
}

// Clears a range in the cache and in the file behind it. Records are cleared with it before their
// space is released, so freed space can be reused without clearing.
void db_zero_at(DbFile& db, std::int32_t offset, std::int32_t length) {
  if (!range_ok(offset, length) || length == 0 || db.read_only) return;
  std::int32_t split = cache_split(db, offset, length);
  if (split > offset) {
    std::memset(db.cache.data() + (offset - db.cache_offset), 0, static_cast<std::size_t>(split - offset));
    db.cache_dirty = 1;
  }
  std::uint8_t zeros[kDbZeroPiece] = {};
  // The file part goes in pieces of at most 100 bytes: 250 bytes are written as 100, 100 and 50.
  for (std::int32_t at = split; at < offset + length;) {
    std::int32_t n = std::min<std::int32_t>(kDbZeroPiece, offset + length - at);
    if (!file_transfer(db, at, zeros, n, true)) return;
    at += n;
  }
  db.data_size = std::max(db.data_size, offset + length);
}

// The result is the data offset, not a byte count: 0 is a success, and -1 means absent or
// unreadable. Asking for 100 bytes of a 40-byte record fills 40 and does not say so; db_slot gives
// the length.
std::int32_t db_read(DbFile& db, const char* name, void* buffer, std::int32_t length) {
  DbFind f = db_find(db, name);
  if (!f.found) return -1;
  const DbSlot& slot = db.index[static_cast<std::size_t>(f.slot)];
  // Never past the record's own end: the bytes behind it belong to another record.
  std::int32_t n = length < 0 ? slot.length : std::min(length, slot.length);
  if (n > 0 && db_read_at(db, slot.offset, buffer, n) != n) return -1;
  return slot.offset;
}

// An absent record leaves `out` empty with false, while an empty record leaves it empty with true.
bool db_read_record(DbFile& db, const char* name, std::vector<std::uint8_t>& out) {
  out.clear();
  const DbSlot* slot = db_slot(db, name);
  if (!slot) return false;
  out.resize(static_cast<std::size_t>(slot->length));
  return slot->length == 0 || db_read_at(db, slot->offset, out.data(), slot->length) == slot->length;
}

namespace {

bool grow_index(DbFile& db) {
  core::log_printf(4, "Appending DB file %s.\n", db.path.c_str());
  if (read_only_refused(db)) return false;
  // The same limit as in db_create, checked in 64 bits, so that the data start of the larger index
  // still fits in 32 bits.
  if (static_cast<std::int64_t>(db.capacity) + db.growth > (INT32_MAX - kDbHeaderSize) / kDbSlotSize) return false;
  return rewrite_database(db, db.capacity + db.growth, db.data_start);
}

// Makes a slot and finds space for a new record; returns the slot, or -1 for an empty name, a
// negative length, a name already present or a full index that cannot grow.
int add_record(DbFile& db, const char* name, std::int32_t length, bool zero_fill) {
  if (!name || !*name || length < 0 || read_only_refused(db)) return -1;
  if (db.count == static_cast<std::uint32_t>(db.capacity) && !grow_index(db)) return -1;
  DbFind f = db_find(db, name);
  if (f.found) return -1;
  bool appended = false;
  std::int32_t offset = allocate_space(db, length, appended);
  // Reused space was cleared when it was released, so only space appended at the end needs
  // zeroing, and only when the caller will not fill it at once.
  if (appended && zero_fill) db_zero_at(db, offset, length);
  auto at = db.index.begin() + f.slot;
  // Opens a gap at the insertion point, going from the back so that no slot is overwritten before
  // it has moved. With 3 records and insertion at 1, slots 1 and 2 move to 2 and 3. The growth
  // above guarantees a spare slot.
  std::move_backward(at, db.index.begin() + db.count, db.index.begin() + db.count + 1);
  DbSlot& slot = db.index[static_cast<std::size_t>(f.slot)];
  slot = DbSlot{};
  copy_name(slot.name, name);
  slot.offset = offset;
  slot.length = length;
  db.index_dirty = 1;
  db.count += 1;
  return f.slot;
}

// Gives a record a new length, or adds it when absent. A shorter record keeps its place and its
// first bytes; a longer one gets new space and its old bytes are not carried over. An equal length
// changes nothing.
int resize_record(DbFile& db, const char* name, std::int32_t length, bool zero_fill) {
  if (length < 0 || read_only_refused(db)) return -1;
  DbFind f = db_find(db, name);
  if (!f.found) return add_record(db, name, length, zero_fill);
  DbSlot& slot = db.index[static_cast<std::size_t>(f.slot)];
  std::int32_t old = slot.length;
  if (length > old) {
    // Cleared before it is released, as add_record counts on freed space being zero. Releasing
    // before allocating lets the new space overlap the old.
    db_zero_at(db, slot.offset, old);
    db_release(db, slot.offset, old);
    bool appended = false;
    slot.offset = allocate_space(db, length, appended);
    if (appended && zero_fill) db_zero_at(db, slot.offset, length);
    db.index_dirty = 1;
  } else if (length < old) {
    // Only the tail is given back: going from 80 to 50 bytes frees 30 bytes at offset + 50.
    db_zero_at(db, slot.offset + length, old - length);
    db_release(db, slot.offset + length, old - length);
    db.index_dirty = 1;
  }
  slot.length = length;
  return f.slot;
}

// Writes a record's bytes into the slot just made for it; its offset, or -1.
std::int32_t write_slot(DbFile& db, int slot, const void* buffer, std::int32_t length) {
  // Lets callers pass on the -1 of add_record or resize_record without checking it first.
  if (slot < 0) return -1;
  std::int32_t offset = db.index[static_cast<std::size_t>(slot)].offset;
  if (length > 0 && db_write_at(db, offset, buffer, length) != length) return -1;
  return offset;
}

}  // namespace

int db_add(DbFile& db, const char* name, std::int32_t length) { return add_record(db, name, length, true); }

// Skips zero-filling because the bytes follow at once. An existing record makes add_record fail,
// so it is never overwritten here.
std::int32_t db_write_new(DbFile& db, const char* name, const void* buffer, std::int32_t length) {
  return write_slot(db, add_record(db, name, length, false), buffer, length);
}

int db_resize(DbFile& db, const char* name, std::int32_t length) { return resize_record(db, name, length, true); }

// Replaces the whole record, creating it if needed; afterwards it is exactly `length` bytes long.
std::int32_t db_write(DbFile& db, const char* name, const void* buffer, std::int32_t length) {
  return write_slot(db, resize_record(db, name, length, false), buffer, length);
}

int db_delete(DbFile& db, const char* name) {
  DbFind f = db_find(db, name);
  if (!f.found || read_only_refused(db)) return 0;
  // A copy, because the move below overwrites this slot.
  DbSlot slot = db.index[static_cast<std::size_t>(f.slot)];
  db_zero_at(db, slot.offset, slot.length);
  db_release(db, slot.offset, slot.length);
  // Closes the gap and keeps the order: deleting slot 1 of 4 moves slots 2 and 3 down, then clears
  // slot 3 so that no stale entry is written to the file.
  std::move(db.index.begin() + f.slot + 1, db.index.begin() + db.count, db.index.begin() + f.slot);
  db.index[db.count - 1] = DbSlot{};
  db.count -= 1;
  db.index_dirty = 1;
  return 1;
}

// Keeps the folder of the database, so "game/data.adb" gives "game/tempfile" and a bare "data.adb"
// gives "tempfile". Staying in one folder lets a rename replace the file.
std::string db_temp_path(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(kDbTempName) : path.substr(0, slash + 1) + kDbTempName;
}

}  // namespace vexa::storage
