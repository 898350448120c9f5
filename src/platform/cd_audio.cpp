// CD audio from ripped track files, CD-ROM detection from the mount table, and the folder for
// temporary files. Playing is handed to the player hooks (the sound mixer).
#include "platform/cd_audio.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/log.h"

namespace vexa::platform {
namespace {

constexpr int kNoPlayerError = ENODEV;  // reported when no player was wired in

bool is_directory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// /proc/mounts writes space, tab, newline and backslash in octal (\040).
std::string unescape_mount_field(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const char* p = field.c_str() + i + 1;
      if (p[0] >= '0' && p[0] <= '7' && p[1] >= '0' && p[1] <= '7' && p[2] >= '0' && p[2] <= '7') {
        out += static_cast<char>((p[0] - '0') * 64 + (p[1] - '0') * 8 + (p[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

bool under_mount_point(const std::string& path, const std::string& mount) {
  if (mount == "/") return !path.empty() && path[0] == '/';
  if (path.compare(0, mount.size(), mount) != 0) return false;
  return path.size() == mount.size() || path[mount.size()] == '/';
}

}  // namespace

void cd_open(CdAudio& cd, CdPlayer* player) {
  cd.open = false;
  if (!player) {
    core::log_printf(0, "CDROM Device error %d.\n", kNoPlayerError);
    return;
  }
  cd.player = player;
  // No track folder is an empty drive: the device stays open so tracks added later play.
  if (!is_directory(cd.folder)) core::log_printf(0, "CDROM Media not present.\n");
  cd.open = true;
}

void cd_play(CdAudio& cd, int track) {
  if (!cd.open) return;
  if (track < 1 || track > kMaxCdTrack) {
    core::log_printf(0, "CDROM track %d out of range.\n", track);
    return;
  }
  // A whole ripped file is one track: it plays to its end, as a track plays to the next one's start.
  static constexpr const char* kExtensions[] = {"ogg", "wav"};
  for (const char* extension : kExtensions) {
    char name[64];
    std::snprintf(name, sizeof name, "/track%02d.%s", track, extension);
    std::string file = cd.folder + name;
    int result = cd.player->play(file.c_str());
    if (result == 0) return;
    if (result != 1) {
      core::log_printf(0, "Unknown error starting audio music track:%d.\n", track);
      return;
    }
  }
  core::log_printf(0, "CDROM track %d out of range.\n", track);
}

void cd_stop(CdAudio& cd) {
  if (cd.open) cd.player->stop();
}
void cd_pause(CdAudio& cd) {
  if (cd.open) cd.player->pause();
}
void cd_resume(CdAudio& cd) {
  if (cd.open) cd.player->resume();
}

void cd_close(CdAudio& cd) {
  if (!cd.open) return;
  cd_stop(cd);
  cd.open = false;
  cd.player = nullptr;
}

bool is_cdrom_path_in(const char* path, const std::string& mounts) {
  if (!path || !*path) return false;
  std::string full;
  char resolved[PATH_MAX];
  if (realpath(path, resolved)) {
    full = resolved;
  } else {
    // A path that does not exist yet: decide by its folder.
    std::string text(path);
    std::size_t slash = text.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : text.substr(0, slash));
    if (!realpath(folder.c_str(), resolved)) return false;
    full = resolved;
  }
  std::istringstream lines(mounts);
  std::string line, best_type;
  std::size_t best_length = 0;
  bool found = false;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, mount, type;
    if (!(fields >> device >> mount >> type)) continue;
    mount = unescape_mount_field(mount);
    if (!under_mount_point(full, mount)) continue;
    if (!found || mount.size() >= best_length) {
      best_length = mount.size();
      best_type = type;
      found = true;
    }
  }
  return found && (best_type == "iso9660" || best_type == "udf");
}

bool is_cdrom_path(const char* path) {
  std::ifstream in("/proc/mounts");
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  return is_cdrom_path_in(path, text.str());
}

int temp_folder(char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  std::string folder = "/tmp";
  const char* env = std::getenv("TMPDIR");
  if (env && *env && is_directory(env)) folder = env;
  if (folder.back() != '/') folder += '/';
  if (static_cast<int>(folder.size()) >= size) return 0;
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<int>(folder.size());
}

}  // namespace vexa::platform
