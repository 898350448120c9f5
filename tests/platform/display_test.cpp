// The displays: the headless peer (dirty rectangles into the presented frame, layouts,
// darkness, scripted events, the fast clock), SDL2 on its dummy driver, and one real window
// under Xvfb checked through a screenshot of the X display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "core/log.h"
#include "platform/headless/headless_platform.h"
#include "platform/platform.h"
#include "../support/log_capture.h"
#include "../support/run_program.h"

namespace vexa::platform {
namespace {

DisplayConfig mode(int w, int h, int depth, bool windowed = true) {
  DisplayConfig c;
  c.width = w, c.height = h, c.depth = depth, c.windowed = windowed;
  return c;
}

// Fills a rectangle of a locked 32-bit WorkArea with one colour.
void fill32(const Surface& s, Rect r, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      std::uint8_t* p = s.pixels + y * s.pitch + x * 4;
      p[0] = blue, p[1] = green, p[2] = red, p[3] = 0;
    }
}

const std::uint8_t* at(const std::vector<std::uint8_t>& rgb, int w, int x, int y) { return &rgb[(y * w + x) * 3]; }

TEST(HeadlessDisplay, PresentShowsOnlyTheDirtyRectangles) {
  HeadlessPlatform p;
  ASSERT_TRUE(p.open_window("Morvessa", mode(64, 48, 32)));
  Surface s = p.lock_work_area();
  ASSERT_NE(s.pixels, nullptr);
  fill32(s, {0, 0, 64, 48}, 10, 20, 30);
  p.unlock_work_area();
  p.present(nullptr, 0);
  s = p.lock_work_area();
  fill32(s, {0, 0, 64, 48}, 200, 0, 0);
  p.unlock_work_area();
  Rect dirty[2] = {{10, 10, 8, 8}, {60, 40, 20, 20}};  // the second sticks out and is clipped
  p.present(dirty, 2);
  ASSERT_EQ(p.last_presented().size(), 2u);
  EXPECT_EQ(p.last_presented()[1].w, 4);
  std::vector<std::uint8_t> rgb;
  int w, h;
  ASSERT_TRUE(p.read_frame(rgb, w, h));
  ASSERT_EQ(w, 64);
  ASSERT_EQ(h, 48);
  struct Probe {
    int x, y;
    bool dirty;
  };
  for (Probe pr : {Probe{10, 10, true}, {17, 17, true}, {18, 17, false}, {9, 10, false}, {63, 47, true},
                   {59, 47, false}, {0, 0, false}}) {
    const std::uint8_t* px = at(rgb, w, pr.x, pr.y);
    EXPECT_EQ(px[0], pr.dirty ? 200 : 10) << pr.x << "," << pr.y;
    EXPECT_EQ(px[2], pr.dirty ? 0 : 30) << pr.x << "," << pr.y;
  }
  EXPECT_EQ(p.presented_frames(), 2);
}

TEST(HeadlessDisplay, PresentReadsThroughTheTorusOrigin) {
  HeadlessPlatform p;
  ASSERT_TRUE(p.open_window("Morvessa", mode(40, 30, 32)));
  Surface s = p.lock_work_area();
  fill32(s, {0, 0, 40, 30}, 0, 0, 0);
  fill32(s, {0, 0, 5, 5}, 255, 255, 255);  // WorkArea corner: screen (35, 25) with origin (5, 5)
  p.present_frame(nullptr, 0, 5, 5);
  std::vector<std::uint8_t> rgb;
  int w, h;
  ASSERT_TRUE(p.read_frame(rgb, w, h));
  EXPECT_EQ(at(rgb, w, 35, 25)[0], 255);
  EXPECT_EQ(at(rgb, w, 39, 29)[0], 255);
  EXPECT_EQ(at(rgb, w, 0, 0)[0], 0);
}

TEST(HeadlessDisplay, LayoutFollowsTheStart) {
  struct Case {
    int depth;
    bool windowed, green_6bit;
    std::uint32_t mask;
  };
  const Case cases[] = {{16, true, false, 0x3E0}, {16, false, true, 0x7E0}, {32, false, false, 0xFF00}, {8, true, false, 0}};
  for (const Case& c : cases) {
    HeadlessPlatform p;
    ASSERT_TRUE(p.open_window("Morvessa", mode(16, 8, c.depth, c.windowed)));
    Surface s = p.lock_work_area();
    EXPECT_EQ(s.green_6bit, c.green_6bit);
    EXPECT_EQ(s.depth, c.depth);
    EXPECT_EQ(s.pitch, 16 * c.depth / 8);
    EXPECT_EQ(p.display_info().green_mask, c.mask);
    p.toggle_fullscreen();
    EXPECT_EQ(p.windowed(), !c.windowed);
    EXPECT_EQ(p.display_info().green_6bit, c.green_6bit) << "toggling keeps the layout";
  }
}

// The display darkens only full screen (its gamma ramp); in a window the compositor darkens
// the pixels, so the display must leave them alone.
TEST(HeadlessDisplay, DarknessIsAppliedOnlyWhenTheDisplayDoesIt) {
  for (bool hardware : {true, false})
    for (bool windowed : {false, true}) {
      HeadlessPlatform p;
      DisplayConfig c = mode(4, 4, 32, windowed);
      c.hardware_darkness = hardware;
      ASSERT_TRUE(p.open_window("Morvessa", c));
      fill32(p.lock_work_area(), {0, 0, 4, 4}, 200, 200, 200);
      p.present(nullptr, 0);
      const bool darkens = hardware && !windowed;
      EXPECT_EQ(p.hardware_darkness(), darkens);
      std::vector<std::uint8_t> rgb;
      int w, h;
      for (auto [level, shown] : {std::pair{50, 100}, {-50, 255}, {0, 200}}) {
        p.set_darkness(level);
        ASSERT_TRUE(p.read_frame(rgb, w, h));
        EXPECT_EQ(rgb[0], darkens ? shown : 200) << level << " windowed=" << windowed;
      }
      // Leaving full screen hands the darkness to the compositor: none shown, a whole redraw asked.
      p.set_darkness(50);
      p.take_redraw_request();
      p.toggle_fullscreen();
      p.read_frame(rgb, w, h);
      EXPECT_EQ(rgb[0], 200);
      EXPECT_TRUE(p.take_redraw_request());
    }
}

TEST(HeadlessDisplay, RefusesBadModesAndCallsBeforeOpening) {
  HeadlessPlatform p;
  EXPECT_EQ(p.lock_work_area().pixels, nullptr);
  std::vector<std::uint8_t> rgb;
  int w, h;
  EXPECT_FALSE(p.read_frame(rgb, w, h));
  p.present(nullptr, 0);
  p.set_palette(nullptr, 0, 256);
  EXPECT_EQ(p.presented_frames(), 0);
  EXPECT_FALSE(p.open_window("Morvessa", mode(640, 480, 24)));
  EXPECT_FALSE(p.open_window("Morvessa", mode(0, 480, 16)));
  EXPECT_FALSE(p.is_open());
  ASSERT_TRUE(p.open_window("Morvessa", mode(8, 8, 8)));
  p.close_window();
  EXPECT_EQ(p.lock_work_area().pixels, nullptr);
}

TEST(HeadlessDisplay, RedrawRequestIsTakenOnce) {
  HeadlessPlatform p;
  ASSERT_TRUE(p.open_window("Morvessa", mode(8, 8, 16)));
  EXPECT_FALSE(p.take_redraw_request());
  p.request_redraw();
  EXPECT_TRUE(p.take_redraw_request());
  EXPECT_FALSE(p.take_redraw_request());
}

TEST(HeadlessClock, FastModeAdvancesOnlyBySleeping) {
  HeadlessPlatform p(HeadlessOptions{true, {}});
  std::uint64_t c0 = p.performance_counter();
  EXPECT_EQ(p.performance_counter(), c0);
  p.sleep_ms(40);
  EXPECT_EQ(p.performance_counter() - c0, 40u * HeadlessPlatform::kFrequency / 1000);
  p.sleep_ms(0);  // a yield costs one virtual millisecond, so yielding loops end
  EXPECT_EQ(p.system_ticks(), 41u);
  p.wait_event(25);  // nothing waits: the whole time passes
  EXPECT_EQ(p.system_ticks(), 66u);
}

TEST(HeadlessClock, RealModeMoves) {
  HeadlessPlatform p;
  std::uint64_t c0 = p.performance_counter();
  p.sleep_ms(5);
  EXPECT_GE(p.performance_counter() - c0, 4u * HeadlessPlatform::kFrequency / 1000);
}

TEST(HeadlessEvents, FromAFileInOrderWithTimes) {
  test_support::LogCapture log(1);
  const std::string path = ::testing::TempDir() + "vexa_events_" + std::to_string(getpid()) + ".txt";
  {
    std::ofstream f(path);
    f << "# a session\nmove 10 20\nkey 31 115\nfly 1 2\n\nat 100 down left 10 20\nup left 10 20\nquit\n";
  }
  HeadlessPlatform p(HeadlessOptions{true, path});
  ASSERT_TRUE(p.open_window("Morvessa", mode(64, 48, 16)));
  EXPECT_TRUE(log.has(".txt line 4: unknown event 'fly'")) << log.text();
  Event e;
  ASSERT_TRUE(p.poll_event(e));
  EXPECT_EQ(e.type, EventType::MouseMove);
  ASSERT_TRUE(p.poll_event(e));
  EXPECT_EQ(e.character, 115);
  EXPECT_FALSE(p.poll_event(e)) << "the press waits for its time";
  p.wait_event(500);  // ends at the press's time
  EXPECT_EQ(p.system_ticks(), 100u);
  ASSERT_TRUE(p.poll_event(e));
  EXPECT_EQ(e.type, EventType::MouseDown);
  ASSERT_TRUE(p.poll_event(e));
  ASSERT_TRUE(p.poll_event(e));
  EXPECT_EQ(e.type, EventType::Quit);
  EXPECT_FALSE(p.poll_event(e));
  int x, y;
  p.mouse_position(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_FALSE(p.load_events((::testing::TempDir() + "no_such_events.txt").c_str()));
}

TEST(HeadlessEvents, PushedByATest) {
  HeadlessPlatform p;
  Event e;
  e.type = EventType::KeyDown;
  e.scan_code = 63;
  p.push_event(e);
  e.type = EventType::Inactive;
  p.push_event(e);
  Event out;
  ASSERT_TRUE(p.poll_event(out));
  EXPECT_EQ(out.scan_code, 63);
  ASSERT_TRUE(p.poll_event(out));
  EXPECT_EQ(out.type, EventType::Inactive);
  EXPECT_FALSE(p.poll_event(out));
}

// SDL on its dummy video driver: the same contract without a screen.
struct Sdl2Dummy : ::testing::Test {
  void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 0); }
};

