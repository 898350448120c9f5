// What the engine needs of a platform: a window with its events, a display that hands out the
// WorkArea and presents rectangles of it, and timers. SDL2 and headless implement it; nothing
// above platform/ includes SDL. Audio output is its own contract (platform/audio.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vexa::platform {

struct FilmImage;  // a decoded film frame (platform/film.h)

enum class EventType {
  Quit,             // the window was closed: the message loop ends
  Active,           // the window became active and visible: ticks run
  Inactive,         // the window lost focus (full screen) or was minimised: ticks stop
  KeyDown,          // scan_code (PC set 1, bit 7 never set here), character (0 = none), ctrl
  MouseMove,        // x, y in game-picture coordinates
  MouseDown,        // button, x, y
  MouseUp,          // button, x, y
  MouseDoubleDown,  // button, x, y: the second press of a double click
  MouseLeave,       // the pointer left the game picture (windowed)
};

enum MouseButton { kButtonLeft = 0, kButtonRight = 1, kButtonMiddle = 2 };
constexpr int kMouseButtons = 3;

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

// Largest picture a display accepts; the nine video modes are far below it.
constexpr int kMaxDisplayWidth = 4096;
constexpr int kMaxDisplayHeight = 4096;

struct DisplayConfig {
  int width = 640, height = 480, depth = 8;  // depth 8, 16 or 32
  bool windowed = true;
  bool integer_scale = false;  // scale the picture by whole factors only
  bool linear_filter = false;  // linear instead of nearest filtering when scaled
  bool controller = false;     // a game controller moves the pointer and clicks
  bool confine_pointer = false;  // the pointer cannot leave the picture (never over the bars)
  // Full screen, the display darkens the shown picture (the gamma ramp). False makes
  // set_darkness a no-op and hardware_darkness() false, so that the compositor darkens in
  // software, as it always does in a window.
  bool hardware_darkness = true;
};

// The locked WorkArea: the off-screen frame in the display's pixel format.
struct Surface {
  std::uint8_t* pixels = nullptr;
  int pitch = 0;  // bytes per row
  int width = 0, height = 0, depth = 0;
  bool green_6bit = false;  // 16-bit pixels are 5-6-5 (else 5-5-5)
};

// The display's geometry and pixel layout, fixed from open_window to close_window. The 16-bit
// layout is 5-6-5 when the display started full screen and 5-5-5 when it started in a window;
// toggling full screen later keeps the layout (colour keys are packed for it once).
struct DisplayInfo {
  int width = 0, height = 0, depth = 0;
  int bytes_per_pixel = 0;
  bool green_6bit = false;
  std::uint32_t green_mask = 0;  // 0x7E0 for 5-6-5, 0x3E0 for 5-5-5, 0xFF00 for 32 bits
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Window. open_window creates the window (or nothing, headless) and starts the display;
  // false (with a logged reason) for a mode it cannot show.
  virtual bool open_window(const char* title, const DisplayConfig& config) = 0;
  virtual void close_window() = 0;
  virtual bool poll_event(Event& out) = 0;         // takes one waiting event, never blocks
  virtual void wait_event(int timeout_ms) = 0;     // blocks until an event waits or the time passes
  virtual void message_box(const char* title, const char* text) = 0;  // modal, OK only
  virtual void set_cursor_visible(bool visible) = 0;  // the system cursor over the window
  virtual void warp_mouse(int x, int y) = 0;       // game-picture coordinates
  virtual void mouse_position(int& x, int& y) = 0; // last known, game-picture coordinates
  virtual void toggle_fullscreen() = 0;            // window <-> desktop full screen
  virtual bool windowed() const = 0;

  // Display. The WorkArea stays valid between lock and unlock; present shows the listed
  // rectangles of it (all of it when count is 0). Rectangles are in screen coordinates and are
  // clipped to the screen.
  virtual Surface lock_work_area() = 0;
  virtual void unlock_work_area() = 0;
  // The caller of the next lock_work_area draws every pixel of the WorkArea before it presents
  // again: the display may drop the WorkArea's old pixels (a whole frame then costs no copy).
  // The pixel pointer of a lock may differ from the last one.
  virtual void discard_work_area() {}
  virtual void present(const Rect* rects, int count) = 0;
  // present with the compositor's torus origin: screen point (x, y) lives in the WorkArea at
  // ((x + origin_x) mod width, (y + origin_y) mod height). The default ignores the origin.
  virtual void present_frame(const Rect* rects, int count, int origin_x, int origin_y) {
    (void)origin_x;
    (void)origin_y;
    present(rects, count);
  }
  // rgb holds count entries (red, green, blue) for palette entries first .. first + count - 1;
  // used to show 8-bit modes.
  virtual void set_palette(const std::uint8_t* rgb, int first, int count) = 0;
  // 0 = normal, 100 = black, negative values brighten (as a gamma ramp); full screen only.
  virtual void set_darkness(int percent) = 0;
  // The last presented frame as 24-bit RGB rows (for grabs, frame dumps and tests), with the
  // darkness applied as the player sees it.
  virtual bool read_frame(std::vector<std::uint8_t>& rgb, int& width, int& height) = 0;
  // The display's geometry and layout; all zero before open_window.
  virtual DisplayInfo display_info() const { return {}; }
  // True when set_darkness darkens the shown picture (the compositor's "gamma" case): full
  // screen only; in a window the compositor darkens the pixels it draws.
  virtual bool hardware_darkness() const { return false; }
  // True once after the shown picture could not be updated (a failed upload): the compositor
  // then draws the next frame in full.
  virtual bool take_redraw_request() { return false; }
  // Fills the shown picture with black (the WorkArea keeps its pixels).
  virtual void clear_display() {}
  // Films: shows a decoded frame scaled into rect (screen coordinates) on a black screen, the
  // display converting and scaling it (YUV frames stay YUV). False when the display cannot:
  // the caller then draws the frame into the WorkArea and presents that.
  virtual bool show_film_frame(const FilmImage& image, const Rect& rect) {
    (void)image;
    (void)rect;
    return false;
  }

  // Timers.
  virtual std::uint64_t performance_counter() = 0;
  virtual std::uint64_t performance_frequency() = 0;
  virtual std::uint32_t system_ticks() = 0;  // milliseconds
  virtual void sleep_ms(int ms) = 0;          // 0 only yields
};

std::unique_ptr<Platform> make_sdl2_platform();
std::unique_ptr<Platform> make_headless_platform();  // real clock, no scripted events

}  // namespace vexa::platform
