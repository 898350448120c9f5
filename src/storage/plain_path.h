// Plain-file names as game data writes them ('\' separators, any letter case) mapped onto the
// Linux file system: each path component is found by a case-insensitive match when the exact
// name does not exist. Folder listings are cached and read again once when a name is missing.
#pragma once

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace vexa::storage {

// Whole-run state (lives in Archives): listings of the folders looked into so far.
struct FolderCache {
  std::unordered_map<std::string, std::vector<std::string>> listings;
};

// The path to use for `name`: separators mapped, then the existing file or folder whose
// components match case-insensitively; a component that matches nothing keeps the spelling
// given (so a new file is created under the name as given).
std::string resolve_plain_path(FolderCache& cache, const char* name);

// fopen of the resolved path; folders are never opened as files.
std::FILE* open_plain(FolderCache& cache, const char* name, const char* mode);

}  // namespace vexa::storage
