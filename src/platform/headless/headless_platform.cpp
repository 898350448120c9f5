// The headless platform: display buffers in memory, scripted events, real or virtual clock.
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "core/log.h"
#include "platform/event_text.h"

namespace vexa::platform {

namespace {
// Runs the platform from memory: a frame buffer for the display, a queue for the input and a clock
// counted from construction, for which this function supplies monotonic nanoseconds. open_window
// prepares the frame and loads the events file; after that the caller locks the WorkArea, draws,
// unlocks and presents. Queued events fall due by system_ticks, so the clock also drives the
// input. In fast mode only sleep_ms moves that clock, directly or through wait_event, and a loop
// that polls without sleeping never reaches a delayed event.
std::uint64_t steady_ns() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}
}  // namespace

HeadlessPlatform::HeadlessPlatform(const HeadlessOptions& options)
    : fast_clock_(options.fast_clock), real_start_ns_(steady_ns()), events_file_(options.events_file) {}

bool HeadlessPlatform::open_window(const char* title, const DisplayConfig& config) {
  // The 16-bit layout follows the start: 5-6-5 full screen, 5-5-5 in a window.
  if (!frame_init(frame_, config.width, config.height, config.depth, !config.windowed)) return false;
  title_ = title ? title : "";
  windowed_ = config.windowed;
  hardware_darkness_ = config.hardware_darkness;
  open_ = true;
  locked_ = false;
  redraw_request_ = false;
  presented_ = 0;
  last_presented_.clear();
  core::log_printf(0, "%s\n", windowed_ ? "Running in window." : "Running full screen.");
  // The result is not used: an unreadable events file is logged and the window still opens.
  if (!events_file_.empty()) load_events(events_file_.c_str());
  return true;
}

// Queued events, message boxes and the warp and sleep counts outlive the window; only the frame
// and the open and locked states are dropped.
void HeadlessPlatform::close_window() {
  open_ = false;
  locked_ = false;
  frame_ = FrameBuffers{};
}

// Only the front event is looked at, so events leave in queue order: one timed at 20 ms behind one
// timed at 50 ms waits for the first.
bool HeadlessPlatform::poll_event(Event& out) {
  if (events_.empty()) return false;
  const Pending& p = events_.front();
  if (p.at_ms != kNoDelay && system_ticks() - load_base_ms_ < p.at_ms) return false;
  // Copied before pop_front, which destroys the element that p refers to.
  out = p.event;
  events_.pop_front();
  // The pointer moves when an event is delivered, not when it is queued, so mouse_position agrees
  // with what the caller has seen.
  if (out.type == EventType::MouseMove || out.type == EventType::MouseDown ||
      out.type == EventType::MouseUp || out.type == EventType::MouseDoubleDown) {
    mouse_x_ = out.x;
    mouse_y_ = out.y;
  }
  return true;
}

// Sleeps no longer than the first event needs. With that event at 120 ms, the clock at 100 ms and
// a timeout of 50, it sleeps 20 ms. A timeout of zero or less returns without counting as a sleep.
void HeadlessPlatform::wait_event(int timeout_ms) {
  if (timeout_ms <= 0) return;
  if (!events_.empty()) {
    const Pending& p = events_.front();
    if (p.at_ms == kNoDelay) return;
    std::uint32_t now = system_ticks() - load_base_ms_;
    if (now >= p.at_ms) return;
    timeout_ms = static_cast<int>(std::min<std::uint32_t>(p.at_ms - now, timeout_ms));
  }
  sleep_ms(timeout_ms);
}

void HeadlessPlatform::message_box(const char* title, const char* text) {
  boxes_.push_back(std::string(title ? title : "") + ": " + (text ? text : ""));
}

void HeadlessPlatform::set_cursor_visible(bool visible) { cursor_visible_ = visible; }

// Sets the position directly and queues no MouseMove event.
void HeadlessPlatform::warp_mouse(int x, int y) {
  ++warps_;
  mouse_x_ = x;
  mouse_y_ = y;
}

void HeadlessPlatform::mouse_position(int& x, int& y) {
  x = mouse_x_;
  y = mouse_y_;
}

void HeadlessPlatform::toggle_fullscreen() {
  // Who darkens changes with the mode: the compositor draws the next frame whole for it.
  windowed_ = !windowed_;
  // Reset here because set_darkness is ignored in a window, where an old value could not be
  // cleared.
  frame_.darkness = 0;
  redraw_request_ = true;
}
bool HeadlessPlatform::windowed() const { return windowed_; }

Surface HeadlessPlatform::lock_work_area() {
  // A closed display gives a Surface with null pixels and zero sizes, so callers must check the
  // pointer.
  if (!open_) return {};
  locked_ = true;
  return {frame_lock_work(frame_), frame_.pitch, frame_.info.width, frame_.info.height, frame_.info.depth,
          frame_.info.green_6bit};
}

void HeadlessPlatform::unlock_work_area() { locked_ = false; }

