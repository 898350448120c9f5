// Opens arbitrary bytes as a database, then reads, writes, deletes and closes, and opens the
// result again: every path must keep its accesses inside the file and the index.
#include <cstdint>
#include <vector>

#include "fuzz_files.h"
#include "storage/db_file.h"

using namespace vexa::storage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::Scratch scratch;  // harness state, one folder per fuzzing process
  std::string path = scratch.write("f.adb", data, size);
  int cache = size > 0 && (data[0] & 1) ? -1 : 64;
  try {
    DbHandle db = db_open(path.c_str(), 3, cache);
    if (!db) return 0;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < db->count && i < 64; ++i) names.emplace_back(db->index[i].name);
    for (const auto& n : names) db_read_record(*db, n.c_str(), bytes);
    db_write(*db, "fuzz_new", "0123456789", 10);
    if (!names.empty()) {
      db_write(*db, names[0].c_str(), "x", 1);
      db_delete(*db, names.back().c_str());
    }
    for (int i = 0; i < 4; ++i) db_write(*db, ("grow" + std::to_string(i)).c_str(), "abcdef", 6);
    db_close(db);
    db = db_open(path.c_str(), 3, 0);
    if (db) {
      db_read_record(*db, "fuzz_new", bytes);
      db_close_discard(db);
    }
  } catch (const vexa::core::FatalExit&) {
  }
  return 0;
}
