// Film playback: the display side of a film. start_film opens it through the film source,
// places it on the screen and starts its sound; the idle step then calls film_step instead of
// frame ticks until the film ends, loops, or a key or button asks to skip it.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/film_source.h"
#include "platform/film.h"
#include "platform/platform.h"

namespace vexa::script {
struct Process;
}

namespace vexa::engine {

struct Engine;

constexpr int kFilmSwitchWidth = 640, kFilmSwitchHeight = 480;

// One film at a time; reset by every start_film.
struct FilmPlayback {
  graphics::FilmSource source;
  platform::FilmScaler scaler;
  std::vector<std::uint8_t> bgrx;  // 8-bit screens: the frame scaled before the palette lookup
  bool loop = false;
  script::Process* owner = nullptr;  // waits for the end, or none
  platform::Rect rect;               // where frames go on the screen
  bool motion_jpeg = false;
  int fps = 0;                       // the film's own rate (AVI), 0 for motion-JPEG
  int frames = 0, delays = 0;        // frames shown, frames skipped as late
  std::uint64_t start_ms = 0;        // at the start or the last loop
  bool waiting_for_sound = false;
  int saved_pacing = 1;              // normalize_speed before the film
  long long base_tick = 0;           // tick count when the film started
  std::uint64_t base_ms = 0;         // clock when the film started (film ticks count from it)
};

// Film placement: the rectangle for a fw x fh film on a sw x sh screen, centred at (cx, cy)
// (0: the screen's centre), at the given size or scaled to fit when none is given.
platform::Rect film_placement(int fw, int fh, int sw, int sh, int cx, int cy, int width, int height, bool stretch);

// 1 when the film plays, -1 when it cannot be opened or has no video stream.
int start_film(Engine& e, const char* film, const char* sound, int cx, int cy, bool loop, script::Process* owner,
               int width, int height, int volume, int rate);
void film_step(Engine& e);
void end_film(Engine& e, bool shutting_down);
// Wires film playback into the engine: the idle step's film step and the film instructions.
void install_films(Engine& e);

}  // namespace vexa::engine
