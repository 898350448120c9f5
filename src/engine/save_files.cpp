// The files of saved games: where they live, and reading and replacing whole files so that an
// interrupted write never leaves a half-written save, slot-name file or patch database.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/save.h"
#include "core/log.h"

namespace vexa::engine {

namespace {

// An empty folder stays empty and means the current one, since a slash would turn it into the
// root. "saves" becomes "saves/", and "saves/" stays as it is.
std::string with_slash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// True when a file can really be made in the folder (a permission check alone says yes to
// root on a read-only filesystem).
bool folder_writable(const std::string& folder) {
  std::string probe = (folder.empty() ? std::string("./") : folder) + ".vexa-probe-XXXXXX";
  // mkstemp writes the chosen name into the string and creates the file exclusively, so no
  // existing file can be hit; the unlink below then uses the real name.
  int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

bool make_folders(const std::string& path) {
  // Makes each prefix in turn: "/a/b" gives "/a", then "/a/b". Starting at 1 keeps a leading slash
  // from producing an empty name.
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also what mkdir reports for a plain file of that name, so the end result is checked
  // to be a folder.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Keeps the slash, so "/save.3" gives "/" and not an empty string; a bare "save.3" gives ".".
std::string folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// write may take only part of the data or be interrupted by a signal, so it goes on from where the
// last call stopped.
bool write_all(int fd, const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    ssize_t done = ::write(fd, p, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    p += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

}  // namespace

// The per-user folder of the game in `game_folder` ($XDG_DATA_HOME/vexa/<folder name>/, or
// ~/.local/share/vexa/<folder name>/), made when missing; empty when it cannot be made.
std::string user_game_folder(const std::string& game_folder) {
  std::string game = with_slash(game_folder);
  char real[PATH_MAX];
  // Resolved so that "." or a link still yields a real folder name; if that fails, the path is
  // used as given.
  std::string full = ::realpath(game.empty() ? "." : game.c_str(), real) ? real : game;
  while (full.size() > 1 && full.back() == '/') full.pop_back();
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which takes the whole string. For
  // the root the name is empty and "game" replaces it.
  std::string name = full.substr(full.rfind('/') + 1);
  if (name.empty()) name = "game";
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string base;
  // A relative XDG_DATA_HOME is passed over, as the XDG base directory rules ask, and HOME is
  // tried instead.
  if (data_home && data_home[0] == '/') base = data_home;
  else if (home && home[0]) base = std::string(home) + "/.local/share";
  std::string folder = base.empty() ? std::string() : with_slash(base) + "vexa/" + name + "/";
  if (folder.empty() || !make_folders(folder.substr(0, folder.size() - 1))) return {};
  return folder;
}

std::string choose_save_folder(const std::string& game_folder) {
  std::string game = with_slash(game_folder);
  if (folder_writable(game)) {
    core::log_printf(1, "Saved games are kept in %s.\n", game.empty() ? "the game folder" : game.c_str());
    return game;
  }
  std::string folder = user_game_folder(game);
  if (folder.empty()) {
    core::log_printf(1, "The game folder is not writable and no user data folder can be made; saving will fail.\n");
    // The game folder is still returned, so later saves fail in replace_file with their own
    // message.
    return game;
  }
  core::log_printf(1, "The game folder is not writable; saved games are kept in %s.\n", folder.c_str());
  return folder;
}

// Reports nothing itself, as its answer decides where the log goes.
std::string choose_log_file(const std::string& game_folder) {
  std::string game = with_slash(game_folder);
  if (folder_writable(game)) return game + kLogFileName;
  std::string folder = user_game_folder(game);
  return (folder.empty() ? game : folder) + kLogFileName;
}

std::string choose_patch_folder(const std::string& game_folder) {
  std::string game = with_slash(game_folder);
  if (folder_writable(game)) return game;
  std::string folder = user_game_folder(game);
  if (folder.empty()) {
    core::log_printf(1, "The game folder is not writable and no user data folder can be made; %s goes to the temporary folder.\n",
                     storage::kPatchFileName);
    return {};
  }
  core::log_printf(1, "The game folder is not writable; %s is kept in %s.\n", storage::kPatchFileName, folder.c_str());
  return folder;
}

std::string save_file_name(int slot) { return "save." + std::to_string(slot); }
std::string save_path(const SaveState& saves, int slot) { return saves.folder + save_file_name(slot); }

bool replace_file(const std::string& path, const void* data, std::size_t size, std::string& error) {
  // Beside the target, because rename cannot cross filesystems. A leftover from an interrupted run
  // is simply truncated.
  const std::string temp = path + ".new";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + temp + ": " + std::strerror(errno);
    return false;
  }
  bool ok = write_all(fd, static_cast<const std::uint8_t*>(data), size);
  if (!ok) error = "cannot write " + temp + ": " + std::strerror(errno);
  // Must come before the rename: otherwise a crash could leave the new name pointing at data that
  // never reached the disk.
  if (ok && ::fsync(fd) != 0) {
    error = "cannot flush " + temp + ": " + std::strerror(errno);
    ok = false;
  }
  // The descriptor is closed in every case, but an earlier error keeps its own message.
  if (::close(fd) != 0 && ok) {
    error = "cannot close " + temp + ": " + std::strerror(errno);
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot rename " + temp + " to " + path + ": " + std::strerror(errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  int dir = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place, so failing to open the folder does not turn the result into
  // an error.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool read_whole_file(const std::string& path, std::vector<std::uint8_t>& out, std::size_t limit, std::string& error) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // A folder can be opened for reading too, so the type is checked before its size is used.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!ok) error = path + " is not a file";
  // Compared before the buffer is allocated, so an oversized file costs no memory. A file of
  // exactly `limit` bytes is accepted.
  if (ok && static_cast<std::uint64_t>(st.st_size) > limit) {
    error = path + " is too large";
    ok = false;
  }
  if (ok) {
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t at = 0;
    while (at < out.size()) {
      ssize_t n = ::read(fd, out.data() + at, out.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    // If the file shrank after fstat, this cuts off the zeros that resize had put in place of the
    // missing bytes.
    out.resize(at);
  }
  ::close(fd);
  return ok;
}

}  // namespace vexa::engine
