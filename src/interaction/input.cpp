// The input layer's set-up, the keyboard and mouse installation, the mouse position and the
// window-event handler; the bindings, the event queue and the tool swap have files of their own.
#include "interaction/input.h"

#include "core/log.h"

namespace vexa::interaction {

// Run this before bind_startup_keys: clearing the roots empties the lists, so nodes bound earlier
// would no longer be reached. The hooks and the mouse positions keep their values.
void input_init(InputState& in, int charset_option) {
  in.current_key = 0;
  in.key_code = 0;
  in.pending_scan = -1;
  in.dead_caron = in.dead_acute = false;
  in.keyboard_installed = false;
  build_keyboard_charset(charset_option, in.charset);
  in.keyboard_root = {};
  for (BindingNode& root : in.mouse_roots) root = {};
  in.tick = {};
  in.event = {};
  clear_events(in);
  // 0 is a valid button, so -1 marks that none was pressed yet.
  in.last_down_button = -1;
  in.last_down_double = false;
  in.film_playing = in.film_skip = false;
  in.editor = {};
}

void install_input(InputState& in, platform::Platform& platform) {
  platform.set_cursor_visible(true);
  in.keyboard_installed = true;
  core::log_printf(4, "keyboard handler installed\n");
}

void remove_input(InputState& in, platform::Platform& platform) {
  platform.set_cursor_visible(false);
  // From here run_list posts each key as kEventEditorKey and leaves the keyboard bindings alone.
  // Clearing key_code keeps an unread key from being taken later.
  in.keyboard_installed = false;
  in.key_code = 0;
  core::log_printf(4, "mouse handler removed\n");
  core::log_printf(4, "keyboard handler removed\n");
}

// Events may move the raw position at any time; copying it here gives the game one position until
// the next call.
void read_mouse(InputState& in) {
  in.game_x = in.raw_x;
  in.game_y = in.raw_y;
}

// The offset shows only at the next read_mouse: with x = 100 and dx = 4, game_x is 100 now and
// becomes 96 then, unless a mouse event sets raw_x first.
void set_mouse(InputState& in, platform::Platform& platform, int x, int y, int dx, int dy) {
  platform.warp_mouse(x, y);
  core::log_printf(5, "set mouse x=%d, y=%d\n", x, y);
  in.game_x = x;
  in.game_y = y;
  in.raw_x = x - dx;
  in.raw_y = y - dy;
}

namespace {

bool valid_button(int b) { return b >= 0 && b < platform::kMouseButtons; }

void mouse_event(InputState& in, const platform::Event& e, bool& running) {
  if (in.film_playing) return;
  running = true;  // the pointer is over the game picture
  in.raw_x = e.x;
  in.raw_y = e.y;
  if (e.type != platform::EventType::MouseUp || !valid_button(e.button)) return;
  bool double_click = in.last_down_button == e.button && in.last_down_double;
  // The release runs the list, using what the last press recorded. Button 1 gives root 1, or 3 + 1
  // = 4 after a double press, so the button order must match MouseRoot.
  run_node(in, in.mouse_roots[double_click ? kRootLeftDouble + e.button : kRootLeftClick + e.button]);
}

}  // namespace

void input_window_event(InputState& in, const platform::Event& e, bool& running) {
  switch (e.type) {
    case platform::EventType::Quit:
      break;
    case platform::EventType::Active:
      running = true;
      break;
    case platform::EventType::Inactive:
      running = false;
      break;
    case platform::EventType::MouseLeave:
      if (!in.film_playing) running = false;
      break;
    case platform::EventType::KeyDown:
      // During a film a key only asks to skip; it is not translated, so no binding sees it.
      if (in.film_playing) {
        in.film_skip = true;
        break;
      }
      if (e.ctrl && e.scan_code == kScanF12 && in.hooks.toggle_fade) in.hooks.toggle_fade(in.hooks.user);
      translate_key(in, e.scan_code, e.character);
      break;
    case platform::EventType::MouseDown:
    case platform::EventType::MouseDoubleDown:
      // Recorded even during a film, so the next release is compared with the latest press.
      in.last_down_button = e.button;
      in.last_down_double = e.type == platform::EventType::MouseDoubleDown;
      if (in.film_playing) in.film_skip = true;
      break;
    case platform::EventType::MouseMove:
    case platform::EventType::MouseUp:
      mouse_event(in, e, running);
      break;
  }
}

}  // namespace vexa::interaction
