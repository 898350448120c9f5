// Connects the player layer to the world and the script machine: the cursor, held-object,
// mouse-area and end-flag hooks the screens call, and request 11 after a process's run.
#include "interaction/user_action.h"

namespace vexa::interaction {

// Fills the hook tables of the world and the script machine with lambdas that act on the player's
// cursor, mouse areas and end flag. They capture references, so the player and the world must stay
// in place as long as the hooks can be called, and both p.world and p.script must be set
// beforehand. The screen is read at each call, so the hooks follow a screen change.
void connect_player(PlayerState& p) {
  world::WorldHooks& h = p.world->hooks;
  CursorState& c = p.cursor;
  world::WorldState& w = *p.world;
  h.is_current_cursor = [&c](const world::GameObject& o) {
    // The null tests keep an object without its own cursor from matching when no picture or
    // animation is shown.
    return c.held == &o || (c.shown_picture && c.shown_picture == o.cursor_picture) ||
           (c.shown_animation && c.shown_animation == o.cursor_animation);
  };
  h.restore_default_cursor = [&c, &w] { show_default_cursor(c, w.screen); };
  h.free_object_cursor = [&c, &w](world::GameObject& o) { free_object_cursor(c, w.screen, o); };
  h.move_mouse_world = [&c](int dx, int dy) { move_cursor_world(c, dx, dy); };
  h.redraw_cursor = [&c, &w] { place_cursor(c, w.screen, 1); };
  h.mouse_hidden = [&c] { return cursor_hidden(c); };
  h.default_cursor_name = [&c] { return default_cursor_name(c); };
  h.set_default_cursor = [&c, &w](const char* name) { set_default_cursor(c, w.screen, name); };
  h.show_default_cursor = [&c, &w] { show_default_cursor(c, w.screen); };
  h.cursor_is_default = [&c] { return cursor_is_default_kind(c); };
  h.held_object = [&c] { return held_object(c); };
  h.set_object_cursor = [&c](world::Screen& screen, world::GameObject& o, const char* name) {
    set_object_cursor(c, &screen, &o, name);
  };
  h.close_mouse_areas = [&p, &w] { close_mouse_areas(p.areas, w); };
  // The earlier handler is copied before its slot is overwritten; it still runs, ahead of the
  // cursor's own step.
  auto freeing = h.screen_freeing;
  h.screen_freeing = [&c, freeing](world::Screen& screen) {
    if (freeing) freeing(screen);
    cursor_screen_freed(c);
  };
  h.raise_end_flag = [&p] { p.end_flag = true; };
  auto other = h.other_request;
  h.other_request = [&p, other](int code, const script::Request& request, script::Process& process) {
    // The player layer is asked first, and only a request it refuses reaches the earlier handler.
    if (!carry_out_player_request(p, code, request) && other) other(code, request, process);
  };
  script::ScriptHooks& sh = p.script->hooks;
  sh.hide_cursor = [&c, &w] { hide_cursor(c, w.screen); };
  sh.show_cursor = [&c, &w] { show_cursor(c, w.screen, true); };
}


}  // namespace vexa::interaction
