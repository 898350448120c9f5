// The user actions: which object handler one queued click or key starts, the walk when a click
// hits nothing, the interruption of the previous action's walk, the Escape key's end flag and
// the frame tick's player steps (mouse areas, hover, one event, the cursor).
#include "interaction/user_action.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

#include "core/log.h"

namespace vexa::interaction {

namespace {

// Turns queued clicks and keys into script processes, walks, inventory calls and screen requests.
// The mouse step stores the position, the hover step finds the object under it, and
// dispatch_player_event hands that object and one event to a ua_ function. Those return true when
// the click is used up; false lets the dispatcher try the held object or the move action. All
// share one PlayerState, whose text, character, inventory and input members are used without a
// null check and so must be set before the first step.
bool has(std::int32_t entry) { return entry > 0; }

// The first slot with a positive entry and a matching name wins, ignoring case. 0 means no
// handler, so callers can test the result directly.
std::int32_t with_entry(const world::GameObject& object, const char* name) {
  const script::ScriptObject& s = object.script;
  for (int i = 0; s.with_handlers && i < s.with_slot_count; ++i)
    if (has(s.with_handlers[i].entry) && strcasecmp(s.with_handlers[i].name, name) == 0)
      return s.with_handlers[i].entry;
  return 0;
}

// The text check and the player lock every action passes first: true when the action ends here.
bool action_swallowed(PlayerState& p) {
  // The text gets the click before the lock is checked, so a text can take a click even while the
  // player is disabled.
  if (p.text->click()) return true;
  return !script::player_enabled(*p.script);
}

// While the world is restricted, only objects whose special_only is exactly 1 may react.
bool restricted_out(const PlayerState& p, const world::GameObject& object) {
  return p.world->restricted && object.special_only != 1;
}

// Starts a user-action handler, logs it ("ua: <what> charpos(...)") and interrupts the walk of
// the previous action. Returns the process slot or -1.
int start_logged(PlayerState& p, world::GameObject& object, std::int32_t entry, char kind, const char* what, int x,
                 int y, bool stop_walk = true) {
  // Read before the handler starts and the old walk is halted, so the log shows where the
  // character stood at the click.
  int cx, cy, cm;
  p.character->position(cx, cy, cm);
  int slot = script::start_action(*p.script, object.script, entry, kind);
  // Logged even without verbose. The previous action keeps walking, because it is stopped only
  // once the new handler has a slot.
  if (slot < 0) {
    core::log_printf(5, "ua: %s charpos(%d,%d,%d)\n", what, cx, cy, cm);
    return -1;
  }
  // May free the new slot again when the character cannot halt, so a returned slot does not prove
  // that the handler will run.
  if (stop_walk) stop_character_action(p, slot);
  script::set_action_position(*p.script, slot, x, y);
  if (p.verbose) core::log_printf(0, "ua: %s charpos(%d,%d,%d)\n", what, cx, cy, cm);
  return slot;
}

std::string what_of(const world::GameObject& object, const char* handler) {
  return std::string(object.script.name) + "." + handler;
}

}  // namespace

// Sets the click and double-click events as a pair; an unknown letter returns false and leaves
// both as they were.
bool set_button_letter(int& click, int& double_click, char letter) {
  switch (letter) {
    case 'I': case 'i': click = kEventInfo; double_click = kEventDoubleInfo; return true;
    case 'M': case 'm': click = kEventMove; double_click = kEventDoubleMove; return true;
    case 'U': case 'u': click = kEventUse; double_click = kEventDoubleUse; return true;
    default: return false;
  }
}

// Only info and use are accepted, the two events dispatch_player_event compares with move_action.
bool set_move_letter(int& move_action, char letter) {
  switch (letter) {
    case 'I': case 'i': move_action = kEventInfo; return true;
    case 'U': case 'u': move_action = kEventUse; return true;
    default: return false;
  }
}

// The script state is taken from the world, so world.script must be set before this call.
void init_player(PlayerState& p, world::WorldState& world, world::AnimationState& animation,
                 PictureLinks* cursor_links, InputState* input) {
  p.world = &world;
  p.script = world.script;
  init_cursor(p.cursor, world, animation, cursor_links);
  // Points the cursor at the input's tick position, so player_mouse_step writes there. Without an
  // input the pointers stay as init_cursor left them.
  if (input) {
    p.cursor.mouse_x = &input->tick_mouse_x;
    p.cursor.mouse_y = &input->tick_mouse_y;
  }
  init_mouse_areas(p.areas);
  p.end_flag = false;
}

void free_player(PlayerState& p) {
  free_mouse_areas(p.areas);
  free_cursor(p.cursor);
}

// Only asks; unlike action_swallowed it passes no click to the text.
bool may_act(PlayerState& p) { return script::player_enabled(*p.script) && !p.text->shown(); }

// Ends the handler whose walk the character is still carrying out. True means the way is free,
// also when there was nothing to stop; false means the character could not halt and the new action
// is given up. A plain walk passes -1, having no process to give up.
bool stop_character_action(PlayerState& p, int new_process) {
  script::Process* old = p.character->waiting_process();
  if (!old || old->state == script::PS_FREE || !script::is_handler_entry(*old)) return true;
  // Detached for the halt and put back if that fails, so the old process goes on waiting for its
  // walk.
  p.character->set_waiting_process(nullptr);
  if (p.character->halt()) {
    script::free_process(*p.script, *old);
    return true;
  }
  p.character->set_waiting_process(old);
  // The old action wins: the new handler's slot is released before it can run. The range check
  // skips the -1 of a plain walk.
  if (new_process >= 0 && new_process < script::kMaxProcesses)
    p.script->processes[new_process].state = script::PS_FREE;
  if (p.verbose) core::log_printf(0, "Skipping next user action (unstoppable leave).\n");
  return false;
}

// False, with an object held or no info handler, lets the dispatcher go on to the held object or
// the move action. Once a handler exists the click is used up, even if the world is restricted or
// no process slot was free.
bool ua_info(PlayerState& p, world::GameObject* hovered, int x, int y) {
  if (action_swallowed(p)) return true;
  if (!hovered || p.cursor.held) return false;
  if (!has(hovered->script.info)) return false;
  if (restricted_out(p, *hovered)) return true;
  start_logged(p, *hovered, hovered->script.info, 'I', what_of(*hovered, "info").c_str(), x, y);
  return true;
}

// With nothing held, runs the hovered object's use handler. With an object held, its useon comes
// first, then the hovered object's handler for it, then that object's default, so one click can
// start two processes.
bool ua_use(PlayerState& p, world::GameObject* hovered, int x, int y) {
  if (action_swallowed(p)) return true;
  world::GameObject* h = p.cursor.held;
  if (!hovered && !h) return false;
  if (!h) {
    if (!has(hovered->script.use)) return false;
    if (restricted_out(p, *hovered)) return false;
    start_logged(p, *hovered, hovered->script.use, 'U', what_of(*hovered, "use").c_str(), x, y);
    return true;
  }
  bool started = false;
  // Matters only at the end, when the hovered object has no handler for the held one: a started
  // useon then still uses up the click.
  if (has(h->script.useon)) started = start_logged(p, *h, h->script.useon, 'O', what_of(*h, "useon").c_str(), x, y) >= 0;
  // Used up even without a useon handler, so a use click on nothing does not go on to ua_held.
  if (!hovered) return true;
  if (p.world->restricted) return true;
  // With key held over door, door's handler for key runs and is logged as "door.with key".
  if (std::int32_t entry = with_entry(*hovered, h->script.name)) {
    std::string what = std::string(hovered->script.name) + ".with " + h->script.name;
    start_logged(p, *hovered, entry, 'W', what.c_str(), x, y);
    return true;
  }
  if (has(hovered->script.with_default)) {
    // Reached only when the hovered object has no entry for the held object's name.
    int slot = script::start_process(*p.script, hovered->script, hovered->script.with_default, true);
    int cx, cy, cm;
    p.character->position(cx, cy, cm);
    if (slot >= 0) {
      stop_character_action(p, slot);
      script::set_action_position(*p.script, slot, x, y);
    }
    if (p.verbose) core::log_printf(0, "ua: %s.with default charpos(%d,%d,%d)\n", hovered->script.name, cx, cy, cm);
    return true;
  }
  return started;
}

// Tries the throw handler first, then the object's own with entry; false if it has neither.
bool ua_held(PlayerState& p, int x, int y) {
  if (action_swallowed(p)) return true;
  world::GameObject* h = p.cursor.held;
  if (!h) return false;
  if (has(h->script.throw_)) {
    start_logged(p, *h, h->script.throw_, 'T', what_of(*h, "throw").c_str(), x, y);
    return true;
  }
  // A with handler under the object's own name serves as its use on nothing, logged for example as
  // "key.with key".
  if (std::int32_t entry = with_entry(*h, h->script.name)) {
    std::string what = std::string(h->script.name) + ".with " + h->script.name;
    start_logged(p, *h, entry, 'W', what.c_str(), x, y);
    return true;
  }
  return false;
}

// Returns true on every path, so nothing is tried after it. The order decides: the object's move
// handler, the restricted world, the inventory corner, a held object or open inventory, and last
// the walk.
bool ua_move(PlayerState& p, world::GameObject* hovered, int x, int y) {
  if (action_swallowed(p)) return true;
  bool tool = !p.input->no_tool();
  if (hovered && !tool && !p.cursor.held && has(hovered->script.move)) {
    if (restricted_out(p, *hovered)) return true;
    start_logged(p, *hovered, hovered->script.move, 'M', what_of(*hovered, "move").c_str(), x, y);
    return true;
  }
  if (p.world->restricted) return true;
  // The click is in screen coordinates, so the scroll is taken off to find the view's top left
  // corner. With scroll_x 200 and scroll_y 0, a click at (203, 2) gives (3, 2) and toggles the
  // inventory, while (204, 2) gives 4 and goes on to the walk.
  int vx = x - (p.world->screen ? p.world->screen->scroll_x : 0);
  int vy = y - (p.world->screen ? p.world->screen->scroll_y : 0);
  if (vx <= 3 && vy <= 3 && !tool) {
    p.inventory->toggle();
    return true;
  }
  if (p.cursor.held || p.inventory->open()) return true;
  // False when the previous action's walk cannot be halted; the new walk is then skipped below.
  bool ok = stop_character_action(p, -1);
  if (p.character->movement_state() == 9) p.character->set_movement_state(1, "before move");
  if (p.verbose) {
    int cx, cy, cm;
    p.character->position(cx, cy, cm);
    core::log_printf(0, "ua: move %d,%d charpos(%d,%d,%d)\n", x, y, cx, cy, cm);
  }
  if (ok) p.character->walk_to(x, y);
  return true;
}

namespace {
// The member pointer picks which double-click handler of the object runs, so three events share
// this code. Unlike start_logged it does not stop the previous action's walk, and a start that
// gets no slot is not logged here.
bool ua_double(PlayerState& p, world::GameObject* hovered, int x, int y, std::int32_t script::ScriptObject::*handler,
               char kind, const char* name) {
  if (action_swallowed(p)) return true;
  if (!hovered || p.cursor.held) return false;
  std::int32_t entry = hovered->script.*handler;
  if (!has(entry)) return false;
  if (restricted_out(p, *hovered)) return true;
  int slot = script::start_double_action(*p.script, hovered->script, entry, kind);
  if (slot >= 0) {
    script::set_action_position(*p.script, slot, x, y);
    if (p.verbose) {
      int cx, cy, cm;
      p.character->position(cx, cy, cm);
      core::log_printf(0, "ua: %s.%s charpos(%d,%d,%d)\n", hovered->script.name, name, cx, cy, cm);
    }
  }
  return true;
}
}  // namespace

// The three wrappers pass the same kind letters as the single clicks: I, U and M.
bool ua_doubleinfo(PlayerState& p, world::GameObject* hovered, int x, int y) {
  return ua_double(p, hovered, x, y, &script::ScriptObject::doubleinfo, 'I', "doubleinfo");
}
bool ua_doubleuse(PlayerState& p, world::GameObject* hovered, int x, int y) {
  return ua_double(p, hovered, x, y, &script::ScriptObject::doubleuse, 'U', "doubleuse");
}
bool ua_doublemove(PlayerState& p, world::GameObject* hovered, int x, int y) {
  return ua_double(p, hovered, x, y, &script::ScriptObject::doublemove, 'M', "doublemove");
}

// Ignores the hovered object and asks every object on the screen, so one key can start several
// processes. Walks go on, since stop_walk is false.
bool ua_key(PlayerState& p, int x, int y, int key) {
  if (action_swallowed(p)) return true;
  if (!p.world->screen) return true;
  core::list_for_each<world::GameObject>(&p.world->screen->objects, [&](world::GameObject* object) {
    for (script::KeyHandler* k = object->script.onkey_handlers; k; k = k->next) {
      if (k->key_code != key) continue;
      std::string what = std::string(object->script.name) + ".onkey " + std::to_string(key);
      start_logged(p, *object, k->entry, 'K', what.c_str(), x, y, false);
      // Only the first handler for this key counts within one object; the search goes on with the
      // next object.
      break;
    }
  });
  return true;
}

int check_end_flag(PlayerState& p) {
  if (!p.end_flag) return 1;
  core::log_printf(0, "endflag\n");
  // The flag stays set while a text is up or the player is locked, so a later call still acts on
  // the Escape.
  if (!may_act(p)) return 1;
  const char* escape = script::get_engine_string(*p.script, "escape_scr");
  // Makes a missing setting equal to an empty one and keeps null out of the comparisons.
  if (!escape) escape = "";
  if (strcasecmp(escape, "quit") == 0) {
    p.end_flag = false;
    return 0;
  }
  world::Screen* screen = p.world->screen;
  // While the screen's load_mode is not 0 the Escape is dropped, because the flag is still cleared
  // below.
  if (script::player_enabled(*p.script) && (!screen || screen->load_mode == 0)) {
    if (strcasecmp(escape, "none") == 0) {
      p.end_flag = false;
      return 0;
    }
    if (escape[0] == '\0') {
      // An empty name names nothing: Escape does nothing.
    } else if (script::record_is_screen(*p.script, escape)) {
      world::request_screen(*p.world, escape, world::kEntryFresh);
    } else if (screen) {
      // A name that is not a screen record is added as an object to the current screen.
      world::add_object(*p.world, escape, *screen, 1, 1);
    }
  }
  p.end_flag = false;
  return 1;
}

// An open inventory takes the first Escape, and only a further one raises the end flag. With the
// player locked the key is lost, not kept for later.
void escape_pressed(PlayerState& p) {
  if (!script::player_enabled(*p.script)) return;
  if (p.inventory->open()) p.inventory->close();
  else p.end_flag = true;
}

void player_mouse_step(PlayerState& p, int mouse_x, int mouse_y) {
  *p.cursor.mouse_x = mouse_x;
  *p.cursor.mouse_y = mouse_y;
  // The position above is stored even while a tool is active; only the mouse areas stand still.
  if (!p.input->no_tool()) return;
  update_mouse_areas(p.areas, *p.world, mouse_x, mouse_y, script::player_enabled(*p.script), p.verbose);
}

// Reads the position stored by player_mouse_step, so that step must come first in the tick.
world::GameObject* player_hover_step(PlayerState& p) {
  world::GameObject* hovered = world::update_hovered(*p.world, *p.cursor.mouse_x, *p.cursor.mouse_y);
  // While the inventory is open the cursor keeps its shape, whatever lies under it.
  if (!p.inventory->open()) update_cursor_shape(p.cursor, p.world->screen, hovered);
  // The hovered thing's text as a label, for a game that asks for labels ("objtext_mode" other
  // than -1) at "objtext_x", "objtext_y" (-1: the middle, or the bottom; -2, -2: at the mouse).
  if (p.world->screen && script::get_engine_int(*p.script, "objtext_mode") != -1)
    world::show_hover_label(*p.world, script::get_engine_int(*p.script, "objtext_x"),
                            script::get_engine_int(*p.script, "objtext_y"), *p.world->screen);
  return hovered;
}

void dispatch_player_event(PlayerState& p, world::GameObject* hovered, int type, int x, int y, int key) {
  // A position from outside the view (a stale or forged event) is brought inside it first.
  if (world::Screen* s = p.world->screen) {
    // With scroll_x 100 and view_w 640 the valid range is 100 to 739: 900 becomes 739 and 20
    // becomes 100.
    x = std::max(s->scroll_x, std::min(x, s->scroll_x + s->view_w - 1));
    y = std::max(s->scroll_y, std::min(y, s->scroll_y + s->view_h - 1));
  }
  switch (type) {
    case kEventInfo:
    case kEventUse: {
      bool taken = type == kEventInfo ? ua_info(p, hovered, x, y) : ua_use(p, hovered, x, y);
      if (taken) break;
      // A held object is thrown or used on nothing first: the walk would only drop the click.
      if (p.cursor.held && ua_held(p, x, y)) break;
      // If move_action is kEventInfo, an info click that found no handler becomes a walk, while a
      // use click ends in ua_held.
      if (p.buttons.move_action == type) ua_move(p, hovered, x, y);
      else ua_held(p, x, y);
      break;
    }
    case kEventLoadMenu:
    case kEventSaveMenu: {
      const char* name = script::get_engine_string(*p.script, type == kEventLoadMenu ? "load_scr" : "save_scr");
      // A plain spoken text does not block the menus here; only a dialog or a locked player does.
      if (name && name[0] && script::player_enabled(*p.script) && !p.text->dialog_shown()) {
        world::request_screen(*p.world, name, world::kEntryFresh);
      }
      break;
    }
    case kEventInventory: p.inventory->toggle(); break;
    case kEventInventoryClick: p.inventory->click(x, y); break;
    case kEventKey:
      if (p.input->no_tool()) ua_key(p, x, y, key);
      break;
    case kEventDoubleInfo: ua_doubleinfo(p, hovered, x, y); break;
    case kEventDoubleUse: ua_doubleuse(p, hovered, x, y); break;
    case kEventDoubleMove: ua_doublemove(p, hovered, x, y); break;
    case kEventMove: ua_move(p, hovered, x, y); break;
    case kEventTextDone: p.input->text_done(); break;
    case kEventStartText: p.input->start_text_input(); break;
    case kEventGrab: p.input->grab_screen(); break;
    // Types without a case of their own go to the tool, with the position already brought inside
    // the view.
    default: p.input->tool_event(type, x, y, key); break;
  }
}

// Takes the screen and cursor as they stand at the call, so it belongs after the event, which may
// have changed them.
void player_cursor_step(PlayerState& p) { place_cursor(p.cursor, p.world->screen, 0); }

}  // namespace vexa::interaction
