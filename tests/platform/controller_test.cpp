// The game controller's pointer: dead zone, a speed relative to the picture, the d-pad, the
// picture's edges; its buttons as clicks at the pointer and as the Escape, F2 and F3 keys; and a
// virtual pad driving the SDL window on the dummy video driver; clicks over the picture's bars.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/controller.h"
#include "platform/platform.h"

namespace vexa::platform {
namespace {

TEST(Controller, StickMovesThePointerRelativeToThePictureAndStopsAtItsEdges) {
  struct Case {
    int axis_x, axis_y;
    bool dpad_right;
    int width, ms;
    int want_x, want_y;
  } cases[] = {
      {4000, -4000, false, 640, 100, 320, 240},     // inside the dead zone: still
      {32767, 0, false, 640, 150, 384, 240},        // full right: a tenth of the crossing time, a tenth of the width
      {32767, 0, false, 1280, 150, 448, 240},       // a wider picture: as many picture widths per second
      {0, -32767, false, 640, 3000, 320, 0},        // long enough to hit the top edge: clamped
      {0, 0, true, 640, 1500, 639, 240},            // the d-pad at full speed, clamped at the right edge
  };
  for (const Case& c : cases) {
    ControllerState pad;
    pad.x = 320;
    pad.y = 240;
    pad.axis_x = c.axis_x;
    pad.axis_y = c.axis_y;
    pad.held[kPadRight] = c.dpad_right;
    int x = 0, y = 0;
    bool moved = controller_move(pad, c.ms, c.width, 480, x, y);
    EXPECT_EQ(x, c.want_x) << c.axis_x << "," << c.axis_y << " width " << c.width;
    EXPECT_EQ(y, c.want_y);
    EXPECT_EQ(moved, x != 320 || y != 240);
  }
}

TEST(Controller, ButtonsClickAtThePointerAndPressKeys) {
  ControllerState pad;
  pad.x = 100.7;
  pad.y = 50.2;
  Event e;
  ASSERT_TRUE(controller_button_event(pad, kPadB, true, e));
  EXPECT_EQ(e.type, EventType::MouseDown);
  EXPECT_EQ(e.button, kButtonRight);
  EXPECT_EQ(e.x, 100);
  EXPECT_EQ(e.y, 50);
  ASSERT_TRUE(controller_button_event(pad, kPadX, false, e));
  EXPECT_EQ(e.type, EventType::MouseUp);
  EXPECT_EQ(e.button, kButtonMiddle);
  struct Key {
    ControllerButton button;
    int scan;
  } keys[] = {{kPadStart, 1}, {kPadBack, 60}, {kPadY, 61}};
  for (const Key& k : keys) {
    ASSERT_TRUE(controller_button_event(pad, k.button, true, e));
    EXPECT_EQ(e.type, EventType::KeyDown);
    EXPECT_EQ(e.scan_code, k.scan);
    EXPECT_FALSE(controller_button_event(pad, k.button, false, e));  // keys act on the press only
  }
  EXPECT_FALSE(controller_button_event(pad, kPadUp, true, e));  // the d-pad only moves
}

// A virtual controller on SDL's dummy video driver: its A button clicks at the pointer, its
// Start button presses Escape, and a held stick moves the pointer over the following polls.
TEST(Controller, VirtualPadDrivesTheSdlWindow) {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");  // the dummy window never has the focus
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    GTEST_SKIP() << SDL_GetError();
  }
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  auto platform = make_sdl2_platform();
  DisplayConfig config;
  config.controller = true;
  ASSERT_TRUE(platform->open_window("pad", config));
  auto drain = [&](std::vector<Event>& out) {
    SDL_JoystickUpdate();
    Event e;
    while (platform->poll_event(e)) out.push_back(e);
  };
  std::vector<Event> events;
  drain(events);
  events.clear();
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  drain(events);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
  drain(events);
  auto has = [&](EventType type, int button_or_scan) {
    for (const Event& e : events)
      if (e.type == type && (type == EventType::KeyDown ? e.scan_code : e.button) == button_or_scan) return true;
    return false;
  };
  EXPECT_TRUE(has(EventType::MouseDown, kButtonLeft));
  EXPECT_TRUE(has(EventType::MouseUp, kButtonLeft));
  EXPECT_TRUE(has(EventType::KeyDown, 1));
  events.clear();
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  for (int i = 0; i < 10; ++i) {
    SDL_Delay(15);
    drain(events);
  }
  int x = -1;
  for (const Event& e : events)
    if (e.type == EventType::MouseMove) x = e.x;
  EXPECT_GT(x, 320);  // started in the middle of the picture, moved right
  platform->close_window();
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Presses over the bars around the picture are dropped with their releases; a release there of
// a press on the picture arrives at the picture's edge.
TEST(PointerOnThePicture, PressesOverTheBarsAreNeverClicks) {
  auto platform = make_sdl2_platform();
  DisplayConfig config;
  ASSERT_TRUE(platform->open_window("bars", config));
  Event e;
  while (platform->poll_event(e)) {
  }
  auto button = [](Uint32 type, int x, int y) {
    SDL_Event m{};
    m.type = type;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.clicks = 1;
    m.button.x = x;
    m.button.y = y;
    SDL_PushEvent(&m);
  };
  button(SDL_MOUSEBUTTONDOWN, -4, 100);
  button(SDL_MOUSEBUTTONUP, -4, 100);
  button(SDL_MOUSEBUTTONDOWN, 10, 100);
  button(SDL_MOUSEBUTTONUP, 700, 100);
  std::vector<Event> got;
  while (platform->poll_event(e))
    if (e.type == EventType::MouseDown || e.type == EventType::MouseUp) got.push_back(e);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].type, EventType::MouseDown);
  EXPECT_EQ(got[0].x, 10);
  EXPECT_EQ(got[1].type, EventType::MouseUp);
  EXPECT_EQ(got[1].x, 639);
  platform->close_window();
}

}  // namespace
}  // namespace vexa::platform
