// The mouse cursor: drawn by the engine as a drawable of the current screen at depth -10. Its
// shape is the screen's default picture, the cursor of the hovered object or the held object;
// it hides and shows in nesting fashion and a held cursor pulses over objects that take it.
#pragma once

#include <cstdint>

#include "world/animation.h"
#include "world/screen.h"
#include "world/world.h"

namespace vexa::interaction {

enum CursorShape : int {
  kCursorNone = 0, kCursorDefault = 1, kCursorPicture = 2, kCursorAnimation = 3,
  kCursorHeldPicture = 4, kCursorHeldAnimation = 5,
};

constexpr int kPulseStart = -100;
constexpr int kPulseStep = 10;
constexpr int kPulseSwing = 6;
constexpr int kPulseLow = -60;

// A GameObject's own cursor picture (cursor_picture) with its own pixels.
struct CursorPicture {
  world::PictureDesc picture;
};
// A GameObject's own cursor animation (cursor_animation): the file it is started from.
struct CursorAnimation {
  char file[world::kNameSize];
  int box_w, box_h;  // size of the animation's box, known once it has run
};

// What the cursor and the resource instructions need of graphics and the pointer. Neutral
// defaults: no pictures, no resources, no pointer.
struct PictureLinks {
  virtual ~PictureLinks() = default;
  // Loads a picture file packed for the display into a malloc'd block; false when it cannot.
  virtual bool load_picture(const char* file, world::PictureDesc& out) { (void)file; (void)out; return false; }
  // A resource picture loaded under that name, or none.
  virtual const world::PictureDesc* resource_picture(const char* name) { (void)name; return nullptr; }
  // Loads a picture as a numbered resource: its number, or -1.
  virtual int resource_load(const char* file) { (void)file; return -1; }
  virtual void resource_free(int number) { (void)number; }
  // Moves the system pointer to a view position.
  virtual void warp_pointer(int view_x, int view_y) { (void)view_x; (void)view_y; }
};

// Cursor state: whole run. The owner record carries the cursor's drawable while nothing is held.
struct CursorState {
  world::WorldState* world = nullptr;
  world::AnimationState* animation = nullptr;
  PictureLinks* links = nullptr;
  PictureLinks neutral_links;

  int state = kCursorNone;
  world::GameObject owner = {};
  world::PictureDesc default_picture = {};  // owned pixels
  char default_name[world::kNameSize] = {};
  CursorPicture* shown_picture = nullptr;
  CursorAnimation* shown_animation = nullptr;
  world::GameObject* held = nullptr;
  int hide_counter = 0;
  int saved_x = 0, saved_y = 0;  // view position when hidden
  int last_x = -1000000, last_y = -1000000;
  // The mouse's world position: the input layer's for this tick once connected, else its own.
  int own_mouse[2] = {};
  int* mouse_x = &own_mouse[0];
  int* mouse_y = &own_mouse[1];
  int pulse = kPulseStart, pulse_step = kPulseStep;
  // The drawable of the current shape: a sprite, or an animation (then `sprite` is its frame).
  world::SceneItem* sprite = nullptr;
  world::Animation* running = nullptr;
};

void init_cursor(CursorState& cursor, world::WorldState& world, world::AnimationState& animation,
                 PictureLinks* links);
void free_cursor(CursorState& cursor);

// Fills an object's own cursor: a resource picture, else an animation file, else a picture file.
void set_object_cursor(CursorState& cursor, world::Screen* screen, world::GameObject* object, const char* name);
// Frees an object's own cursor; a shown or held one is taken off the screen first.
void free_object_cursor(CursorState& cursor, world::Screen* screen, world::GameObject& object);

void set_default_cursor(CursorState& cursor, world::Screen* screen, const char* file);
void remove_cursor(CursorState& cursor, world::Screen* screen);
void show_default_cursor(CursorState& cursor, world::Screen* screen);
void show_picture_cursor(CursorState& cursor, world::Screen* screen, CursorPicture* picture, const char* name);
void show_animation_cursor(CursorState& cursor, world::Screen* screen, CursorAnimation* animation,
                           const char* name);
void hold_object(CursorState& cursor, world::Screen* screen, world::GameObject* object, int take_picture);
void update_cursor_shape(CursorState& cursor, world::Screen* screen, world::GameObject* hovered);
void place_cursor(CursorState& cursor, world::Screen* screen, int force);
void hide_cursor(CursorState& cursor, world::Screen* screen);
void show_cursor(CursorState& cursor, world::Screen* screen, bool restore_position);
// The mouse moved in the world without the player (a scroll): the cursor follows.
void move_cursor_world(CursorState& cursor, int dx, int dy);
// An object leaves the screen: a cursor that shows or holds it goes back to the default.
void forget_cursor_object(CursorState& cursor, world::Screen* screen, const world::GameObject& object);
// The screen is freed: its drawables go with it.
void cursor_screen_freed(CursorState& cursor);

world::GameObject* held_object(const CursorState& cursor);
const char* cursor_name(const CursorState& cursor);
const char* default_cursor_name(const CursorState& cursor);
bool cursor_is_default_kind(const CursorState& cursor);
bool cursor_hidden(const CursorState& cursor);
int cursor_height(const CursorState& cursor);

}  // namespace vexa::interaction
