// Connects the player layer to the world: its cursor and interaction links, the screen-freeing
// step for the cursor's drawables, and request 11 carried out after a process's run.
#include "interaction/user_action_links.h"

#include "interaction/user_action.h"

namespace vexa::interaction {

// Answers the world's cursor and interaction calls from the player's state and installs the two
// link objects that do it. Cursor calls pass on the screen the world has at that moment, so the
// links need no update when it changes. The player owns both links while the world holds plain
// pointers to them, so the player must outlive their use.
bool PlayerCursorLink::is_current(const world::GameObject& o) {
  const CursorState& c = p_.cursor;
  // Pictures and animations are compared by pointer, so objects sharing the shown one all count as
  // current.
  return c.held == &o || (c.shown_picture && c.shown_picture == o.cursor_picture) ||
         (c.shown_animation && c.shown_animation == o.cursor_animation);
}
void PlayerCursorLink::restore_default() { show_default_cursor(p_.cursor, p_.world->screen); }
void PlayerCursorLink::free_object_cursor(world::GameObject& o) {
  interaction::free_object_cursor(p_.cursor, p_.world->screen, o);
}
void PlayerCursorLink::move_mouse_world(int dx, int dy) { move_cursor_world(p_.cursor, dx, dy); }
void PlayerCursorLink::redraw() { place_cursor(p_.cursor, p_.world->screen, 1); }
void PlayerCursorLink::mouse_world_position(int& x, int& y) {
  // Read through the cursor's pointers, so the answer is the position at the time of the call.
  x = *p_.cursor.mouse_x;
  y = *p_.cursor.mouse_y;
}
bool PlayerCursorLink::mouse_hidden() { return cursor_hidden(p_.cursor); }
const char* PlayerCursorLink::default_name() { return default_cursor_name(p_.cursor); }
void PlayerCursorLink::set_default(const char* name) { set_default_cursor(p_.cursor, p_.world->screen, name); }
void PlayerCursorLink::show_default() { show_default_cursor(p_.cursor, p_.world->screen); }
bool PlayerCursorLink::is_default() { return cursor_is_default_kind(p_.cursor); }
world::GameObject* PlayerCursorLink::held_object() { return interaction::held_object(p_.cursor); }

void PlayerInteractionLink::close_mouse_areas() { interaction::close_mouse_areas(p_.areas, *p_.world); }
void PlayerInteractionLink::other_request(int code, const script::Request& request, script::Process& process) {
  // A request the player layer does not take goes to the wrapped link, or is dropped when there is
  // none.
  if (!carry_out_player_request(p_, code, request) && rest_) rest_->other_request(code, request, process);
}
void PlayerInteractionLink::raise_end_flag() { p_.end_flag = true; }

void connect_player(PlayerState& p) {
  world::WorldState& w = *p.world;
  p.cursor_link = std::make_unique<PlayerCursorLink>(p);
  // Takes the world's present link as the one to wrap, so this must come before w.interaction is
  // overwritten below.
  p.interaction_link = std::make_unique<PlayerInteractionLink>(p, w.interaction);
  w.cursor = p.cursor_link.get();
  w.interaction = p.interaction_link.get();
  CursorState& c = p.cursor;
  // Screen freeing goes through a hook, not a link, so the earlier handler is saved here and
  // called first.
  auto freeing = w.hooks.screen_freeing;
  w.hooks.screen_freeing = [&c, freeing](world::Screen& screen) {
    if (freeing) freeing(screen);
    cursor_screen_freed(c);
  };
}

}  // namespace vexa::interaction
