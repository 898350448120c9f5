// Screen grabs: the folder choice, the numbered file name and writing the shown frame as a BMP
// (16 and 32-bit modes) or a PCX with the palette (8-bit modes).
#include "interaction/grab.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/log.h"
#include "graphics/picture_load.h"

namespace vexa::interaction {

namespace {

// A directory or other entry of that name counts as taken too, since stat does not care what kind
// it finds.
bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// An empty folder stands for the current one and is tested as ".", because stat fails on an empty
// path. The directory test is needed beside access, which would also accept a writable plain file.
bool writable_folder(const std::string& folder) {
  struct stat st {};
  const char* path = folder.empty() ? "." : folder.c_str();
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode) && access(path, W_OK) == 0;
}

// The user's pictures folder: XDG_PICTURES_DIR from the environment or from user-dirs.dirs
// ("$HOME/..." expanded), else $HOME/Pictures; empty when there is no home.
std::string pictures_folder() {
  if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && env[0]) return env;
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) return "";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string dirs = (config && config[0] ? std::string(config) : std::string(home) + "/.config") + "/user-dirs.dirs";
  if (std::FILE* f = std::fopen(dirs.c_str(), "r")) {
    char line[512];
    std::string found;
    while (std::fgets(line, sizeof line, f)) {
      std::string l = line;
      const std::string key = "XDG_PICTURES_DIR=\"";
      // The key must open the line, so lines starting with "#" or a blank are skipped. The loop
      // runs on after a match, so the last usable entry wins.
      if (l.rfind(key, 0) != 0) continue;
      std::size_t end = l.find('"', key.size());
      if (end == std::string::npos) continue;
      found = l.substr(key.size(), end - key.size());
      // "$HOME" is five characters, so substr(5) keeps the slash: with home "/home/u",
      // "$HOME/Pics" becomes "/home/u/Pics".
      if (found.rfind("$HOME", 0) == 0) found = home + found.substr(5);
    }
    std::fclose(f);
    // An empty or relative value is not used; the default under the home folder applies instead.
    if (!found.empty() && found[0] == '/') return found;
  }
  return std::string(home) + "/Pictures";
}

}  // namespace

bool grab_folder(const GrabState& grab, std::string& folder) {
  folder = grab.game_folder;
  // An empty folder stays empty: adding the slash would turn the current folder into the root.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  if (writable_folder(folder)) return true;
  if (!grab.use_pictures_folder) return false;
  folder = pictures_folder();
  if (folder.empty() || !writable_folder(folder)) return false;
  if (folder.back() != '/') folder += '/';
  return true;
}

// The counter stops on the free number and does not step past it, so a grab that then fails to
// write tries the same number again. With grab0000.BMP and grab0001.BMP present and the counter at
// 0, it stops at 2 and gives grab0002.BMP.
bool next_grab_name(GrabState& grab, const std::string& folder, const char* extension, std::string& path) {
  for (; grab.counter <= kMaxGrabNumber; ++grab.counter) {
    char name[32];
    std::snprintf(name, sizeof name, "grab%04d.%s", grab.counter, extension);
    path = folder + name;
    if (!exists(path)) return true;
  }
  return false;
}

bool grab_screen_to_file(GrabState& grab, graphics::GraphicsState& gs, platform::Platform& platform) {
  core::log_printf(0, "grabbing screen to file:\n");
  const bool indexed = gs.format.depth == 8;
  std::string folder, path;
  if (!grab_folder(grab, folder)) {
    core::log_printf(0, "grab: no folder can be written\n");
    return false;
  }
  if (!next_grab_name(grab, folder, indexed ? "PCX" : "BMP", path)) return false;
  bool ok = false;
  if (indexed) {
    platform::Surface s = platform.lock_work_area();
    if (s.pixels && s.depth == 8) {
      // The writer has no size parameters, so the surface's size goes in through gs.format, which
      // is put back right after the call.
      graphics::PixelFormat saved = gs.format;
      gs.format.width = s.width;
      gs.format.height = s.height;
      ok = graphics::grab_screen_pcx(gs, path.c_str(), s.pixels, s.pitch);
      gs.format = saved;
    }
    platform.unlock_work_area();
  } else {
    // The frame as shown (palette and darkness applied), handed to the writer as 32-bit pixels.
    std::vector<std::uint8_t> rgb;
    int w = 0, h = 0;
    if (platform.read_frame(rgb, w, h)) {
      // The vector starts zeroed, so the fourth byte of each pixel stays 0. The cast comes first
      // so that the product is computed in size_t.
      std::vector<std::uint8_t> bgrx(static_cast<std::size_t>(w) * h * 4);
      for (int i = 0; i < w * h; ++i) {
        // Red and blue change places while three bytes widen to four: pixel 1 reads bytes 3 to 5
        // and fills bytes 6, 5 and 4.
        bgrx[i * 4 + 0] = rgb[i * 3 + 2];
        bgrx[i * 4 + 1] = rgb[i * 3 + 1];
        bgrx[i * 4 + 2] = rgb[i * 3 + 0];
      }
      graphics::PixelFormat saved = gs.format;
      gs.format.depth = 32;
      gs.format.bytes_per_pixel = 4;
      gs.format.width = w;
      gs.format.height = h;
      ok = graphics::grab_screen(gs, path.c_str(), bgrx.data(), w * 4);
      gs.format = saved;
    }
  }
  if (ok) {
    core::log_printf(0, "grab written to %s\n", path.c_str());
    // Moves on only after a successful write; BMP and PCX grabs share this one counter.
    ++grab.counter;
  }
  return ok;
}

}  // namespace vexa::interaction
