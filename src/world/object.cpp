// Game objects on the screen: finding, preparing, moving, hiding, resetting, removing and
// copying them, their walk-sound overrides and turning their pictures by quarter turns.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/log.h"
#include "world/animation.h"
#include "world/screen.h"
#include "world/world.h"

namespace vexa::world {

// Runs the life of the objects in a screen's list: a slot is prepared with a name and kind, given
// a picture, animation or cursor according to that kind, then moved, hidden and finally reset and
// released. When an object is located or moved, its picture takes precedence over its animation.
// Moves and rotations register dirty rectangles with the help of the item's drawn flag, so that
// the old and the new place are repainted. Hiding has to come before resetting, because the reset
// wipes the pointers that hiding needs.
GameObject* find_object(Screen* screen, const char* name) {
  if (!screen || !name) return nullptr;
  GameObject* found = nullptr;
  core::list_for_each<GameObject>(&screen->objects, [&](GameObject* object) {
    if (!found && strcasecmp(object->script.name, name) == 0) found = object;
  });
  return found;
}

// Wipes the whole object except its list links, which must survive because the slot may already
// sit in a list. Nothing the object owns is freed here, so reset_object releases it first. `name`
// must not point into the object itself, since the memset runs before the copy.
void prepare_object(GameObject& object, const char* name, std::int32_t kind) {
  core::ListItem links = {object.next, object.prev};
  std::memset(static_cast<void*>(&object), 0, sizeof(GameObject));
  object.next = links.next;
  object.prev = links.prev;
  copy_name_field(object.script.name, name);
  object.script.strings = -1;
  object.kind = kind;
  object.depth = kDefaultObjectDepth;
  object.walk_sounds = nullptr;
  object.script.host = &object;
}

// With neither a picture nor an animation it returns false and leaves x and y untouched, so
// update_home keeps the home already stored.
bool object_position(WorldState&, const GameObject& object, int& x, int& y) {
  if (object.picture) {
    x = object.picture->picture.x;
    y = object.picture->picture.y;
    return true;
  }
  if (object.animation) {
    int bx, by, bw, bh;
    return animation_geometry(object.animation, x, y, bx, by, bw, bh);
  }
  return false;
}

void update_home(WorldState& world, GameObject& object) {
  int x, y;
  if (object_position(world, object, x, y)) {
    object.home_x = x;
    object.home_y = y;
  }
}

void create_object_visual(WorldState& world, Screen& screen, GameObject& object) {
  switch (object.kind) {
    case kKindPicture:
      object.picture = add_picture_sprite(world, screen, object.script.name, object.depth);
      break;
    case kKindBackground:
      // The background takes the view height as its depth, whatever it had before, and needs it
      // before the sprite is added with that depth.
      object.depth = screen.view_h;
      object.is_background = 1;
      object.picture = add_picture_sprite(world, screen, object.script.name, object.depth);
      break;
    case kKindAnimation:
      // An object's animation outlives the script that set it: it belongs to no process.
      if (world.animation && world.script && world.script->current >= 0)
        object.animation = start_animation(*world.animation, world, screen, object.script.name, object.depth, nullptr);
      break;
    case kKindCursor:
      object.depth = -1;
      if (world.cursor) world.cursor->set_default(object.script.name);
      break;
    default:
      break;
  }
  // Set whatever the outcome: a kind without a visual, or an animation that was not started, still
  // counts as loaded.
  object.loaded = 1;
  update_home(world, object);
}

namespace {

// Registers a rectangle for an item that moves away: the drawn area, or drops the pending one.
void register_old_place(Screen& screen, SceneItem& item, int x, int y, int w, int h, const char* label) {
  // A drawn item is on the display, so its old area needs repainting. One not drawn since its last
  // move has only a queued rectangle, which is withdrawn: two moves within one frame leave just
  // the first old place and the final new one.
  if (item.drawn) {
    add_rect(screen, x - screen.scroll_x, y - screen.scroll_y, w, h, label);
  } else if (item.pending_rect) {
    remove_rect(screen, item.pending_rect);
  }
}

}  // namespace

int move_object(WorldState&, Screen& screen, GameObject* object, int x, int y, bool register_rects) {
  if (!object) return -1;
  int requested_x = x, requested_y = y;
  if (object->relative_move > 0) {
    // The request counts as a step from the previous request: with last_x 100, a picture at 205
    // and a request of 110, x becomes 215. The raw request is remembered, not the result, so the
    // next step is measured in the caller's own coordinates.
    if (object->picture) x = x + object->picture->picture.x - object->last_x;
    object->last_x = requested_x;
    object->last_y = requested_y;
  }
  const char* label = object->script.name;
  if (object->picture) {
    SceneItem& item = *object->picture;
    // On a screen that does not scroll, the background's position is kept in the screen, so the
    // references below write there and leave the item's own coordinates alone.
    bool background_slot = object->is_background == 1 && !screen.scrollable;
    std::int32_t& px = background_slot ? screen.background_x : item.picture.x;
    std::int32_t& py = background_slot ? screen.background_y : item.picture.y;
    if (px == x && py == y) return 1;
    // Must run before px and py are written: they may alias the item's position, and the old place
    // would be lost.
    if (register_rects) register_old_place(screen, item, item.picture.x, item.picture.y, item.crop_w, item.crop_h, label);
    px = x;
    py = y;
    if (register_rects) {
      item.pending_rect = add_rect(screen, item.picture.x - screen.scroll_x, item.picture.y - screen.scroll_y,
                                   item.crop_w, item.crop_h, label);
      item.drawn = 0;
    }
    return 1;
  }
  if (object->animation) {
    int cx, cy, bx, by, bw, bh;
    if (!animation_geometry(object->animation, cx, cy, bx, by, bw, bh)) return 1;
    if (cx == x && cy == y) return 1;
    SceneItem* sprite = animation_sprite(object->animation);
    if (register_rects) {
      if (sprite) register_old_place(screen, *sprite, cx, cy, bw, bh, label);
      else add_rect(screen, cx - screen.scroll_x, cy - screen.scroll_y, bw, bh, label);
    }
    // The offset counts from the animation's base place, not from where it is now: base 40 and
    // target 100 give 60, however often it moved before.
    set_animation_offset(object->animation, x - bx, y - by);
    if (register_rects) {
      DirtyRect* rect = add_rect(screen, x - screen.scroll_x, y - screen.scroll_y, bw, bh, label);
      if (sprite) {
        sprite->pending_rect = rect;
        sprite->drawn = 0;
      }
    }
    return 1;
  }
  // Nothing visible to move. A relative object still succeeds, as its request was recorded above
  // and is the base for the next one.
  return object->relative_move > 0 ? 1 : -1;
}

void hide_object(WorldState& world, Screen& screen, GameObject& object) {
  if (world.cursor && world.cursor->is_current(object)) world.cursor->restore_default();
  if (object.picture) remove_sprite(world, screen, object.picture);
  if (object.animation) {
    // A copy: removing the animation may clear the object's own pointer on the way.
    Animation* animation = object.animation;
    if (world.animation) remove_animation(*world.animation, world, screen, animation);
    object.animation = nullptr;
  }
}

// Returns the slot to its freshly prepared state, keeping only list links, name and kind. Sprites
// and animations are not removed here, only their pointers are wiped, so an object still on the
// screen goes through hide_object first.
void reset_object(WorldState& world, GameObject& object, Screen* screen) {
  if (screen) {
    if (screen->hover_object == &object) screen->hover_object = nullptr;
    if (screen->label_object == &object) screen->label_object = nullptr;
  }
  // The current screen may differ from the one passed in, and its hover and label pointers would
  // otherwise still name the wiped object.
  if (world.screen && world.screen != screen) {
    if (world.screen->hover_object == &object) world.screen->hover_object = nullptr;
    if (world.screen->label_object == &object) world.screen->label_object = nullptr;
  }
  if (object.walk_sounds) {
    core::list_destroy(object.walk_sounds);
    delete object.walk_sounds;
    object.walk_sounds = nullptr;
  }
  // Processes end before free_object_code below, since they may be running the code it frees.
  if (world.script) script::end_object_processes(*world.script, &object.script);
  if (object.region) free_region(object.region);
  if (object.trap_region) free_region(object.trap_region);
  object.region = object.trap_region = nullptr;
  script::free_object_code(object.script);
  std::free(object.text);
  object.text = nullptr;
  if ((object.cursor_picture || object.cursor_animation) && world.cursor) world.cursor->free_object_cursor(object);
  // prepare_object clears the object before it copies the name, so the name is passed from a local
  // copy.
  char name[kNameSize];
  std::memcpy(name, object.script.name, kNameSize);
  prepare_object(object, name, object.kind);
}

void remove_object(WorldState& world, GameObject* object, Screen& screen) {
  if (!object) return;
  hide_object(world, screen, *object);
  reset_object(world, *object, &screen);
  object->script.host = nullptr;
  core::list_release(object, &screen.objects);
}

// Moves an object into another slot. The bitwise copy hands over owned pointers such as text,
// regions and walk sounds, so the destination must own nothing beforehand. With a screen given,
// the source is released without reset_object, which would free what the destination now holds.
// Visuals do not move along: the copy starts without picture or animation.
void copy_object(WorldState& world, GameObject& destination, GameObject& source, Screen* screen) {
  core::ListItem links = {destination.next, destination.prev};
  std::memcpy(static_cast<void*>(&destination), &source, sizeof(GameObject));
  destination.next = links.next;
  destination.prev = links.prev;
  destination.picture = nullptr;
  destination.animation = nullptr;
  destination.script.host = &destination;
  if (screen) {
    if (source.picture) remove_sprite(world, *screen, source.picture);
    Animation* animation = source.animation;
    if (animation && world.animation) remove_animation(*world.animation, world, *screen, animation);
    source.animation = nullptr;
    if (screen->hover_object == &source) screen->hover_object = nullptr;
    if (screen->label_object == &source) screen->label_object = nullptr;
    core::list_release(&source, &screen->objects);
  }
}

// Walk sounds

WalkSoundEntry* find_walk_sound(const GameObject& object, int animation_id, int frame) {
  if (!object.walk_sounds) return nullptr;
  WalkSoundEntry* found = nullptr;
  core::list_for_each<WalkSoundEntry>(object.walk_sounds, [&](WalkSoundEntry* entry) {
    if (!found && entry->animation_id == animation_id && entry->frame == frame) found = entry;
  });
  return found;
}

// Animation and frame together are the key: setting a pair again replaces its group instead of
// adding a second entry. The list is created with the first override.
int set_walk_sound(GameObject& object, int animation_id, int frame, int group) {
  if (!object.walk_sounds) {
    object.walk_sounds = new core::ItemList{};
    core::list_init(object.walk_sounds, core::kListDynamic, "Object walk list", sizeof(WalkSoundEntry),
                    kWalkSoundCapacity, nullptr);
  }
  WalkSoundEntry* entry = find_walk_sound(object, animation_id, frame);
  if (!entry) entry = core::list_alloc_as<WalkSoundEntry>(object.walk_sounds);
  entry->animation_id = animation_id;
  entry->frame = frame;
  entry->group = group;
  return 1;
}

void clear_walk_sound(GameObject& object, int animation_id, int frame) {
  WalkSoundEntry* entry = find_walk_sound(object, animation_id, frame);
  if (!entry) return;
  core::list_release(entry, object.walk_sounds);
  // Dropping the empty list restores the null pointer that find_walk_sound takes as no overrides.
  if (object.walk_sounds->busy_count == 0) {
    core::list_destroy(object.walk_sounds);
    delete object.walk_sounds;
    object.walk_sounds = nullptr;
  }
}

// Rotation

int rotate_object_picture(WorldState& world, GameObject& object, Screen& screen, int mode) {
  (void)world;
  // Mode 1 is a quarter turn clockwise, 2 a half turn, 3 a quarter turn counterclockwise. Refused
  // input returns before anything changes.
  if (!object.picture || mode < 1 || mode > 3) return -1;
  SceneItem& item = *object.picture;
  PictureDesc& p = item.picture;
  if (!p.pixels || p.width <= 0 || p.height <= 0 || p.depth < 8) return -1;
  const int bpp = p.depth / 8;
  const int w = p.width, h = p.height;
  // A pitch of 0 means rows packed without padding. The rotated block is written that way, hence
  // the zero pitch stored below.
  const int pitch = p.pitch > 0 ? p.pitch : w * bpp;
  const int old_x = p.x, old_y = p.y;
  const int new_w = (mode == 2) ? w : h, new_h = (mode == 2) ? h : w;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(new_w) * new_h * bpp);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      int nr, nc;
      if (mode == 1) {  // row r becomes column new_w - 1 - r
        // In a picture 3 wide and 2 high the top left pixel goes to row 0, column 1, the top right
        // corner of the result.
        nr = c;
        nc = new_w - 1 - r;
      } else if (mode == 2) {
        nr = h - 1 - r;
        nc = w - 1 - c;
      } else {  // row r becomes column r, read from the bottom up
        nr = new_h - 1 - c;
        nc = r;
      }
      std::memcpy(&out[(static_cast<std::size_t>(nr) * new_w + nc) * bpp],
                  p.pixels + static_cast<std::size_t>(r) * pitch + static_cast<std::size_t>(c) * bpp, bpp);
    }
  // The rotated block replaces the old one; a borrowed block becomes an owned copy.
  std::uint8_t* pixels = static_cast<std::uint8_t*>(std::malloc(out.size()));
  // So far only the scratch buffer was written, so a failed allocation leaves the picture as it
  // was.
  if (!pixels) return -1;
  std::memcpy(pixels, out.data(), out.size());
  if (item.owns_pixels) std::free(p.pixels);
  p.pixels = pixels;
  item.owns_pixels = 1;
  p.pitch = 0;
  p.width = new_w;
  p.height = new_h;
  if (mode == 1) {
    // Keeps the centre in place: a 40 by 20 picture at (100, 50) is centred on (120, 60), and the
    // 20 by 40 result lands at (110, 40) with the same centre.
    p.x = old_x + w / 2 - h / 2;
    p.y = old_y + h / 2 - w / 2;
  } else if (mode == 3) {
    p.x = old_x - (h - w) / 2;
    p.y = old_y - (w - h) / 2;
  }
  if (mode != 2) std::swap(item.crop_w, item.crop_h);
  if (object.region)
    rotate_region(*object.region, old_x, old_y, p.x, p.y, old_x + w / 2, old_y + h / 2, mode);
  int side = std::max(w, h);
  // One square covers both shapes: in the example above it starts at (100, 40) with side 40 and
  // holds the old and the new area.
  int left = std::min(old_x, p.x), top = std::min(old_y, p.y);
  if (mode == 2) add_rect(screen, old_x - screen.scroll_x, old_y - screen.scroll_y, w, h, object.script.name);
  else add_rect(screen, left - screen.scroll_x, top - screen.scroll_y, side, side, object.script.name);
  item.drawn = 0;
  return 1;
}

}  // namespace vexa::world
