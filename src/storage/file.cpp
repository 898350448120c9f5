// The file layer: plain files first (case-insensitive on Linux, plain_path.cpp), then members of
// the group archives, which behave like read-only files of their own.
#include "storage/file.h"

#include <cstring>

#include "core/log.h"
#include "storage/archive.h"

namespace vexa::storage {

namespace {

// Gives plain files and archive members one set of calls on a FILE pointer. file_open records a
// member's start and length in archives.open, and the other calls look the pointer up there: when
// it is found, positions and lengths are turned into values relative to the member, otherwise the
// C library's own are used. A member's stream is a separate handle on the whole archive, so the
// table entry is what keeps reads inside the member. Streams from file_open must therefore be
// closed with file_close, which also drops the entry.
OpenMember* find_member(Archives& archives, std::FILE* file) {
  for (int i = 0; i < archives.open_count; ++i)
    if (archives.open[i].file == file) return &archives.open[i];
  return nullptr;
}

}  // namespace

std::FILE* file_open(Archives& archives, const char* name, const char* mode) {
  if (!name || !*name || !mode) return nullptr;
  if (std::FILE* plain = open_plain(archives.folders, name, mode)) return plain;
  // Checked after the plain lookup, so plain files take no place in the table and do not count
  // towards the limit.
  if (archives.open_count >= kMaxOpenMembers) core::fatal_error("too many internally opened files\n");
  const DirectoryItem* item = archives_find(archives, name);
  if (!item) {
    core::log_printf(2, "Error: %s not found in group file directories\n", name);
    return nullptr;
  }
  if (std::strcmp(mode, "rb") != 0) {
    core::log_printf(1, "trying to open grouped file with mode different from 'rb'\n");
    return nullptr;
  }
  const GroupEntry& entry = archives.raw[static_cast<std::size_t>(item->raw)];
  std::FILE* f = std::fopen(archives.paths[static_cast<std::size_t>(item->archive)].c_str(), "rb");
  if (!f) return nullptr;
  if (std::fseek(f, entry.offset, SEEK_SET) != 0) {
    std::fclose(f);
    return nullptr;
  }
  // The stream already stands on the member's first byte, so file_tell gives 0 right after
  // opening.
  archives.open[archives.open_count++] = OpenMember{f, entry.offset, entry.length};
  return f;
}

void file_close(Archives& archives, std::FILE* file) {
  if (!file) return;
  for (int i = 0; i < archives.open_count; ++i) {
    if (archives.open[i].file != file) continue;
    // Later entries move down one place, so the entries in use stay at 0 to open_count - 1, the
    // range find_member searches. The entry goes before fclose because the C library may hand out
    // the same FILE address again, and a leftover entry would make that file look like a member.
    for (int j = i + 1; j < archives.open_count; ++j) archives.open[j - 1] = archives.open[j];
    archives.open[--archives.open_count] = OpenMember{};
    break;
  }
  std::fclose(file);
}

int file_seek(Archives& archives, std::FILE* file, long offset, int origin) {
  if (!file) return -1;
  OpenMember* m = find_member(archives, file);
  if (!m) return std::fseek(file, offset, origin);
  // A member never moves before its own first byte (that would expose the previous member).
  long base = origin == SEEK_SET ? m->offset : origin == SEEK_END ? m->offset + m->length : std::ftell(file);
  if (origin != SEEK_SET && origin != SEEK_END && origin != SEEK_CUR) return -1;
  // Compared without adding first: for a member at 1000 of length 200, SEEK_END gives base 1200,
  // so -200 reaches the first byte and -201 is refused. Moving past the end is allowed; file_read
  // then returns 0.
  if (base < 0 || offset < m->offset - base) return -1;
  return std::fseek(file, base + offset, SEEK_SET);
}

long file_tell(Archives& archives, std::FILE* file) {
  if (!file) return -1;
  long pos = std::ftell(file);
  OpenMember* m = find_member(archives, file);
  return m && pos >= 0 ? pos - m->offset : pos;
}

long file_length(Archives& archives, std::FILE* file) {
  if (!file) return -1;
  if (OpenMember* m = find_member(archives, file)) return m->length;
  long here = std::ftell(file);
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  long length = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  return length;
}

bool file_eof(Archives& archives, std::FILE* file) {
  if (!file) return true;
  // A member counts as ended as soon as its position reaches the end, while feof on a plain file
  // turns true after a read has hit the end.
  if (OpenMember* m = find_member(archives, file)) return std::ftell(file) >= m->offset + m->length;
  return std::feof(file) != 0;
}

std::size_t file_read(Archives& archives, void* buffer, std::size_t size, std::size_t count, std::FILE* file) {
  if (!file || !buffer || size == 0 || count == 0) return 0;
  if (OpenMember* m = find_member(archives, file)) {
    long pos = std::ftell(file);
    long left = m->offset + m->length - pos;
    if (pos < m->offset || left <= 0) return 0;
    // Cut to whole elements: with 10 bytes left and size 4, a count of 5 becomes 2, and the last 2
    // bytes stay unread.
    std::size_t whole = static_cast<std::size_t>(left) / size;
    if (count > whole) count = whole;
    if (count == 0) return 0;
  }
  return std::fread(buffer, size, count, file);
}

bool file_read_all(Archives& archives, const char* name, std::vector<std::uint8_t>& out) {
  out.clear();
  std::FILE* f = file_open(archives, name, "rb");
  if (!f) return false;
  long length = file_length(archives, f);
  out.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  std::size_t got = out.empty() ? 0 : file_read(archives, out.data(), 1, out.size(), f);
  file_close(archives, f);
  // Shortened to what was really read. An empty file still counts as success, with out empty.
  out.resize(got);
  return true;
}

}  // namespace vexa::storage