void HeadlessPlatform::discard_work_area() {
  if (open_) frame_discard_work(frame_);
}

void HeadlessPlatform::present(const Rect* rects, int count) { present_frame(rects, count, 0, 0); }

void HeadlessPlatform::present_frame(const Rect* rects, int count, int origin_x, int origin_y) {
  if (!open_) return;
  // The list describes the latest present only. A present on a closed display returns earlier and
  // leaves both the list and the count alone.
  last_presented_.clear();
  frame_present(frame_, rects, count, origin_x, origin_y, last_presented_);
  ++presented_;
}

void HeadlessPlatform::set_palette(const std::uint8_t* rgb, int first, int count) {
  if (open_) frame_set_palette(frame_, rgb, first, count);
}

void HeadlessPlatform::set_darkness(int percent) {
  // Dropped, not remembered, while the hardware case does not apply; the caller has to set it
  // again after a switch to full screen.
  if (hardware_darkness()) frame_.darkness = std::clamp(percent, kMinDarkness, kMaxDarkness);
}

bool HeadlessPlatform::read_frame(std::vector<std::uint8_t>& rgb, int& width, int& height) {
  if (!open_) return false;
  frame_to_rgb(frame_, rgb);
  width = frame_.info.width;
  height = frame_.info.height;
  return true;
}

DisplayInfo HeadlessPlatform::display_info() const { return open_ ? frame_.info : DisplayInfo{}; }
bool HeadlessPlatform::hardware_darkness() const { return open_ && hardware_darkness_ && !windowed_; }

// Reading clears the request, so several requests before one call still give a single true.
bool HeadlessPlatform::take_redraw_request() {
  bool r = redraw_request_;
  redraw_request_ = false;
  return r;
}

void HeadlessPlatform::clear_display() { frame_clear_front(frame_); }

std::uint64_t HeadlessPlatform::now_us() {
  if (fast_clock_) return virtual_us_;
  // Time gained in fast mode stays in the sum: after 5000 virtual microseconds, switching to the
  // real clock adds those 5 ms to the real time.
  return (steady_ns() - real_start_ns_) / 1000 + virtual_us_;
}

std::uint64_t HeadlessPlatform::performance_counter() { return now_us(); }
std::uint64_t HeadlessPlatform::performance_frequency() { return kFrequency; }
// Wraps after about 49.7 days; the unsigned subtractions in poll_event and wait_event still give
// the right distance across one wrap.
std::uint32_t HeadlessPlatform::system_ticks() { return static_cast<std::uint32_t>(now_us() / 1000); }

void HeadlessPlatform::sleep_ms(int ms) {
  // Counts yields too, in both clock modes.
  ++sleeps_;
  if (fast_clock_) {
    // A yield costs one virtual millisecond, so that yielding waits for a time end.
    virtual_us_ += static_cast<std::uint64_t>(ms > 0 ? ms : 1) * 1000;
    return;
  }
  if (ms <= 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// An empty queue restarts the time base. If the first push comes at tick 1000 with 50, it is due
// at 1050; a second push at tick 1030 with 50 counts from the same base and is also due at 1050.
void HeadlessPlatform::push_event(const Event& event, std::uint32_t at_ms) {
  if (events_.empty()) load_base_ms_ = system_ticks();
  events_.push_back({event, at_ms});
}

bool HeadlessPlatform::load_events(const char* path) {
  std::FILE* f = path ? std::fopen(path, "r") : nullptr;
  if (!f) {
    core::log_printf(0, "Headless: cannot read events file %s\n", path ? path : "(none)");
    return false;
  }
  // The base moves even when events are already queued, so their delays count from this moment
  // too.
  load_base_ms_ = system_ticks();
  char line[256];
  int number = 0;
  while (std::fgets(line, sizeof line, f)) {
    ++number;
    // fgets takes at most 255 characters here; a missing newline is accepted at the end of the
    // file, where the last line may lack one.
    bool whole = std::strchr(line, '\n') != nullptr || std::feof(f);
    if (!whole) {  // overlong line: skip the rest of it
      int c;
      while ((c = std::fgetc(f)) != EOF && c != '\n') {}
      core::log_printf(0, "Headless: %s line %d: line too long\n", path, number);
      continue;
    }
    // Fresh for each line, so no field or time carries over from the line before.
    Event e;
    std::uint32_t at = kNoDelay;
    std::string error;
    switch (parse_event_line(line, e, at, error)) {
      case EventLine::Event:
        events_.push_back({e, at});
        break;
      case EventLine::Blank:
        break;
      case EventLine::Error:
        core::log_printf(0, "Headless: %s line %d: %s\n", path, number, error.c_str());
        break;
    }
  }
  std::fclose(f);
  return true;
}

std::unique_ptr<Platform> make_headless_platform() { return std::make_unique<HeadlessPlatform>(); }

std::unique_ptr<Platform> make_headless_platform(const HeadlessOptions& options) {
  return std::make_unique<HeadlessPlatform>(options);
}

}  // namespace vexa::platform