TEST_F(Sdl2Dummy, PresentsAndReadsBack) {
  for (int depth : {8, 16, 32}) {
    auto p = make_sdl2_platform();
    ASSERT_TRUE(p->open_window("Morvessa", mode(32, 24, depth))) << depth;
    EXPECT_FALSE(p->hardware_darkness()) << "a window never darkens on its own";
    Surface s = p->lock_work_area();
    ASSERT_NE(s.pixels, nullptr);
    EXPECT_FALSE(s.green_6bit);
    std::memset(s.pixels, 0xFF, static_cast<std::size_t>(s.pitch) * s.height);
    p->unlock_work_area();
    Rect r{4, 4, 8, 8};
    p->present(&r, 1);
    std::vector<std::uint8_t> rgb;
    int w, h;
    ASSERT_TRUE(p->read_frame(rgb, w, h));
    EXPECT_EQ(at(rgb, w, 4, 4)[0], 0xF8 | (depth != 16 ? 0x07 : 0)) << depth;
    EXPECT_EQ(at(rgb, w, 3, 4)[0], 0) << depth;
    p->toggle_fullscreen();
    EXPECT_TRUE(p->hardware_darkness());
    p->set_darkness(100);
    p->present(nullptr, 0);
    ASSERT_TRUE(p->read_frame(rgb, w, h));
    EXPECT_EQ(at(rgb, w, 4, 4)[0], 0) << depth;
    Event e;
    for (int i = 0; i < 100 && p->poll_event(e); ++i) {}
    p->close_window();
    EXPECT_FALSE(p->read_frame(rgb, w, h));
  }
}

