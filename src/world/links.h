// What the world needs of the subsystems around it: pictures and the display, texts on the
// screen, the main character, the mouse cursor and the player's interaction (mouse areas, held
// object, inventory, dialogs, spoken texts, the event queue, the end of the game). Each is
// implemented once by the subsystem that owns the feature and wired in src/engine; a world
// without one behaves neutrally.
#pragma once

#include <cstdint>

#include "graphics/scene.h"
#include "script/script.h"

namespace vexa::world {

struct GameObject;
struct Screen;

// Pictures, palettes and the display: the graphics state, the compositor and the platform.
struct DisplayLink {
  virtual ~DisplayLink() = default;
  // Loads, crops and packs a picture file into a malloc'd pixel block; 0 on success.
  virtual int load_picture(const char* file, graphics::PictureDesc& out) = 0;
  virtual bool picture_size(const char* file, int& width, int& height) = 0;
  // A picture the engine makes itself for a reserved name that has no file-name record (a
  // saved game's thumbnail): 1 with `out` filled (malloc'd pixels), 0 when it has nothing to
  // show (it logged why), kNotEnginePicture when the name is not one of its own.
  static constexpr int kNotEnginePicture = -1;
  virtual int engine_picture(const char*, graphics::PictureDesc&) { return kNotEnginePicture; }
  virtual const graphics::PictureDesc* resource_picture(int number) = 0;
  // Reads a palette file's 256 RGB entries; false when it cannot.
  virtual bool read_palette(const char* file, std::uint8_t* palette) = 0;
  virtual void palette_to_send() = 0;   // the current palette changed: send it with the next frame
  virtual void send_palette_now() = 0;
  virtual void make_surface(graphics::SceneItem& item) = 0;  // video-memory copy (videomem)
  virtual void release_surface(graphics::SceneItem& item) = 0;
  virtual void reset_compositor() = 0;  // a new screen: forget the origin and the rain
  virtual void clear_screen() = 0;
  virtual void clear_screen_black() = 0;
  virtual void force_full_redraw() = 0;
};

// Texts the world puts on the screen with the game's fonts.
struct TextLink {
  virtual ~TextLink() = default;
  // A text sprite at (x, y) of the given placement kind, as the owner's picture when one is
  // given, in font `font` (-1: the hover labels' "objtext_font"); none when no font is loaded.
  virtual graphics::SceneItem* make_text_sprite(Screen& screen, GameObject* owner, const char* text, int x, int y,
                                                int kind, int font) = 0;
  virtual bool font_loaded() = 0;
  virtual void overlay_text(int x, int y, const char* text) = 0;  // the developer overlay
};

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
