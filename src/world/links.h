// What the world needs of the subsystems that stand beside or above it: the main character, the
// mouse cursor and the player's interaction (mouse areas, held object, inventory, dialogs, spoken
// texts, the event queue, the end of the game). Each is implemented once by the subsystem that
// owns the feature and wired in src/engine; a world without one behaves neutrally.
#pragma once

#include "script/script.h"

namespace vexa::world {

struct GameObject;
struct Screen;

// The main character.
struct CharacterLink {
  virtual ~CharacterLink() = default;
  // Position, direction and show counter, as a screen patch stores them.
  virtual void snapshot(int& x, int& y, int& dir, int& shown) = 0;
  virtual bool shown() = 0;
  virtual void leave_screen(int mode) = 0;       // halt; mode 0 removes, 1 and 2 hide
  virtual void enter_screen(Screen& screen) = 0;  // shown without a sprite: add it
  virtual void place(int x, int y, int dir) = 0;  // show and set
  // The character's object when the point hits an opaque pixel of its frame; depth out.
  virtual GameObject* hit(int x, int y, int& depth) = 0;
};

// The mouse cursor and the object held on it.
struct CursorLink {
  virtual ~CursorLink() = default;
  virtual bool is_current(const GameObject& object) = 0;  // the object's picture is the cursor
  virtual void restore_default() = 0;
  virtual void free_object_cursor(GameObject& object) = 0;
  virtual void move_mouse_world(int dx, int dy) = 0;
  virtual void redraw() = 0;
  virtual void mouse_world_position(int& x, int& y) = 0;
  virtual bool mouse_hidden() = 0;
  virtual const char* default_name() = 0;  // none: the screen's own cursor picture is stored
  virtual void set_default(const char* name) = 0;
  virtual void show_default() = 0;
  virtual bool is_default() = 0;
  virtual GameObject* held_object() = 0;
};

// The player's side: mouse areas, inventory, dialogs, spoken texts, the event queue, the end.
struct InteractionLink {
  virtual ~InteractionLink() = default;
  virtual void close_mouse_areas() = 0;
  virtual const char* return_held_to_inventory() = 0;  // name of the object put back, or none
  virtual void hold_from_inventory(const char* name) = 0;
  virtual bool dialog_running() = 0;
  virtual void end_dialog() = 0;
  virtual bool tell_tick(int x, int y) = 0;  // true while a spoken text or menu is shown
  virtual bool inventory_open() = 0;
  virtual GameObject* inventory_hit(int x, int y) = 0;
  virtual bool in_inventory(const char* name) = 0;
  virtual void clear_inventory() = 0;
  // Requests other than 8, 9 and 13, which the world carries out itself.
  virtual void other_request(int code, const script::Request& request, script::Process& process) = 0;
  virtual void clear_input_queue() = 0;
  virtual bool spoken_text_shown() = 0;
  virtual void raise_end_flag() = 0;
};

}  // namespace vexa::world