// Both displays keep the WorkArea's pixels through whole presents and a blackout of the
// shown picture, and show a frame drawn whole after the caller let the old pixels go.
TEST_F(Sdl2Dummy, WorkAreaSurvivesWholePresentsAndBlackouts) {
  for (bool sdl : {false, true})
    for (int depth : {8, 16, 32}) {
      std::unique_ptr<Platform> p = sdl ? make_sdl2_platform() : make_headless_platform();
      const std::string what = std::string(sdl ? "sdl2" : "headless") + " depth " + std::to_string(depth);
      ASSERT_TRUE(p->open_window("Morvessa", mode(32, 24, depth))) << what;
      auto paint = [&](std::uint8_t value) {
        Surface s = p->lock_work_area();
        std::vector<std::uint8_t> pixels(s.pixels, s.pixels + static_cast<std::size_t>(s.pitch) * s.height);
        std::memset(s.pixels, value, pixels.size());
        p->unlock_work_area();
        return pixels;  // what the WorkArea held before
      };
      auto shown = [&](int x, int y) {
        std::vector<std::uint8_t> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(p->read_frame(rgb, w, h));
        return rgb.empty() ? -1 : at(rgb, w, x, y)[1];
      };
      paint(0xFF);
      p->present(nullptr, 0);
      const int white = shown(5, 5);
      EXPECT_GT(white, 0) << what;
      p->clear_display();
      EXPECT_EQ(shown(5, 5), 0) << what;
      EXPECT_EQ(paint(0xFF), std::vector<std::uint8_t>(static_cast<std::size_t>(32) * 24 * (depth / 8), 0xFF)) << what;
      Rect r{4, 4, 8, 8};
      p->present(&r, 1);
      EXPECT_EQ(shown(5, 5), white) << what;
      EXPECT_EQ(shown(20, 20), 0) << what;
      p->discard_work_area();
      paint(0);  // every pixel redrawn
      p->present(nullptr, 0);
      EXPECT_EQ(shown(5, 5), 0) << what;
      p->close_window();
    }
}

