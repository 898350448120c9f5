// What the engine needs of a platform: a window with its events, a display that hands out the
// WorkArea and presents rectangles of it, and timers. SDL2 and headless implement it; nothing
// above platform/ includes SDL. Audio output is its own contract (platform/audio.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vexa::platform {

enum class EventType {
  Quit,             // the window was closed: the message loop ends
  Active,           // the window became active and visible: ticks run
  Inactive,         // the window lost focus or was minimised: ticks stop
  KeyDown,          // scan_code (PC set 1, bit 7 never set here), character (0 = none), ctrl
  MouseMove,        // x, y in game-picture coordinates
  MouseDown,        // button, x, y
  MouseUp,          // button, x, y
  MouseDoubleDown,  // button, x, y: the second press of a double click
  MouseLeave,       // the pointer left the game picture (windowed)
};

enum MouseButton { kButtonLeft = 0, kButtonRight = 1, kButtonMiddle = 2 };

struct Event {
  EventType type = EventType::Quit;
  int x = 0, y = 0;
  int button = 0;
  int scan_code = 0;
  int character = 0;  // Windows-1250 code of the typed character, 0 when the key has none
  bool ctrl = false;
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct DisplayConfig {
  int width = 640, height = 480, depth = 8;
  bool windowed = true;
  bool integer_scale = false;
  bool linear_filter = false;
};

// The locked WorkArea: the off-screen frame in the display's pixel format.
struct Surface {
  std::uint8_t* pixels = nullptr;
  int pitch = 0;  // bytes per row
  int width = 0, height = 0, depth = 0;
  bool green_6bit = false;  // 16-bit pixels are 5-6-5 (else 5-5-5)
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Window. open_window creates the window (or nothing, headless) and starts the display.
  virtual bool open_window(const char* title, const DisplayConfig& config) = 0;
  virtual void close_window() = 0;
  virtual bool poll_event(Event& out) = 0;         // takes one waiting event, never blocks
  virtual void wait_event(int timeout_ms) = 0;     // blocks until an event waits or the time passes
  virtual void message_box(const char* title, const char* text) = 0;  // modal, OK only
  virtual void set_cursor_visible(bool visible) = 0;
  virtual void warp_mouse(int x, int y) = 0;       // game-picture coordinates
  virtual void mouse_position(int& x, int& y) = 0; // last known, game-picture coordinates
  virtual void toggle_fullscreen() = 0;
  virtual bool windowed() const = 0;

  // Display. The WorkArea stays valid between lock and unlock; present shows the listed
  // rectangles of it (all of it when count is 0).
  virtual Surface lock_work_area() = 0;
  virtual void unlock_work_area() = 0;
  virtual void present(const Rect* rects, int count) = 0;
  virtual void set_palette(const std::uint8_t* rgb, int first, int count) = 0;  // 8-bit modes
  virtual void set_darkness(int percent) = 0;      // 0 = normal, 100 = black
  // The last presented frame as 24-bit RGB rows (for grabs, frame dumps and tests).
  virtual bool read_frame(std::vector<std::uint8_t>& rgb, int& width, int& height) = 0;

  // Timers.
  virtual std::uint64_t performance_counter() = 0;
  virtual std::uint64_t performance_frequency() = 0;
  virtual std::uint32_t system_ticks() = 0;  // milliseconds
  virtual void sleep_ms(int ms) = 0;          // 0 only yields
};

std::unique_ptr<Platform> make_sdl2_platform();
std::unique_ptr<Platform> make_headless_platform();

}  // namespace vexa::platform
