// Group archives: the archive list named by `path` lines, their combined directory and the
// open-member table. A plain file always takes precedence over an archive member.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/options.h"
#include "storage/names.h"
#include "storage/plain_path.h"

namespace vexa::storage {

constexpr int kMaxArchives = core::kMaxGroupPaths;
constexpr int kMaxOpenMembers = 10;
constexpr int kGroupHeaderSize = 44;
constexpr int kGroupEntrySize = 49;
constexpr int kGroupEntryNameSize = 33;
constexpr std::uint32_t kGroupSignature = 0x1A03C9E6u;
constexpr std::int32_t kGroupVersion = 2;
constexpr char kGroupMagic[16] = "VEXA group file";  // 15 characters and the NUL

// One member as stored in an archive's directory, with its name in plain form.
struct GroupEntry {
  char name[kNameSize];
  std::int32_t offset;  // position of the first byte in the archive file
  std::int32_t length;
};

// One distinct name of the combined directory.
struct DirectoryItem {
  char name[kNameSize];
  int raw;      // index into Archives::raw
  int archive;  // index into Archives::paths
};

struct OpenMember {
  std::FILE* file;
  long offset;
  long length;
};

// Whole-run state, built once at start-up by archives_init and freed by archives_close.
struct Archives {
  std::vector<std::string> paths;          // in order of precedence
  std::vector<GroupEntry> raw;             // every entry of every archive, in archive order
  std::vector<int> raw_archive;            // the archive of each raw entry
  std::vector<DirectoryItem> directory;    // distinct names, sorted by name_compare
  OpenMember open[kMaxOpenMembers] = {};
  int open_count = 0;
  int total_entries = 0;                   // duplicates included
  FolderCache folders;                     // plain-file lookup (plain_path.h)
};

enum class GroupError { none, short_header, bad_kind, bad_version, short_directory, bad_entry };

struct GroupHeader {
  bool scrambled = false;
  std::int32_t count = 0;
};

// The engine's message for a directory error ("invalid group file, cannot proceed\n", ...).
const char* group_error_message(GroupError error);

// Checks the 44 header bytes; `file_size` bounds the member count.
GroupError parse_group_header(const std::uint8_t* bytes, std::size_t size, std::int64_t file_size,
                              GroupHeader& header);
// Decodes header.count entries of `bytes`; every member must lie inside the file.
GroupError parse_group_directory(const GroupHeader& header, const std::uint8_t* bytes, std::size_t size,
                                 std::int64_t file_size, std::vector<GroupEntry>& out);

// Reads a whole archive directory without ending the program (the tools use this).
bool read_group_file(const char* path, std::vector<GroupEntry>& entries, bool& scrambled, std::string& error);

// Adds one archive's entries to the combined directory; names an earlier archive gave stay.
void directory_add_archive(Archives& archives, const std::vector<GroupEntry>& entries, int archive_index);
const DirectoryItem* archives_find(const Archives& archives, const char* name);

// Forgets open members and builds the directory of the configured archives; errors are fatal.
void archives_init(Archives& archives, const core::Options& options);
void archives_init_paths(Archives& archives, const std::vector<std::string>& paths);
void archives_close(Archives& archives);

// Writes an archive of the given files (member name = the given name) through a temporary file
// beside `path`, so an existing archive is replaced only by a complete one.
struct GroupSource {
  std::string name;  // member name, at most 31 characters
  std::string path;  // file to copy
};
bool write_group_file(const char* path, const std::vector<GroupSource>& members, bool scrambled, std::string& error);

}  // namespace vexa::storage
