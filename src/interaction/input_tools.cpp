// The tool swap: a tool brings its own binding lists and tick and event callbacks, installed in
// place of the current ones and given back when it is removed.
#include "interaction/input.h"

#include "core/log.h"

namespace vexa::interaction {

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

}  // namespace vexa::interaction
