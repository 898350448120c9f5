// A platform for core tests: a virtual clock that sleeps by advancing, and a scripted event queue.
#pragma once

#include <deque>

#include "platform/platform.h"

namespace vexa::test {

// Time stands still until code sleeps or a test changes counter, so timing repeats exactly without
// real waiting. Tests fill events and read sleeps and open directly. Events leave in the order
// they were queued, while wait_event just sleeps its full time, even with events queued. Drawing
// calls do nothing and read_frame reports failure.
class FakePlatform : public platform::Platform {
 public:
  std::uint64_t counter = 1'000'000;
  std::uint64_t frequency = 1'000'000;
  std::deque<platform::Event> events;
  int sleeps = 0;
  bool open = false;

  bool open_window(const char*, const platform::DisplayConfig&) override { return open = true; }
  void close_window() override { open = false; }
  bool poll_event(platform::Event& out) override {
    if (events.empty()) return false;
    out = events.front();
    events.pop_front();
    return true;
  }
  void wait_event(int ms) override { sleep_ms(ms); }
  void message_box(const char*, const char*) override {}
  void set_cursor_visible(bool) override {}
  void warp_mouse(int, int) override {}
  void mouse_position(int& x, int& y) override { x = y = 0; }
  void toggle_fullscreen() override {}
  bool windowed() const override { return true; }
  platform::Surface lock_work_area() override { return {}; }
  void unlock_work_area() override {}
  void present(const platform::Rect*, int) override {}
  void set_palette(const std::uint8_t*, int, int) override {}
  void set_darkness(int) override {}
  bool read_frame(std::vector<std::uint8_t>&, int&, int&) override { return false; }
  std::uint64_t performance_counter() override { return counter; }
  std::uint64_t performance_frequency() override { return frequency; }
  // Gives milliseconds only at the default frequency: the starting counter of 1,000,000 reads as
  // 1000.
  std::uint32_t system_ticks() override { return static_cast<std::uint32_t>(counter / 1000); }
  void sleep_ms(int ms) override {
    ++sleeps;
    // At the default frequency 20 ms adds 20,000 counts. Zero or less still adds one, so a loop
    // sleeping 0 until a deadline finishes.
    counter += ms > 0 ? static_cast<std::uint64_t>(ms) * frequency / 1000 : 1;
  }
};

}  // namespace vexa::test
