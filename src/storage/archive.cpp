// Group archive directories: parsing and checking the stored header and entries, building the
// combined sorted directory of all configured archives, and writing new archives.
#include "storage/archive.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/log.h"
#include "storage/le_bytes.h"
#include "storage/scramble.h"

namespace vexa::storage {

namespace {

// Reads, merges and writes group archives. load_archive takes an open file through
// parse_group_header and parse_group_directory, which refuse counts and members that reach past
// the file's end. read_group_file returns a failure as text, while archives_init_paths ends the
// program on one and passes each directory to directory_add_archive. Archives must be added in
// order of precedence, because a name from an earlier archive is kept. archives_find searches the
// sorted result. write_group_file lays out the same format, so an offset changed on one side must
// change on the other.
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Measures by seeking to the end, then rewinds, since load_archive reads the header from the
// current position straight afterwards. A stream that cannot seek gives -1, which load_archive
// reports as a short header.
std::int64_t stream_size(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  return size;
}

void scrambled_magic(std::uint8_t out[16]) { scramble_bytes(out, kGroupMagic, 16); }

// One archive's header and entries, read and checked; the error ends the program in the engine.
GroupError load_archive(std::FILE* f, std::vector<GroupEntry>* entries, GroupHeader& header) {
  std::int64_t size = stream_size(f);
  std::uint8_t head[kGroupHeaderSize];
  if (size < kGroupHeaderSize || std::fread(head, 1, sizeof head, f) != sizeof head) return GroupError::short_header;
  GroupError error = parse_group_header(head, sizeof head, size, header);
  // A null entries pointer asks for the header alone, as in the first pass of archives_init_paths.
  if (error != GroupError::none || !entries) return error;
  std::vector<std::uint8_t> dir(static_cast<std::size_t>(header.count) * kGroupEntrySize);
  // The stream now stands right behind the header, where the directory starts. An archive without
  // members skips the read.
  if (!dir.empty() && std::fread(dir.data(), 1, dir.size(), f) != dir.size()) return GroupError::short_directory;
  return parse_group_directory(header, dir.data(), dir.size(), size, *entries);
}

}  // namespace

const char* group_error_message(GroupError error) {
  switch (error) {
    case GroupError::none: return "";
    case GroupError::short_header: return "cannot read group header\n";
    case GroupError::bad_kind: return "invalid group file, cannot proceed\n";
    case GroupError::bad_version: return "incompatible group file version, cannot proceed\n";
    case GroupError::short_directory: return "cannot read group directory\n";
    case GroupError::bad_entry: return "invalid group file, cannot proceed\n";
  }
  return "";
}

// Reads the magic at 0, the header size at 16, the signature at 20, the version at 24 and the
// count at 28; bytes 32 to 43 are not looked at. The header may be partly filled in after a
// failure.
GroupError parse_group_header(const std::uint8_t* bytes, std::size_t size, std::int64_t file_size,
                              GroupHeader& header) {
  if (size < static_cast<std::size_t>(kGroupHeaderSize)) return GroupError::short_header;
  std::uint8_t scrambled[16];
  scrambled_magic(scrambled);
  header.scrambled = std::memcmp(bytes, scrambled, 16) == 0;
  bool plain = std::memcmp(bytes, kGroupMagic, 16) == 0;
  if ((!header.scrambled && !plain) || static_cast<std::uint32_t>(get_i32(bytes + 20)) != kGroupSignature)
    return GroupError::bad_kind;
  if (get_i32(bytes + 16) != kGroupHeaderSize || get_i32(bytes + 24) != kGroupVersion) return GroupError::bad_version;
  // The count is bounded here before load_archive sizes a buffer by it. Ten entries need 490 bytes
  // after the 44 of the header, so a file under 534 bytes fails. The product is taken in 64 bits,
  // as a large count times 49 overflows 32.
  header.count = get_i32(bytes + 28);
  if (header.count < 0) return GroupError::bad_kind;
  // The directory follows the header; a count the file cannot hold is a short directory.
  if (static_cast<std::int64_t>(header.count) * kGroupEntrySize > file_size - kGroupHeaderSize)
    return GroupError::short_directory;
  return GroupError::none;
}

GroupError parse_group_directory(const GroupHeader& header, const std::uint8_t* bytes, std::size_t size,
                                 std::int64_t file_size, std::vector<GroupEntry>& out) {
  if (header.count < 0 || static_cast<std::uint64_t>(header.count) * kGroupEntrySize > size)
    return GroupError::short_directory;
  out.clear();
  out.reserve(static_cast<std::size_t>(header.count));
  for (std::int32_t i = 0; i < header.count; ++i) {
    // An entry has its name at 0, its offset at 33 and its length at 37. The last 8 of the 49
    // bytes are not read, and write_group_file leaves them zero.
    const std::uint8_t* e = bytes + static_cast<std::size_t>(i) * kGroupEntrySize;
    GroupEntry entry{};
    // The name runs to the first zero byte of the stored bytes, the field's end at most.
    std::size_t length = 0;
    while (length < static_cast<std::size_t>(kGroupEntryNameSize) && e[length] != 0) ++length;
    // One byte more than the field, so a name that fills all 33 bytes still ends in zero.
    char name[kGroupEntryNameSize + 1] = {};
    if (header.scrambled)
      scramble_bytes(name, e, length);
    else
      std::memcpy(name, e, length);
    copy_name(entry.name, name);
    entry.offset = get_i32(e + 33);
    entry.length = get_i32(e + 37);
    // The sum is taken in 64 bits, as two large 32-bit values could overflow. A member may end
    // exactly at the file's end: offset 142 and length 10 fit a file of 152 bytes.
    if (entry.offset < 0 || entry.length < 0 ||
        static_cast<std::int64_t>(entry.offset) + entry.length > file_size)
      return GroupError::bad_entry;
    out.push_back(entry);
  }
  return GroupError::none;
}

// scrambled is set on success only, and entries may hold part of a directory after a bad entry, so
// look at the result first.
bool read_group_file(const char* path, std::vector<GroupEntry>& entries, bool& scrambled, std::string& error) {
  FilePtr f(std::fopen(path, "rb"));
  if (!f) {
    error = std::string("cannot read group file: ") + path;
    return false;
  }
  GroupHeader header;
  GroupError e = load_archive(f.get(), &entries, header);
  if (e != GroupError::none) {
    error = std::string(path) + ": " + group_error_message(e);
    if (!error.empty() && error.back() == '\n') error.pop_back();
    return false;
  }
  scrambled = header.scrambled;
  return true;
}

// Looks names up in the part that was sorted before this call, appends the new ones behind it and
// sorts once at the end. Each entry goes into raw even when its name is already taken.
void directory_add_archive(Archives& archives, const std::vector<GroupEntry>& entries, int archive_index) {
  auto less = [](const DirectoryItem& a, const DirectoryItem& b) { return name_compare(a.name, b.name) < 0; };
  std::size_t earlier = archives.directory.size();  // the sorted part from earlier archives
  for (const GroupEntry& entry : entries) {
    int raw = static_cast<int>(archives.raw.size());
    archives.raw.push_back(entry);
    archives.raw_archive.push_back(archive_index);
    DirectoryItem item{};
    std::memcpy(item.name, entry.name, kNameSize);
    item.raw = raw;
    item.archive = archive_index;
    // Taken anew for each entry, because push_back may move the vector and invalidate iterators.
    auto end = archives.directory.begin() + static_cast<std::ptrdiff_t>(earlier);
    auto it = std::lower_bound(archives.directory.begin(), end, item, less);
    if (it != end && name_equal(it->name, item.name)) continue;  // an earlier archive wins
    archives.directory.push_back(item);
  }
  // The sort is stable, so if one archive holds a name twice, the entry stored first stays ahead
  // and is the one archives_find reaches.
  std::stable_sort(archives.directory.begin(), archives.directory.end(), less);
}

// The binary search relies on the name_compare order left by directory_add_archive. The result
// points into the directory vector, so it must not be kept once an archive is added or the
// archives are closed.
const DirectoryItem* archives_find(const Archives& archives, const char* name) {
  if (!name) return nullptr;
  char key[kNameSize];
  copy_name(key, name);
  if (std::strlen(name) > static_cast<std::size_t>(kNameLength)) return nullptr;  // no member has so long a name
  auto it = std::lower_bound(archives.directory.begin(), archives.directory.end(), key,
                             [](const DirectoryItem& a, const char* k) { return name_compare(a.name, k) < 0; });
  if (it == archives.directory.end() || !name_equal(it->name, key)) return nullptr;
  return &*it;
}

// The paths and the folder cache stay. With open_count back at zero, a second call closes no file
// twice.
void archives_close(Archives& archives) {
  for (int i = 0; i < archives.open_count; ++i)
    if (archives.open[i].file) std::fclose(archives.open[i].file);
  archives.open_count = 0;
  archives.raw.clear();
  archives.raw_archive.clear();
  archives.directory.clear();
  archives.total_entries = 0;
}

// Starts from archives_close, so it can be called again to rebuild. Precedence follows the order
// of the list, and paths past kMaxArchives are dropped without a message.
void archives_init_paths(Archives& archives, const std::vector<std::string>& paths) {
  archives_close(archives);
  archives.paths.clear();
  for (const std::string& p : paths) {
    if (static_cast<int>(archives.paths.size()) == kMaxArchives) break;
    archives.paths.push_back(resolve_plain_path(archives.folders, p.c_str()));
  }
  // First pass: every archive must be there and of the right kind before anything is built.
  std::int64_t total = 0;
  for (const std::string& path : archives.paths) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) core::fatal_error("cannot read group file: %s\n", path.c_str());
    GroupHeader header;
    GroupError e = load_archive(f.get(), nullptr, header);
    if (e != GroupError::none) core::fatal_error("%s", group_error_message(e));
    total += header.count;
    core::log_printf(4, "scanned group file: '%s'\n", path.c_str());
  }
  try {
    archives.raw.reserve(static_cast<std::size_t>(total));
    archives.raw_archive.reserve(static_cast<std::size_t>(total));
    archives.directory.reserve(static_cast<std::size_t>(total));
  } catch (const std::bad_alloc&) {
    core::fatal_error("out of memory allocating grp file directory\n");
  }
  for (std::size_t a = 0; a < archives.paths.size(); ++a) {
    const std::string& path = archives.paths[a];
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) core::fatal_error("cannot read group file: %s\n", path.c_str());
    GroupHeader header;
    std::vector<GroupEntry> entries;
    GroupError e = load_archive(f.get(), &entries, header);
    if (e != GroupError::none) core::fatal_error("%s", group_error_message(e));
    directory_add_archive(archives, entries, static_cast<int>(a));
    core::log_printf(4, "read directory of group file: '%s'\n", path.c_str());
  }
  archives.total_entries = static_cast<int>(total);
  core::log_printf(4, "number of files in all groups: %d\n", archives.total_entries);
}

