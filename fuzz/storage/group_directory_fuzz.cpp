// Builds the archive directory from arbitrary bytes, in memory and through the file layer,
// and reads every member that the directory admits.
#include <cstdint>
#include <vector>

#include "fuzz_files.h"
#include "storage/archive.h"
#include "storage/file.h"

using namespace vexa::storage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::Scratch scratch;  // harness state, one folder per fuzzing process
  GroupHeader header;
  std::vector<GroupEntry> entries;
  if (parse_group_header(data, size, static_cast<std::int64_t>(size), header) == GroupError::none &&
      parse_group_directory(header, data + kGroupHeaderSize, size - kGroupHeaderSize, static_cast<std::int64_t>(size),
                            entries) == GroupError::none) {
    Archives archives;
    directory_add_archive(archives, entries, 0);
    directory_add_archive(archives, entries, 1);
    for (const GroupEntry& e : entries) archives_find(archives, e.name);
  }
  std::string path = scratch.write("f.grp", data, size);
  Archives archives;
  try {
    archives_init_paths(archives, {path});
    std::vector<std::uint8_t> bytes;
    std::uint8_t piece[7];
    for (std::size_t i = 0; i < archives.directory.size() && i < 32; ++i) {
      const char* name = archives.directory[i].name;
      if (!*name) continue;
      file_read_all(archives, (std::string(scratch.dir) + "/" + name).c_str(), bytes);  // a plain miss, then the member
      if (std::FILE* f = file_open(archives, name, "rb")) {
        file_seek(archives, f, -3, SEEK_END);
        while (file_read(archives, piece, 2, 3, f) > 0) {
        }
        file_eof(archives, f);
        file_close(archives, f);
      }
    }
  } catch (const vexa::core::FatalExit&) {
  }
  archives_close(archives);
  return 0;
}
