// The drawable scene the compositor reads: picture descriptors, scene items in depth order and
// the dirty rectangles on 8-pixel boundaries, with the operations on the rectangle list. The
// world owns each screen's lists and hands them over as a Scene for every frame.
#pragma once

#include <cstdint>

#include "core/item_list.h"
#include "graphics/effects.h"
#include "graphics/picture.h"
#include "script/object.h"

namespace vexa::graphics {

// Item kinds the compositor draws besides plain (0) and packed (1) pictures.
constexpr int kKindChecker = 2, kKindBwMask = 3, kKindGrey = 4, kKindBlack = 5, kKindText = 6, kKindRain = 7,
              kKindBwAtItem = 9, kKindDarkBox = 10;

constexpr int kRectAlign = 8;
constexpr int kMaxRectHeight = 800;

// Descriptor of a picture as the scene holds it (world position, pixel data, kind, palette).
// `pixels` is owned by the scene entry when `owns_pixels` is set and freed with std::free.
struct PictureDesc {
  std::int32_t width = 0, height = 0;
  std::int32_t depth = 8;  // bits per pixel
  std::int32_t x = 0, y = 0;
  std::uint8_t* pixels = nullptr;
  std::int32_t kind = 0;
  const std::uint8_t* palette = nullptr;
  std::int32_t pitch = 0;  // bytes per row; 0 = width x bytes per pixel
};

struct DirtyRect : core::ListItem {
  std::int32_t x, y, w, h;  // view coordinates
  char label[script::kNameSize];
};

// The drawable part of a running animation: its frames and its offset in the world. The
// world's animation record derives from it.
struct SceneAnimation {
  AnimFrames file;
  std::int32_t x_offset, y_offset;
};

// One drawable of the "Scene list".
struct SceneItem : core::ListItem {
  std::int32_t valid;
  std::int32_t depth;  // larger is further back
  PictureDesc picture;
  std::int32_t owns_pixels;
  std::int32_t character;  // -1, or the character slot of a character sprite
  std::int32_t crop_x, crop_y, crop_w, crop_h;
  char name[script::kNameSize];
  SceneAnimation* owner_animation;
  std::int32_t drawn;
  std::int32_t fade;
  void* surface;  // video-memory copy, owned by the compositor
  DirtyRect* pending_rect;
};

constexpr int kMaxSceneLights = 32;

// What the character pipeline applies to character items: the screen's depth fog, tint map and
// lights (none of each: a plain scaled copy).
struct CharacterEffects {
  const PictureDesc* fog = nullptr;
  int fog_near = 0, fog_far = 0;
  const PictureDesc* tint_map = nullptr;
  int tint_percent = 0;
  Light lights[kMaxSceneLights];
  int light_count = 0;
  int world_h = 0;
};

// One frame's view of a screen: its lists and view, and what decides how it is drawn.
struct Scene {
  core::ItemList* items = nullptr;  // SceneItem, deepest first
  core::ItemList* rects = nullptr;  // DirtyRect
  int scroll_x = 0, scroll_y = 0;
  int view_w = 0, view_h = 0;
  int fade_density = 0;   // the screen's darkness with the base darkness, -500..100 (below 0 brightens)
  bool fading = false;    // the screen is fading: software darkness redraws everything
  bool scene_on = true;   // false: only texts are drawn
  bool torus = false;     // the `optimizedraw` WorkArea torus
  int rain_density = 0, rain_speed = 0;
  CharacterEffects character;
  // A still of the scene drawn between frames (a save's thumbnail): these items are left out,
  // and the one-bit overlay is kept for the next frame.
  const SceneItem* const* left_out = nullptr;
  int left_out_count = 0;
  bool still = false;
};

// Adds a rectangle clipped to the view, its left edge moved down to the 8-pixel grid; none when
// nothing is left (or, logged, when it is taller than any screen).
DirtyRect* add_rect(Scene& scene, int x, int y, int w, int h, const char* label);
// Removes one rectangle; an item that waited for it forgets it.
void remove_rect(Scene& scene, DirtyRect*& rect);
void clear_rects(Scene& scene);
// The item's current rectangle in view coordinates (crop size).
DirtyRect* add_item_rect(Scene& scene, const SceneItem& item, const char* label);

}  // namespace vexa::graphics
