// Case-insensitive lookup of plain files, with cached folder listings.
#include "storage/plain_path.h"

#include <filesystem>
#include <system_error>

namespace vexa::storage {

namespace {

namespace fs = std::filesystem;

// Turns a name with backslashes and free letter case into a path that exists on disk, where it
// can. resolve_plain_path returns at once when the name exists as given; otherwise it walks the
// components from the left, and find_component looks each real name up in the listing of the
// folder resolved so far. The listings stay in the FolderCache shared by the calls, and open_plain
// opens the result.
bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::path(path), ec);
}

std::vector<std::string> read_listing(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec), end;
  // A folder that cannot be read gives an empty listing instead of an exception, so its components
  // simply do not match.
  for (; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
  return names;
}

bool same_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    if (x != y) return false;
  }
  return true;
}

const std::string* match_in(const std::vector<std::string>& names, const std::string& wanted) {
  // The exact spelling is tried over the whole listing first, so with both "Map" and "map" on disk
  // the one asked for wins, whatever the listing order.
  for (const auto& n : names)
    if (n == wanted) return &n;
  for (const auto& n : names)
    if (same_ignoring_case(n, wanted)) return &n;
  return nullptr;
}

// The on-disk spelling of `component` inside `folder`, or empty when nothing matches.
std::string find_component(FolderCache& cache, const std::string& folder, const std::string& component) {
  auto it = cache.listings.find(folder);
  bool fresh = false;
  if (it == cache.listings.end()) {
    it = cache.listings.emplace(folder, read_listing(folder)).first;
    fresh = true;
  }
  if (const std::string* hit = match_in(it->second, component)) return *hit;
  // A listing read just now is not read a second time; an older one is refreshed below before the
  // name counts as missing.
  if (fresh) return {};
  it->second = read_listing(folder);  // the folder may have changed since it was cached
  const std::string* hit = match_in(it->second, component);
  return hit ? *hit : std::string();
}

}  // namespace

// For example, "Data\MAP.BIN" becomes "Data/MAP.BIN", and with data/map.bin on disk the result is
// "data/map.bin".
std::string resolve_plain_path(FolderCache& cache, const char* name) {
  std::string given(name ? name : "");
  for (char& c : given)
    if (c == '\\') c = '/';
  if (given.empty() || exists(given)) return given;

  bool absolute = given[0] == '/';
  std::string resolved(absolute ? 1 : 0, '/');
  std::size_t pos = absolute ? 1 : 0;
  while (pos <= given.size()) {
    std::size_t slash = given.find('/', pos);
    bool last = slash == std::string::npos;
    std::string component = given.substr(pos, last ? std::string::npos : slash - pos);
    pos = last ? given.size() + 1 : slash + 1;
    if (component.empty()) continue;  // doubled or trailing separator
    std::string folder = resolved;
    if (!folder.empty() && folder.back() == '/' && folder.size() > 1) folder.pop_back();
    std::string found;
    if (component != "." && component != "..") found = find_component(cache, folder, component);
    if (found.empty()) {
      // Without this folder the rest cannot be looked up, so the whole name comes back with just
      // its separators changed. A missing last component is kept as given, behind the folders
      // already matched.
      if (component != "." && component != ".." && !last) return given;  // a missing folder
      found = component;
    }
    if (!resolved.empty() && resolved.back() != '/') resolved += '/';
    resolved += found;
  }
  return resolved;
}

std::FILE* open_plain(FolderCache& cache, const char* name, const char* mode) {
  if (!name || !*name || !mode) return nullptr;
  std::string path = resolve_plain_path(cache, name);
  std::error_code ec;
  // On Linux, fopen can succeed on a folder in read mode, so folders are turned away first.
  // file_open then goes on to the archives.
  if (fs::is_directory(fs::path(path), ec)) return nullptr;
  return std::fopen(path.c_str(), mode);
}

}  // namespace vexa::storage
