// Event lines from arbitrary bytes: every parsed event must write back to a line that reads as
// the same event, and must pass through the input layer (bindings, queue, line editor) safely.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "interaction/input.h"
#include "platform/event_text.h"
#include "platform/headless/headless_platform.h"

using namespace vexa::interaction;
using namespace vexa::platform;

namespace {
int post_click(InputState& in, BindingNode&) {
  post_event(in, 3, in.raw_x, in.raw_y, 0);
  return 1;
}
int start_editor(InputState& in, BindingNode&) {
  if (in.current_key == 20) start_text_input(in);
  return 1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputState in;
  input_init(in, 1250);
  HeadlessPlatform platform;
  install_input(in, platform);
  BindingNode click, key;
  click.action = post_click;
  key.action = start_editor;
  bind(click, in.mouse_roots[kRootLeftClick]);
  bind(click, in.mouse_roots[kRootLeftClick]);
  bind(key, in.keyboard_root);
  bool running = true;

  std::string line;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != '\n') {
      line.push_back(static_cast<char>(data[i]));
      continue;
    }
    Event e;
    std::uint32_t at = 0;
    std::string error;
    if (parse_event_line(line.c_str(), e, at, error) == EventLine::Event) {
      std::string again = format_event(e);
      Event back;
      if (parse_event_line(again.c_str(), back, at, error) != EventLine::Event || format_event(back) != again)
        std::abort();
      input_window_event(in, e, running);
      QueuedEvent q;
      while (take_event(in, q)) tool_event(in, q);
    }
    line.clear();
  }
  return 0;
}
