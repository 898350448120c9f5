// The headless platform: a full display and event source without a window. Frames stay in
// memory, events come from a test (push_event) or from a file of event lines, and the clock is
// real or, in fast mode, a virtual counter that sleeping advances (deterministic runs).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/platform.h"

namespace vexa::platform {

struct HeadlessOptions {
  bool fast_clock = false;    // sleep_ms and wait_event advance a virtual clock instead
  std::string events_file;    // event lines loaded at open_window (empty: none)
};

class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(const HeadlessOptions& options = {});

  bool open_window(const char* title, const DisplayConfig& config) override;
  void close_window() override;
  bool poll_event(Event& out) override;
  void wait_event(int timeout_ms) override;
  void message_box(const char* title, const char* text) override;
  void set_cursor_visible(bool visible) override;
  void warp_mouse(int x, int y) override;
  void mouse_position(int& x, int& y) override;
  void toggle_fullscreen() override;
  bool windowed() const override;

  Surface lock_work_area() override;
  void unlock_work_area() override;
  void discard_work_area() override;
  void present(const Rect* rects, int count) override;
  void present_frame(const Rect* rects, int count, int origin_x, int origin_y) override;
  void set_palette(const std::uint8_t* rgb, int first, int count) override;
  void set_darkness(int percent) override;
  bool read_frame(std::vector<std::uint8_t>& rgb, int& width, int& height) override;
  DisplayInfo display_info() const override;
  bool hardware_darkness() const override;
  bool take_redraw_request() override;
  void clear_display() override;

  std::uint64_t performance_counter() override;
  std::uint64_t performance_frequency() override;
  std::uint32_t system_ticks() override;
  void sleep_ms(int ms) override;

  // Test side.
  void push_event(const Event& event, std::uint32_t at_ms = kNoDelay);
  // Appends the events of a file of event lines; bad lines are logged with their number and
  // skipped. False when the file cannot be read.
  bool load_events(const char* path);
  std::size_t pending_events() const { return events_.size(); }
  void set_fast_clock(bool fast) { fast_clock_ = fast; }
  void request_redraw() { redraw_request_ = true; }  // as after a lost picture

  int presented_frames() const { return presented_; }
  int sleep_count() const { return sleeps_; }  // calls of sleep_ms, waits included
  const std::vector<Rect>& last_presented() const { return last_presented_; }  // clipped
  bool cursor_visible() const { return cursor_visible_; }
  int warp_count() const { return warps_; }
  bool is_open() const { return open_; }
  const std::string& title() const { return title_; }
  const std::vector<std::string>& message_boxes() const { return boxes_; }
  const FrameBuffers& frame() const { return frame_; }

  static constexpr std::uint32_t kNoDelay = 0;
  static constexpr std::uint64_t kFrequency = 1'000'000;  // counts per second

 private:
  struct Pending {
    Event event;
    std::uint32_t at_ms;  // relative to load_base_
  };
  std::uint64_t now_us();

  bool fast_clock_ = false;
  std::uint64_t virtual_us_ = 0;
  std::uint64_t real_start_ns_ = 0;
  std::uint32_t load_base_ms_ = 0;
  std::string events_file_;
  std::deque<Pending> events_;

  bool open_ = false, windowed_ = true, locked_ = false, cursor_visible_ = true;
  bool hardware_darkness_ = true, redraw_request_ = false;
  std::string title_;
  FrameBuffers frame_;
  std::vector<Rect> last_presented_;
  int presented_ = 0, warps_ = 0, sleeps_ = 0;
  int mouse_x_ = 0, mouse_y_ = 0;
  std::vector<std::string> boxes_;
};

// A headless platform with options (fast clock, events file) for automated runs of the player.
std::unique_ptr<Platform> make_headless_platform(const HeadlessOptions& options);

}  // namespace vexa::platform
