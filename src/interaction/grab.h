// Numbered screen grabs: "grab%04d.BMP" (24-bit) in 16 and 32-bit modes, "grab%04d.PCX" in 8-bit
// modes, written into the game folder, or into the user's pictures folder when the game folder
// cannot be written.
#pragma once

#include <string>

#include "graphics/graphics_state.h"
#include "platform/platform.h"

namespace vexa::interaction {

constexpr int kMaxGrabNumber = 9999;

// Whole run: the counter only grows.
struct GrabState {
  int counter = 0;
  bool use_pictures_folder = true;  // "grab_fallback": may write to the pictures folder
  std::string game_folder;          // where grabs go first; empty: the current folder
};

// The folder grabs go to, as a prefix ending in '/' ("" for the current folder): the game folder
// when it can be written, else the user's pictures folder (XDG_PICTURES_DIR, from the
// environment or user-dirs.dirs, else $HOME/Pictures) when allowed and writable; false when none.
bool grab_folder(const GrabState& grab, std::string& folder);
// The next free "grab%04d.<ext>" in the folder at or after the counter; false past 9999.
bool next_grab_name(GrabState& grab, const std::string& folder, const char* extension, std::string& path);
// Writes the shown frame as the next grab and logs where.
bool grab_screen_to_file(GrabState& grab, graphics::GraphicsState& graphics, platform::Platform& platform);

}  // namespace vexa::interaction
