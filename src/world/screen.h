// The current screen and what stands on it: the Screen record with its six lists, the screen
// side of a game object, draw entries kept in depth order, dirty rectangles on 8-pixel
// boundaries, and the operations that put things on the screen, move them and scroll the view.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/item_list.h"
#include "graphics/scene.h"
#include "script/script.h"
#include "world/region.h"

namespace vexa::world {

struct WorldState;
struct Animation;  // a running animation; the animation layer owns its record

constexpr int kNameSize = script::kNameSize;
constexpr int kPaletteSize = 768;

constexpr int kScreenObjectCapacity = 100;  // "Screen objects": at most 99 objects
constexpr int kSceneCapacity = 100;
constexpr int kAnimCapacity = 100;
constexpr int kSoundCapacity = 100;
constexpr int kRectCapacity = 200;
constexpr int kWalkSoundCapacity = 160;

constexpr int kDefaultObjectDepth = 10;
constexpr int kOverlayDepth = -9;   // developer overlay and hover label
constexpr int kCursorDepth = -10;   // mouse cursor, in front of everything
using graphics::kMaxRectHeight;
using graphics::kRectAlign;
constexpr int kLabelHeight = 18;
constexpr int kLabelCharWidth = 8;

// Picture kinds the screen layer itself chooses; the rest belong to the compositor.
constexpr int kPictureOverlay = 3;   // the one-bit developer overlay
constexpr int kTextAtPosition = 3;   // hover label placed at a given position
constexpr int kTextAtMouse = 4;      // hover label placed at the mouse
constexpr int kPictureLabel = 9;     // one-bit hover label without a font

enum ObjectKind : std::int32_t {
  kKindScript = 0, kKindPicture = 1, kKindAnimation = 2, kKindBackground = 3, kKindCursor = 4,
  kKindObject = 5, kKindExit = 6, kKindScreen = 7,
};

using graphics::DirtyRect;
using graphics::PictureDesc;
using graphics::SceneItem;

struct WalkSoundEntry : core::ListItem {
  std::int32_t animation_id;  // direction x 5 + animation number, 0..79
  std::int32_t frame;
  std::int32_t group;         // 0..10
};

// The screen side of a game object. The script side (name, code, handlers, flags, present,
// busy) is `script`; its `host` points back at this record.
struct GameObject : core::ListItem {
  script::ScriptObject script;
  std::int32_t kind;
  std::int32_t depth;
  std::int32_t loaded;
  std::int16_t ref_count;
  std::int32_t home_x, home_y;
  std::int32_t region_dx, region_dy;
  std::int32_t relative_move;
  std::int32_t last_x, last_y;
  std::int32_t parallax;
  std::int32_t parallax_x, parallax_y;
  std::int32_t special_only;
  std::int32_t is_background;
  Region* region;
  Region* trap_region;
  char* text;
  SceneItem* picture;
  Animation* animation;
  void* cursor_picture;    // owned by the cursor layer, released through its hook
  void* cursor_animation;
  core::ItemList* walk_sounds;  // "Object walk list", created on demand
};

const char* object_name(const GameObject& object);

using script::copy_name_field;
bool object_present(const GameObject& object);

// One scene of the game. Created and freed only through create_screen / free_screen.
struct Screen {
  char name[kNameSize];
  char previous[kNameSize];
  core::ItemList objects;     // "Screen objects": GameObject
  core::ItemList scene;       // "Scene list": SceneItem, deepest first
  core::ItemList animations;  // "Anim list": owned by the animation layer
  core::ItemList sounds;      // "Snd list": owned by the screen-sound layer
  core::ItemList rects;       // "Rect list": DirtyRect
  Region* walk_region;
  std::int32_t first_frame;
  std::int32_t load_mode;     // 0 normal, 1 fresh with a way back
  std::int32_t char_x, char_y, char_dir;
  std::int32_t char_pos_valid;
  std::uint8_t palette[kPaletteSize];
  char cursor_picture[kNameSize];
  std::int32_t scale_near, scale_far;
  GameObject screen_object;
  std::int32_t scroll_x, scroll_y;
  std::int32_t world_w, world_h;
  std::int32_t background_x, background_y;
  GameObject* hover_object;
  GameObject* label_object;
  SceneItem* hover_label;
  void* fog_picture;
  std::int32_t fog_near, fog_far;
  void* filter_picture;
  std::int32_t filter_value;
  std::int32_t frames_shown;
  std::int32_t fade_density;
  std::int32_t scrollable;
  // Not part of the stored layout: the size of the view this screen was made for.
  std::int32_t view_w, view_h;
};

// Animation sizes of the animation-list entries; the animation layer may set them before the
// first screen is created (their records are its own).
struct ListSizes {
  int animation_item = 256;
  int sound_item = 256;
};

// Screen life
Screen* create_screen(WorldState& world, const char* name, const char* previous);
void free_screen(WorldState& world, Screen* screen);

// Objects
GameObject* find_object(Screen* screen, const char* name);
void prepare_object(GameObject& object, const char* name, std::int32_t kind);
void create_object_visual(WorldState& world, Screen& screen, GameObject& object);
void update_home(WorldState& world, GameObject& object);
int move_object(WorldState& world, Screen& screen, GameObject* object, int x, int y, bool register_rects);
void hide_object(WorldState& world, Screen& screen, GameObject& object);
void reset_object(WorldState& world, GameObject& object, Screen* screen);
void remove_object(WorldState& world, GameObject* object, Screen& screen);
void copy_object(WorldState& world, GameObject& destination, GameObject& source, Screen* screen);
int set_walk_sound(GameObject& object, int animation_id, int frame, int group);
void clear_walk_sound(GameObject& object, int animation_id, int frame);
WalkSoundEntry* find_walk_sound(const GameObject& object, int animation_id, int frame);
int rotate_object_picture(WorldState& world, GameObject& object, Screen& screen, int mode);
// Current position of the object's picture, or of its animation's current frame.
bool object_position(WorldState& world, const GameObject& object, int& x, int& y);

// Drawables
SceneItem* add_sprite(WorldState& world, Screen& screen, const PictureDesc& picture, int depth,
                      Animation* owner_animation, const char* name, bool owns_pixels = false);
void remove_sprite(WorldState& world, Screen& screen, SceneItem*& item);
void remove_sprite_by_pixels(WorldState& world, Screen& screen, const std::uint8_t* pixels);
SceneItem* add_resource_sprite(WorldState& world, Screen& screen, const script::Process& process, int depth,
                               const char* object_name);
SceneItem* add_picture_sprite(WorldState& world, Screen& screen, const char* file, int depth);
// Moves an item to its place for a new depth; a drawn item gets its rectangle registered.
void set_sprite_depth(WorldState& world, Screen& screen, SceneItem& item, int depth);

// Dirty rectangles
// The screen's lists and view as the compositor's scene; the rest of the Scene keeps its defaults.
graphics::Scene screen_scene(Screen& screen);
DirtyRect* add_rect(Screen& screen, int x, int y, int w, int h, const char* label);
void remove_rect(Screen& screen, DirtyRect*& rect);
void clear_rects(Screen& screen);
DirtyRect* last_rect(Screen* screen);
// The item's current rectangle in view coordinates (crop size).
DirtyRect* add_item_rect(Screen& screen, const SceneItem& item, const char* label);

// View
void set_world_from_background(WorldState& world, Screen& screen, const char* file);
void scroll_to(WorldState& world, Screen& screen, int x, int y);
void sync_view(WorldState& world, Screen& screen);
void show_hover_label(WorldState& world, int x, int y, Screen& screen);
// The developer overlays of the debug option: mouse position and tick counter.
void draw_debug_overlay(WorldState& world, Screen& screen, int mouse_x, int mouse_y, unsigned long ticks);

// Depth comparison of the "Scene list".
int compare_scene_depth(const core::ListItem* existing, const core::ListItem* added);

}  // namespace vexa::world