// SDL events as the window system would send them, pushed into SDL's own queue.
TEST_F(Sdl2Dummy, TranslatesSdlEvents) {
  auto p = make_sdl2_platform();
  ASSERT_TRUE(p->open_window("Morvessa", mode(32, 24, 16)));
  Event e;
  while (p->poll_event(e)) {}
  auto key = [](SDL_Scancode code, Uint16 mod = KMOD_NONE) {
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.scancode = code;
    k.key.keysym.mod = mod;
    SDL_PushEvent(&k);
  };
  auto text = [](const char* t) {
    SDL_Event k{};
    k.type = SDL_TEXTINPUT;
    std::snprintf(k.text.text, sizeof k.text.text, "%s", t);
    SDL_PushEvent(&k);
  };
  auto button = [](Uint32 type, Uint8 b, Uint8 clicks, int x, int y) {
    SDL_Event m{};
    m.type = type;
    m.button.button = b;
    m.button.clicks = clicks;
    m.button.x = x;
    m.button.y = y;
    SDL_PushEvent(&m);
  };
  auto window = [](SDL_WindowEventID id) {
    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = id;
    SDL_PushEvent(&w);
  };
  struct Expect {
    EventType type;
    int scan, character, button = 0, x = 0, y = 0;
  };
  key(SDL_SCANCODE_F5);
  key(SDL_SCANCODE_A);
  text("a");
  key(SDL_SCANCODE_RETURN, KMOD_LALT);  // Alt+Enter toggles full screen and is no key
  key(SDL_SCANCODE_BACKSPACE);
  key(SDL_SCANCODE_S);
  text("\xC5\xA1");                    // š, composed by the input method
  text("\xE2\x82\xAC\xE4\xB8\x80");  // € then a character outside the code page
  key(SDL_SCANCODE_LSHIFT);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 3, 4);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 3, 4);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 99, -5);  // clamped into the picture
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_X1, 1, 1, 1);       // no such game button
  window(SDL_WINDOWEVENT_MINIMIZED);
  window(SDL_WINDOWEVENT_RESTORED);
  const Expect expected[] = {
      {EventType::KeyDown, 63, 0},     {EventType::KeyDown, 30, 'a'},  {EventType::KeyDown, 14, 8},
      {EventType::KeyDown, 31, 154},   {EventType::KeyDown, 0, 128},   {EventType::KeyDown, 42, 0},
      {EventType::MouseDown, 0, 0, kButtonLeft, 3, 4}, {EventType::MouseDoubleDown, 0, 0, kButtonLeft, 3, 4},
      {EventType::MouseUp, 0, 0, kButtonRight, 31, 0}, {EventType::Inactive, 0, 0},
      {EventType::Active, 0, 0},
  };
  for (const Expect& x : expected) {
    Event got;
    // Window events of the toggle may come in between: only those of the pushed kinds count.
    do {
      ASSERT_TRUE(p->poll_event(got)) << "missing event " << static_cast<int>(x.type);
    } while (got.type != x.type);
    EXPECT_EQ(got.scan_code, x.scan) << static_cast<int>(x.type);
    EXPECT_EQ(got.character, x.character) << x.scan;
    EXPECT_EQ(got.button, x.button);
    EXPECT_EQ(got.x, x.x);
    EXPECT_EQ(got.y, x.y);
  }
  EXPECT_FALSE(p->windowed()) << "Alt+Enter went to full screen";
  p->close_window();
}

