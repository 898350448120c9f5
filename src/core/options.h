// The engine options read from vexa.cfg, with their defaults, and the key-binding slots.
// Whole-run state: filled at start-up, kept until the process ends.
#pragma once

namespace vexa::core {

constexpr int kMaxGroupPaths = 20;
constexpr int kGroupPathSize = 256;  // a path must be shorter than this
constexpr int kKeySlots = 200;
constexpr int kKeyNames = 83;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

struct Options {
  int optimizeway = 1;
  int optimizedraw = 1;
  int slowcomp = 0;
  int debug = 0;
  int sound = 0;
  int normalize_sample = 1;
  int normalize_speed = 1;
  int oldscr = 0;
  int loglevel = 1;
  int freemem = 0;
  int videomode = 0;  // index into the nine video modes
  Rgb transparency;   // colour key
  int precisemove = 1;
  Rgb shadow_min;
  Rgb shadow_max;
  int fade_type = 0;
  int videomem = 1;
  int loguseractions = 0;
  int widevideo = 1;
  int film_test = 0;
  int film_yuy2 = 0;
  int film_switch = 1;
  int charset = 1250;
  int debugging = 1;
  int chartool = 0;  // 1: the developers' character tool answers its start key
  // Display choices beyond the original: kept in vexa.cfg as well.
  int integer_scale = 0;   // 1: scale the picture by whole factors only
  int linear_filter = 0;   // 1: linear filtering when the picture is scaled
  // The mouse buttons' actions (I, M or U) and which click walks when it hits nothing.
  char left_button = 'I', right_button = 'U', center_button = 'M', move_action = 'I';
  int grab_fallback = 1;   // 1: grabs go to the user's pictures folder when the game folder is read-only
  int controller = 0;      // 1: a game controller moves the pointer and clicks
  int confine_pointer = 0; // 1: the pointer stays on the picture of a scaled window
  char group_paths[kMaxGroupPaths][kGroupPathSize] = {};
  int group_path_count = 0;
  int key_slots[kKeySlots] = {};
};

struct VideoModeInfo {
  const char* name;
  int width, height, depth;
};
constexpr VideoModeInfo kVideoModes[9] = {
    {"640x480x8", 640, 480, 8},    {"640x480x16", 640, 480, 16},  {"640x480x32", 640, 480, 32},
    {"800x600x8", 800, 600, 8},    {"800x600x16", 800, 600, 16},  {"800x600x32", 800, 600, 32},
    {"1024x768x8", 1024, 768, 8},  {"1024x768x16", 1024, 768, 16}, {"1024x768x32", 1024, 768, 32},
};

}  // namespace vexa::core
