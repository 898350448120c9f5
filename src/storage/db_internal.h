// Internals shared by the database files (db_file.cpp, db_space.cpp, db_rewrite.cpp).
#pragma once

#include <cstdint>

#include "storage/db_file.h"

namespace vexa::storage {

// Writes the header and the first `slots` index slots of `db` to `f` at position 0, with
// `extra` zero slots after them; false on a short write.
bool write_header_and_index(const DbFile& db, std::FILE* f, std::int32_t slots, std::int32_t extra);
// Rebuilds the free list from the used ranges of the index.
void rebuild_free_list(DbFile& db);
// Rewrites the file through "tempfile" with `new_capacity` slots in the current layout, the
// data area taken from the cache and from the old file at `old_data_start`; replaces the old
// file by rename and reopens it. False (old file untouched) when the new file cannot be written.
bool rewrite_database(DbFile& db, std::int32_t new_capacity, std::int32_t old_data_start);
std::int32_t allocate_space(DbFile& db, std::int32_t length, bool& appended);

}  // namespace vexa::storage