TEST_F(Sdl2Dummy, RefusesABadMode) {
  auto p = make_sdl2_platform();
  EXPECT_FALSE(p->open_window("Morvessa", mode(640, 480, 15)));
  EXPECT_EQ(p->lock_work_area().pixels, nullptr);
  p->present(nullptr, 0);
}

// Reads a binary PPM (P6) as ImageMagick writes it.
bool read_ppm(const std::string& path, int& w, int& h, std::vector<std::uint8_t>& rgb) {
  std::ifstream f(path, std::ios::binary);
  std::string magic;
  int maxval;
  f >> magic >> w >> h >> maxval;
  if (!f || magic != "P6" || maxval != 255 || w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
  f.get();
  rgb.resize(static_cast<std::size_t>(w) * h * 3);
  f.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return static_cast<std::size_t>(f.gcount()) == rgb.size();
}

// Runs inside Xvfb (started by the test below): a real window on the x11 driver, half red and
// half blue, then a screenshot of the root window.
TEST(XvfbChild, ShowsTheFrame) {
  const char* out = std::getenv("VEXA_XVFB_SHOT");
  if (!out) GTEST_SKIP() << "runs only inside the Xvfb test";
  auto p = make_sdl2_platform();
  DisplayConfig c = mode(64, 48, 32);
  c.integer_scale = true;
  ASSERT_TRUE(p->open_window("Morvessa", c));
  Surface s = p->lock_work_area();
  fill32(s, {0, 0, 32, 48}, 255, 0, 0);
  fill32(s, {32, 0, 32, 48}, 0, 0, 255);
  p->unlock_work_area();
  auto settle = [&] {  // let the X server catch up, presenting meanwhile
    for (int i = 0; i < 10; ++i) {
      Event e;
      while (p->poll_event(e)) {}
      p->present(nullptr, 0);
      p->sleep_ms(50);
    }
  };
  settle();
  std::string cmd = std::string("import -window root -depth 8 ppm:") + out;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // The player widens the window: the picture keeps 4:3 at a whole factor (2: 128 x 96).
  SDL_Window* window = SDL_GetWindowFromID(1);
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 200, 100);
  settle();
  cmd = std::string("import -window root -depth 8 ppm:") + out + ".wide";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  p->close_window();
}

TEST(RealWindow, FrameAppearsOnTheXDisplay) {
  using test_support::have_program;
  if (!have_program("xvfb-run") || !have_program("import") || !have_program("xauth"))
    GTEST_SKIP() << "xvfb-run, xauth or import missing";
  const std::string shot = ::testing::TempDir() + "vexa_xvfb_shot_" + std::to_string(getpid()) + ".ppm";
  std::remove(shot.c_str());
  std::remove((shot + ".wide").c_str());
  std::string cmd = "xvfb-run -a -s '-screen 0 320x240x24' env SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 "
                    "VEXA_XVFB_SHOT=" + shot + " /proc/" + std::to_string(getpid()) +
                    "/exe --gtest_filter=XvfbChild.ShowsTheFrame >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  struct Shot {
    std::string path;
    long half;  // pixels in each half of the picture
  };
  // (Full screen is not checked here: without a window manager the X window keeps its size.)
  for (const Shot& s : {Shot{shot, 32 * 48}, Shot{shot + ".wide", 64 * 96}}) {
    int w, h;
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(read_ppm(s.path, w, h, rgb)) << s.path;
    // Wherever the picture went, its left half is red and its right half blue.
    long red = 0, blue = 0, red_x = 0, blue_x = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* px = at(rgb, w, x, y);
        if (px[0] > 200 && px[1] < 50 && px[2] < 50) ++red, red_x += x;
        if (px[2] > 200 && px[0] < 50 && px[1] < 50) ++blue, blue_x += x;
      }
    EXPECT_EQ(red, s.half) << s.path;
    EXPECT_EQ(blue, s.half) << s.path;
    if (red && blue) {
      EXPECT_LT(red_x / red, blue_x / blue);
    }
  }
}

}  // namespace
}  // namespace vexa::platform