void archives_init(Archives& archives, const core::Options& options) {
  std::vector<std::string> paths;
  // strnlen stops at the slot's size, so a path that fills its slot needs no terminating zero.
  for (int i = 0; i < options.group_path_count && i < core::kMaxGroupPaths; ++i)
    paths.emplace_back(options.group_paths[i], strnlen(options.group_paths[i], core::kGroupPathSize));
  archives_init_paths(archives, paths);
}

// Names, sizes and offsets are settled first, so a bad name or an unreadable size fails before a
// file is created. The data then goes to a .part file, which is renamed to path as the last step.
bool write_group_file(const char* path, const std::vector<GroupSource>& members, bool scrambled, std::string& error) {
  std::vector<std::uint8_t> head(kGroupHeaderSize, 0);
  if (scrambled)
    scrambled_magic(head.data());
  else
    std::memcpy(head.data(), kGroupMagic, 16);
  put_i32(head.data() + 16, kGroupHeaderSize);
  put_i32(head.data() + 20, static_cast<std::int32_t>(kGroupSignature));
  put_i32(head.data() + 24, kGroupVersion);
  put_i32(head.data() + 28, static_cast<std::int32_t>(members.size()));

  std::vector<std::uint8_t> dir(members.size() * kGroupEntrySize, 0);
  // Members follow the directory without gaps. With two members the directory takes 98 bytes, so
  // the first starts at 44 + 98 = 142; if it has 10 bytes, the second starts at 152.
  std::int64_t offset = kGroupHeaderSize + static_cast<std::int64_t>(dir.size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    const GroupSource& m = members[i];
    if (m.name.empty() || m.name.size() > static_cast<std::size_t>(kNameLength)) {
      error = "member name '" + m.name + "' must have 1 to 31 characters";
      return false;
    }
    for (std::size_t j = 0; j < i; ++j)
      if (name_equal(members[j].name.c_str(), m.name.c_str())) {
        error = "member name '" + m.name + "' given twice (names ignore letter case)";
        return false;
      }
    std::uint8_t* e = dir.data() + i * kGroupEntrySize;
    std::memcpy(e, m.name.data(), m.name.size());
    if (scrambled) {
      scramble_bytes(e, e, m.name.size());
      // parse_group_directory ends a name at the first zero byte, so a zero made by scrambling
      // would cut the name short.
      if (std::memchr(e, 0, m.name.size())) {
        error = "member name '" + m.name + "' cannot be stored scrambled (a byte becomes zero)";
        return false;
      }
    }
    std::error_code ec;
    auto size = std::filesystem::file_size(m.path, ec);
    if (ec) {
      error = "cannot read '" + m.path + "'";
      return false;
    }
    if (offset + static_cast<std::int64_t>(size) > INT32_MAX) {
      error = "archive would exceed 2 GiB at '" + m.path + "'";
      return false;
    }
    put_i32(e + 33, static_cast<std::int32_t>(offset));
    put_i32(e + 37, static_cast<std::int32_t>(size));
    offset += static_cast<std::int64_t>(size);
  }

  std::string temp = std::string(path) + ".part";
  FilePtr out(std::fopen(temp.c_str(), "wb"));
  if (!out) {
    error = "cannot create '" + temp + "'";
    return false;
  }
  bool ok = std::fwrite(head.data(), 1, head.size(), out.get()) == head.size() &&
            (dir.empty() || std::fwrite(dir.data(), 1, dir.size(), out.get()) == dir.size());
  std::vector<std::uint8_t> piece(64 * 1024);
  for (std::size_t i = 0; ok && i < members.size(); ++i) {
    FilePtr in(std::fopen(members[i].path.c_str(), "rb"));
    if (!in) {
      error = "cannot read '" + members[i].path + "'";
      ok = false;
      break;
    }
    std::int64_t want = get_i32(dir.data() + i * kGroupEntrySize + 37), copied = 0;
    while (ok && copied < want) {
      std::size_t n = std::fread(piece.data(), 1, piece.size(), in.get());
      if (n == 0) break;
      // A source that has grown is cut to the recorded length, which the later offsets depend on;
      // one that has shrunk ends the loop early and fails the check below.
      n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), want - copied));
      ok = std::fwrite(piece.data(), 1, n, out.get()) == n;
      copied += static_cast<std::int64_t>(n);
    }
    if (ok && copied != want) {
      error = "'" + members[i].path + "' changed while it was being packed";
      ok = false;
    }
  }
  if (ok && std::fflush(out.get()) != 0) ok = false;
  // release keeps FilePtr from closing the file a second time. The result of the close counts,
  // because buffered data may fail to be written only now, and it must be known before the rename.
  if (std::fclose(out.release()) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path) != 0) {
    error = std::string("cannot replace '") + path + "'";
    ok = false;
  }
  if (!ok) {
    if (error.empty()) error = "cannot write '" + temp + "'";
    std::remove(temp.c_str());
  }
  return ok;
}

}  // namespace vexa::storage
