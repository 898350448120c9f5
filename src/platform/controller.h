// A game controller as a pointer and a few keys: the left stick or the d-pad moves the pointer
// at a speed relative to the picture (so it crosses a scaled window in the same time), the face
// buttons click left, right and middle, and Start, Back and Y press Escape, F2 and F3.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace vexa::platform {

enum ControllerButton {
  kPadA, kPadB, kPadX, kPadY, kPadBack, kPadStart, kPadUp, kPadDown, kPadLeft, kPadRight, kPadButtons
};

constexpr int kStickDeadZone = 8000;       // of 32767
constexpr int kCrossMilliseconds = 1500;   // full deflection crosses the picture's width in this time
constexpr int kControllerStepMs = 10;      // pointer steps while the stick is held

struct ControllerState {
  int axis_x = 0, axis_y = 0;  // -32768..32767
  bool held[kPadButtons] = {};
  double x = 0, y = 0;         // the pointer, in picture pixels with fractions
  std::uint32_t last_step = 0;
};

// The pointer position after `elapsed_ms` of the current deflection, kept inside the picture.
// True when it moved by at least one whole pixel.
bool controller_move(ControllerState& pad, int elapsed_ms, int width, int height, int& out_x, int& out_y);

// The event a button press or release stands for at the pointer; false for buttons that move.
bool controller_button_event(const ControllerState& pad, ControllerButton button, bool down, Event& out);

}  // namespace vexa::platform
