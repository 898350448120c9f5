// The game's event queue, taken and posted under its lock, and the translated key code waiting
// to be read.
#include "interaction/input.h"

namespace vexa::interaction {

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

}  // namespace vexa::interaction
