// The game controller's pointer movement and its buttons as mouse clicks and keys.
#include "platform/controller.h"

#include <algorithm>
#include <cmath>

namespace vexa::platform {

namespace {

// A stick axis beyond the dead zone as -1..1, the rest of the range rescaled to start at 0.
double deflection(int axis) {
  if (std::abs(axis) <= kStickDeadZone) return 0;
  // Axis 20000 gives (20000 - 8000) / 24767, about 0.48. Axis -32768 gives slightly more than 1
  // before the sign is applied, hence the min below.
  double v = (std::abs(axis) - kStickDeadZone) / static_cast<double>(32767 - kStickDeadZone);
  return std::min(1.0, v) * (axis < 0 ? -1 : 1);
}

constexpr int kScanEscape = 1, kScanF2 = 60, kScanF3 = 61;

}  // namespace

bool controller_move(ControllerState& pad, int elapsed_ms, int width, int height, int& out_x, int& out_y) {
  double dx = deflection(pad.axis_x), dy = deflection(pad.axis_y);
  // A held d-pad direction replaces the stick's value with full deflection; right wins over left,
  // and down over up.
  if (pad.held[kPadLeft]) dx = -1;
  if (pad.held[kPadRight]) dx = 1;
  if (pad.held[kPadUp]) dy = -1;
  if (pad.held[kPadDown]) dy = 1;
  int old_x = static_cast<int>(pad.x), old_y = static_cast<int>(pad.y);
  // Both axes use the speed derived from the width: at 640 pixels, a 10 ms step moves up to 640 /
  // 1500 * 10, about 4.3 pixels.
  double speed = static_cast<double>(width) / kCrossMilliseconds * std::max(0, elapsed_ms);
  // The fraction stays in pad, so slow movement adds up over several steps. clamp needs width and
  // height to be at least 1.
  pad.x = std::clamp(pad.x + dx * speed, 0.0, static_cast<double>(width - 1));
  pad.y = std::clamp(pad.y + dy * speed, 0.0, static_cast<double>(height - 1));
  out_x = static_cast<int>(pad.x);
  out_y = static_cast<int>(pad.y);
  return out_x != old_x || out_y != old_y;
}

bool controller_button_event(const ControllerState& pad, ControllerButton button, bool down, Event& out) {
  out = Event{};
  out.x = static_cast<int>(pad.x);
  out.y = static_cast<int>(pad.y);
  switch (button) {
    case kPadA: out.button = kButtonLeft; break;
    case kPadB: out.button = kButtonRight; break;
    case kPadX: out.button = kButtonMiddle; break;
    case kPadStart: case kPadBack: case kPadY:
      // Keys are sent on the press only; the release yields no event.
      if (!down) return false;
      out.type = EventType::KeyDown;
      out.scan_code = button == kPadStart ? kScanEscape : button == kPadBack ? kScanF2 : kScanF3;
      out.character = button == kPadStart ? 27 : 0;
      return true;
    default:
      return false;
  }
  out.type = down ? EventType::MouseDown : EventType::MouseUp;
  return true;
}

}  // namespace vexa::platform
