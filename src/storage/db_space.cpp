// Free space of a database: the sorted list of free runs, first-fit allocation and its
// rebuilding from the index at open. Records of length 0 occupy no space and never take part.
#include <algorithm>

#include "core/log.h"
#include "storage/db_internal.h"

namespace vexa::storage {

// Hands out and takes back byte ranges of the data area, where data_size is the end and free_runs
// holds the gaps before it, sorted by offset. allocate_space takes the first gap that is long
// enough and otherwise grows data_size; db_release shrinks data_size or adds to the gaps. When two
// ranges clash, free_valid becomes 0, and gaps are then neither used nor recorded until
// rebuild_free_list derives them again from the index.
std::int32_t allocate_space(DbFile& db, std::int32_t length, bool& appended) {
  appended = true;
  if (length <= 0) return db.data_size;
  if (db.free_valid) {
    for (std::size_t i = 0; i < db.free_runs.size(); ++i) {
      FreeRun& run = db.free_runs[i];
      if (run.length < length) continue;
      std::int32_t offset = run.offset;
      if (run.length == length) {
        db.free_runs.erase(db.free_runs.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        // The request is cut from the front, which keeps the list sorted: a run at 100 of length
        // 50, asked for 20, returns 100 and becomes a run at 120 of length 30.
        run.offset += length;
        run.length -= length;
      }
      appended = false;
      return offset;
    }
  }
  // Appended: the space is taken at once, so two records added before either is written
  // never share it.
  std::int32_t offset = db.data_size;
  db.data_size += length;
  return offset;
}

std::int32_t db_allocate(DbFile& db, std::int32_t length) {
  bool appended = false;
  return allocate_space(db, length, appended);
}

void db_release(DbFile& db, std::int32_t offset, std::int32_t length) {
  if (length <= 0 || offset < 0) return;
  // A range at the end of the data area shortens the area instead of becoming a gap: with
  // data_size 500, releasing 50 bytes at 450 sets it to 450. The sum is taken in 64 bits so that
  // it cannot overflow.
  if (static_cast<std::int64_t>(offset) + length == db.data_size) {
    db.data_size = offset;
    return;
  }
  if (!db.free_valid || db.free_runs.size() >= static_cast<std::size_t>(db.capacity)) return;
  // Finds the first run at or after the offset. As the list is sorted, checking that run and the
  // one before it is enough to detect a clash.
  auto it = std::lower_bound(db.free_runs.begin(), db.free_runs.end(), offset,
                             [](const FreeRun& r, std::int32_t o) { return r.offset < o; });
  if (it != db.free_runs.end() && it->offset == offset) {
    core::log_printf(1, "Database error: two items with the same offset (%i)\n", offset);
    db.free_valid = 0;
    return;
  }
  bool overlaps_next = it != db.free_runs.end() && static_cast<std::int64_t>(offset) + length > it->offset;
  bool overlaps_prev = it != db.free_runs.begin() &&
                       static_cast<std::int64_t>((it - 1)->offset) + (it - 1)->length > offset;
  if (overlaps_next || overlaps_prev) {  // the range is already free in part: the list is wrong
    core::log_printf(1, "Database error: freed range at offset (%i) overlaps free space\n", offset);
    db.free_valid = 0;
    return;
  }
  if (it != db.free_runs.end() && offset + length == it->offset) {
    it->offset = offset;
    it->length += length;
  } else if (it != db.free_runs.begin() && (it - 1)->offset + (it - 1)->length == offset) {
    (it - 1)->length += length;
  } else {
    db.free_runs.insert(it, FreeRun{offset, length});
  }
}

void rebuild_free_list(DbFile& db) {
  db.free_runs.clear();
  db.free_valid = 1;
  std::vector<FreeRun> used;
  used.reserve(db.count);
  for (std::uint32_t i = 0; i < db.count; ++i)
    if (db.index[i].length > 0) used.push_back(FreeRun{db.index[i].offset, db.index[i].length});
  std::sort(used.begin(), used.end(), [](const FreeRun& a, const FreeRun& b) { return a.offset < b.offset; });
  std::int64_t end = 0;  // end of the used ranges so far
  for (std::size_t i = 0; i < used.size(); ++i) {
    if (i > 0 && used[i].offset == used[i - 1].offset) {
      core::log_printf(1, "Database error: two items with the same offset (%i)\n", used[i].offset);
      db.free_valid = 0;
      db.free_runs.clear();
      return;
    }
    if (used[i].offset < end) {
      core::log_printf(1, "Database error: overlapping items at offset (%i)\n", used[i].offset);
      db.free_valid = 0;
      db.free_runs.clear();
      return;
    }
    // The space between the used ranges so far and this one becomes a run: ranges 0 to 10 and 15
    // to 20 give one run at 10 of length 5.
    if (used[i].offset > end && db.free_runs.size() < static_cast<std::size_t>(db.capacity))
      db.free_runs.push_back(FreeRun{static_cast<std::int32_t>(end), static_cast<std::int32_t>(used[i].offset - end)});
    end = static_cast<std::int64_t>(used[i].offset) + used[i].length;
  }
}

}  // namespace vexa::storage
