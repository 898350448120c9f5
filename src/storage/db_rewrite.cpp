// Rewriting a database in the current layout (index growth, conversion of the older layout).
// The new file is written completely as "tempfile" beside the database, flushed to disk and
// renamed over the old one, so a crash at any moment leaves the old or the new file whole.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "core/log.h"
#include "storage/db_internal.h"

namespace vexa::storage {

namespace {

bool sync_stream(std::FILE* f) { return std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0; }

void sync_folder_of(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Copies the data area [0, data_size) to `out`: the cached part from memory, the rest from the
// old file. Bytes the old file does not reach yet (space taken but not written) are zeros.
bool copy_data_area(DbFile& db, std::FILE* out, std::int32_t old_data_start) {
  std::int32_t cached = db.cache_size > 0 && db.cache_offset == 0 ? std::min(db.cache_size, db.data_size) : 0;
  std::uint8_t piece[kDbCopyPiece];
  int pieces = 0;
  db.position = -1;
  db.last_op = 2;
  for (std::int32_t at = 0; at < db.data_size; ++pieces) {
    std::int32_t n = std::min<std::int32_t>(kDbCopyPiece, db.data_size - at);
    if (at < cached) {
      n = std::min(n, cached - at);
      std::memcpy(piece, db.cache.data() + at, static_cast<std::size_t>(n));
    } else {
      if (std::fseek(db.file, static_cast<long>(old_data_start) + at, SEEK_SET) != 0) return false;
      std::size_t got = std::fread(piece, 1, static_cast<std::size_t>(n), db.file);
      if (std::ferror(db.file)) return false;
      std::clearerr(db.file);
      std::memset(piece + got, 0, static_cast<std::size_t>(n) - got);
    }
    if (std::fwrite(piece, 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n)) return false;
    at += n;
    if (db.hooks.copied_piece) db.hooks.copied_piece(pieces);
  }
  return true;
}

}  // namespace

bool rewrite_database(DbFile& db, std::int32_t new_capacity, std::int32_t old_data_start) {
  try {
    db.index.resize(static_cast<std::size_t>(new_capacity), DbSlot{});
    db.free_runs.reserve(static_cast<std::size_t>(new_capacity));
  } catch (const std::bad_alloc&) {
    core::fatal_error("Out of memory creating index area for DB file %s.\n", db.path.c_str());
  }
  std::string temp = db_temp_path(db.path);
  std::FILE* out = std::fopen(temp.c_str(), "wb");
  if (!out) {
    core::log_printf(1, "Cannot create temporary file %s for DB file %s.\n", temp.c_str(), db.path.c_str());
    return false;
  }
  std::int32_t slots = std::min(db.capacity, new_capacity);
  bool ok = write_header_and_index(db, out, slots, new_capacity - slots) && copy_data_area(db, out, old_data_start) &&
            sync_stream(out);
  if (std::fclose(out) != 0) ok = false;
  if (!ok) {
    core::log_printf(1, "Error writing temporary file %s for DB file %s.\n", temp.c_str(), db.path.c_str());
    std::remove(temp.c_str());
    return false;
  }
  std::fflush(db.file);
  std::fclose(db.file);
  db.file = nullptr;
  if (std::rename(temp.c_str(), db.path.c_str()) != 0) {
    core::log_printf(1, "Cannot replace DB file %s by %s.\n", db.path.c_str(), temp.c_str());
    std::remove(temp.c_str());
    db.file = std::fopen(db.path.c_str(), "rb+");
    if (!db.file) core::fatal_error("Cannot open DB file %s.\n", db.path.c_str());
    return false;
  }
  sync_folder_of(db.path);
  db.file = std::fopen(db.path.c_str(), "rb+");
  if (!db.file) core::fatal_error("Cannot open DB file %s.\n", db.path.c_str());
  db.capacity = new_capacity;
  db.data_start = kDbHeaderSize + new_capacity * kDbSlotSize;
  db.position = -1;
  db.last_op = 2;
  db.cache_dirty = 0;  // the new file holds the cached bytes
  return true;
}

}  // namespace vexa::storage
