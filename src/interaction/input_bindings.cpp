// Binding lists of the input layer: binding a node to a list, running a list against the key
// or button just pressed, and the start-up quit and grab keys.
#include "interaction/input.h"

namespace vexa::interaction {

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

}  // namespace vexa::interaction
