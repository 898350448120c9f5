// Binding lists, the locked event queue, tools, the mouse and the window-event handler of the
// input layer.
#include "interaction/input.h"

#include "core/log.h"

namespace vexa::interaction {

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
  in.last_down_button = -1;
  in.last_down_double = false;
  in.film_playing = in.film_skip = false;
  in.editor = {};
}

void bind(BindingNode& node, BindingNode& root) {
  // Binding a node that is already in this list again would make the list a loop: take it
  // out first so it only moves to the front.
  for (BindingNode** link = &root.child; *link; link = &(*link)->next) {
    if (*link == &node) {
      *link = node.next;
      break;
    }
  }
  node.next = root.child;
  root.child = &node;
}

namespace {
// True when the key of the node's slot was pressed; an unassigned slot (0) matches nothing.
int slot_key_pressed(InputState& in, BindingNode& node) {
  const auto* b = static_cast<const StartupBindings*>(node.user);
  const int key = b->key_slots[node.value];
  return key != 0 && key == in.current_key;
}
int post_grab(InputState& in, BindingNode&) {
  post_event(in, kEventGrab, 0, 0, in.current_key);
  return 1;
}
}  // namespace

void bind_startup_keys(InputState& in, StartupBindings& b, const int* key_slots, BindingFn quit_action,
                       void* quit_user) {
  b.key_slots = key_slots;
  b.quit_user = quit_user;
  b.quit = {slot_key_pressed, quit_action, nullptr, nullptr, &b, kQuitKeySlot};
  b.grab = {slot_key_pressed, post_grab, nullptr, nullptr, &b, kGrabKeySlot};
  bind(b.quit, in.keyboard_root);
  bind(b.grab, in.keyboard_root);
}

int run_node(InputState& in, BindingNode& node) {
  if (node.action) return node.action(in, node);
  return run_list(in, node);
}

int run_list(InputState& in, BindingNode& node) {
  if (&node == &in.keyboard_root) {
    if (!in.keyboard_installed) {
      post_event(in, kEventEditorKey, 0, 0, in.current_key);
      return 1;
    }
    if (no_tool(in)) post_event(in, kEventKey, in.tick_mouse_x, in.tick_mouse_y, in.current_key);
  }
  for (BindingNode* child = node.child; child; child = child->next)
    if (!child->test || child->test(in, *child)) return run_node(in, *child);
  return 1;
}

void post_event(InputState& in, int type, int x, int y, int key) {
  std::lock_guard<std::mutex> lock(in.queue_lock);
  int next = (in.queue_write + 1) % kEventQueueSize;
  if (next == in.queue_read) return;  // full: the new event is dropped
  in.queue[in.queue_write] = {type, x, y, key};
  in.queue_write = next;
}

bool take_event(InputState& in, QueuedEvent& out) {
  std::lock_guard<std::mutex> lock(in.queue_lock);
  if (in.queue_read == in.queue_write) return false;
  out = in.queue[in.queue_read];
  in.queue_read = (in.queue_read + 1) % kEventQueueSize;
  return true;
}

void clear_events(InputState& in) {
  std::lock_guard<std::mutex> lock(in.queue_lock);
  in.queue_read = in.queue_write = 0;
}

int take_key_code(InputState& in) {
  int k = in.key_code;
  in.key_code = 0;
  return k;
}

int peek_key_code(const InputState& in) { return in.key_code; }

void install_input(InputState& in, platform::Platform& platform) {
  platform.set_cursor_visible(true);
  in.keyboard_installed = true;
  core::log_printf(4, "keyboard handler installed\n");
}

void remove_input(InputState& in, platform::Platform& platform) {
  platform.set_cursor_visible(false);
  in.keyboard_installed = false;
  in.key_code = 0;
  core::log_printf(4, "mouse handler removed\n");
  core::log_printf(4, "keyboard handler removed\n");
}

void install_tool(InputState& in, InputTool* tool) {
  if (!tool) core::fatal_error("Cannot install NULL tool");
  for (int i = 0; i < kMouseRoots; ++i) in.mouse_roots[i].child = tool->mouse_heads[i];
  in.keyboard_root.child = tool->keyboard_head;
  in.tick = tool->tick;
  in.event = tool->event;
}

void remove_tool(InputState& in, InputTool* tool) {
  if (!tool) core::fatal_error("Cannot remove NULL tool");
  for (int i = 0; i < kMouseRoots; ++i) {
    tool->mouse_heads[i] = in.mouse_roots[i].child;
    in.mouse_roots[i].child = nullptr;
  }
  tool->keyboard_head = in.keyboard_root.child;
  in.keyboard_root.child = nullptr;
  tool->tick = in.tick;
  tool->event = in.event;
  in.tick = {};
  in.event = {};
}

void set_tool_callbacks(InputState& in, TickCallback tick, EventCallback event) {
  in.tick = tick;
  in.event = event;
}

void tool_tick(InputState& in) {
  if (in.tick.fn) in.tick.fn(in, in.tick.user);
}

void tool_event(InputState& in, const QueuedEvent& event) {
  if (in.event.fn) in.event.fn(in, event, in.event.user);
}

bool no_tool(const InputState& in) { return !in.tick.fn && !in.event.fn; }

void read_mouse(InputState& in) {
  in.game_x = in.raw_x;
  in.game_y = in.raw_y;
}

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
      if (in.film_playing) {
        in.film_skip = true;
        break;
      }
      if (e.ctrl && e.scan_code == kScanF12 && in.hooks.toggle_fade) in.hooks.toggle_fade(in.hooks.user);
      translate_key(in, e.scan_code, e.character);
      break;
    case platform::EventType::MouseDown:
    case platform::EventType::MouseDoubleDown:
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
