// The mouse cursor's shapes, its placement through dirty rectangles, nesting hide and show,
// holding an object as the cursor and the pulse of a held cursor over objects that take it.
#include "interaction/cursor.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/log.h"

namespace vexa::interaction {

namespace {

// Keeps one drawable on the current screen as the mouse cursor and records in a state value which
// shape it stands for. Each show function first goes through remove_cursor, then records the new
// shape, creates its drawable unless the cursor is hidden, and forces a placement. Hiding takes
// off the drawable but keeps the shape, so show_cursor can build it again from the state. Pictures
// and animations belong to the game objects that carry them, so a cursor must be forgotten before
// its object's cursor data is freed. Moves mark the old and the new area as dirty rectangles.
constexpr int kCursorDepth = world::kCursorDepth;

// Looks at the text after the last dot, ignoring case, so "walk.old.FLC" counts as an animation
// and a name without a dot does not.
bool is_animation_file(const char* file) {
  const char* dot = std::strrchr(file, '.');
  return dot && (strcasecmp(dot, ".flc") == 0 || strcasecmp(dot, ".fli") == 0 || strcasecmp(dot, ".avi") == 0);
}

// Makes a deep copy whose pixels the caller must free. Depth is rounded up to whole bytes, so 15
// bits give (15 + 7) / 8 = 2 bytes a pixel, used when the source has no pitch of its own.
world::PictureDesc copy_picture(const world::PictureDesc& source) {
  world::PictureDesc out = source;
  int bytes = (source.depth + 7) / 8;
  int pitch = source.pitch > 0 ? source.pitch : source.width * bytes;
  std::size_t size = static_cast<std::size_t>(pitch) * source.height;
  // malloc(0) may return null, which would look like running out of memory, so an empty picture
  // still asks for one byte.
  out.pixels = static_cast<std::uint8_t*>(std::malloc(size ? size : 1));
  if (!out.pixels) core::fatal_error("Out of memory.\n");
  if (source.pixels && size) std::memcpy(out.pixels, source.pixels, size);
  out.pitch = pitch;
  return out;
}

CursorPicture* picture_of(const world::GameObject& o) { return static_cast<CursorPicture*>(o.cursor_picture); }
CursorAnimation* animation_of(const world::GameObject& o) { return static_cast<CursorAnimation*>(o.cursor_animation); }

// Frees the object's cursor data without looking whether it is on screen. Callers must take the
// cursor off first, or shown_picture, shown_animation and the sprite would point at freed memory.
void release_object_cursor(world::GameObject& object) {
  if (CursorPicture* p = picture_of(object)) {
    std::free(p->picture.pixels);
    delete p;
  }
  delete animation_of(object);
  object.cursor_picture = nullptr;
  object.cursor_animation = nullptr;
}

world::SceneItem* add_cursor_sprite(CursorState& c, world::Screen& screen, const world::PictureDesc& picture,
                                    const char* label) {
  // Only the descriptor is copied to set the position; the pixel pointer in it is still the one of
  // the picture passed in.
  world::PictureDesc shown = picture;
  shown.x = *c.mouse_x;
  shown.y = *c.mouse_y;
  return world::add_sprite(*c.world, screen, shown, kCursorDepth, nullptr, label, false);
}

// Starts a cursor animation at depth -10 with no process (it loops for ever) and notes its box.
world::Animation* start_cursor_animation(CursorState& c, world::Screen& screen, CursorAnimation& animation) {
  world::Animation* a = world::start_animation(*c.animation, *c.world, screen, animation.file, kCursorDepth, nullptr);
  if (!a) return nullptr;
  if (world::SceneItem* s = world::animation_sprite(a)) world::copy_name_field(s->name, "mouse anim");
  int x, y, bx, by, bw, bh;
  // The box size is stored with the object's cursor data so that cursor_height can still answer
  // while the animation is not running.
  if (world::animation_geometry(a, x, y, bx, by, bw, bh)) {
    animation.box_w = bw;
    animation.box_h = bh;
  }
  return a;
}

// Takes the current drawable off the screen.
void take_off(CursorState& c, world::Screen& screen) {
  // The animation goes first because sprite is then merely its frame and must not be removed as a
  // sprite of its own. State, held and the shown pointers stay as they are, since put_on rebuilds
  // from them.
  if (c.running) {
    world::remove_animation(*c.animation, *c.world, screen, c.running);
    c.running = nullptr;
    c.sprite = nullptr;
    if (c.held) c.held->animation = nullptr;
    return;
  }
  if (c.sprite) {
    world::SceneItem* item = c.sprite;
    // A held object shares the cursor's sprite as its own picture, so its pointer is cleared
    // before the sprite goes.
    if (c.held && c.held->picture == item) c.held->picture = nullptr;
    world::remove_sprite(*c.world, screen, item);
    c.sprite = nullptr;
  }
}

// Creates the drawable of the current state again (after a hide or a screen change).
void put_on(CursorState& c, world::Screen& screen) {
  switch (c.state) {
    case kCursorDefault:
      c.sprite = add_cursor_sprite(c, screen, c.default_picture, "defmouse");
      break;
    case kCursorPicture:
      if (c.shown_picture) c.sprite = add_cursor_sprite(c, screen, c.shown_picture->picture, "mouse pic");
      break;
    case kCursorAnimation:
      if (c.shown_animation) {
        c.running = start_cursor_animation(c, screen, *c.shown_animation);
        c.sprite = world::animation_sprite(c.running);
      }
      break;
    case kCursorHeldPicture:
      if (c.held && picture_of(*c.held)) {
        c.sprite = add_cursor_sprite(c, screen, picture_of(*c.held)->picture, "mouse object");
        // The held object's picture must point at the new sprite, because take_off cleared it when
        // the cursor was hidden.
        c.held->picture = c.sprite;
      }
      break;
    case kCursorHeldAnimation:
      if (c.held && animation_of(*c.held)) {
        c.running = start_cursor_animation(c, screen, *animation_of(*c.held));
        c.sprite = world::animation_sprite(c.running);
        c.held->animation = c.running;
      }
      break;
    default:
      break;
  }
}

}  // namespace

void init_cursor(CursorState& c, world::WorldState& world, world::AnimationState& animation, PictureLinks* links) {
  c.world = &world;
  c.animation = &animation;
  // Without links the neutral ones inside the state are used, so the other functions can call
  // through the pointer with no null test.
  c.links = links ? links : &c.neutral_links;
  c.owner = {};
  world::prepare_object(c.owner, "", world::kKindCursor);
  c.owner.kind = world::kKindCursor;
  c.owner.script.name[0] = '\0';
  c.default_picture = {};
  c.default_name[0] = '\0';
  c.state = kCursorNone;
}

// Frees only the default picture, the one set of pixels the cursor state owns. Resetting the
// descriptor makes a second call harmless, as free accepts null.
void free_cursor(CursorState& c) {
  std::free(c.default_picture.pixels);
  c.default_picture = {};
  c.default_name[0] = '\0';
}

world::GameObject* held_object(const CursorState& c) { return c.held; }
const char* cursor_name(const CursorState& c) { return c.held ? nullptr : c.owner.script.name; }
const char* default_cursor_name(const CursorState& c) { return c.default_name; }
// Tests the pointers and not the state, so it is also true when no cursor exists at all.
bool cursor_is_default_kind(const CursorState& c) { return !c.held && !c.shown_picture && !c.shown_animation; }
bool cursor_hidden(const CursorState& c) { return c.hide_counter > 0; }

int cursor_height(const CursorState& c) {
  switch (c.state) {
    case kCursorDefault: return c.default_picture.height;
    case kCursorPicture: return c.shown_picture ? c.shown_picture->picture.height : 0;
    case kCursorHeldPicture: return c.held && picture_of(*c.held) ? picture_of(*c.held)->picture.height : 0;
    case kCursorAnimation:
    case kCursorHeldAnimation: {
      int x, y, bx, by, bw, bh;
      // A running animation is measured now; otherwise, for example while hidden, the size noted
      // at its last start is used, which is 0 if it has not run yet.
      if (c.running && world::animation_geometry(c.running, x, y, bx, by, bw, bh)) return bh;
      const CursorAnimation* a = c.state == kCursorAnimation ? c.shown_animation
                                                             : (c.held ? animation_of(*c.held) : nullptr);
      return a ? a->box_h : 0;
    }
    default: return 0;
  }
}

// Builds the new cursor completely before touching the old one, so a picture that fails to load
// changes nothing. A resource name wins over an animation file, and that over a picture file.
void set_object_cursor(CursorState& c, world::Screen* screen, world::GameObject* object, const char* name) {
  if (!object || !name) return;
  CursorPicture* picture = nullptr;
  CursorAnimation* animation = nullptr;
  if (const world::PictureDesc* resource = c.links->resource_picture(name)) {
    core::log_printf(4, "Loading mouse picture %s from resources.\n", name);
    // Resource pixels are copied because release_object_cursor frees whatever the object carries,
    // and the resource keeps its own block.
    picture = new CursorPicture{copy_picture(*resource)};
  } else if (is_animation_file(name)) {
    animation = new CursorAnimation{};
    world::copy_name_field(animation->file, name);
  } else {
    world::PictureDesc loaded;
    if (!c.links->load_picture(name, loaded) || !loaded.pixels) return;  // the old cursor stays
    picture = new CursorPicture{loaded};
  }
  // Letting go of the object must come before its cursor data is freed, as the held sprite is
  // drawn from it.
  if (c.held == object) show_default_cursor(c, screen);
  free_object_cursor(c, screen, *object);
  object->cursor_picture = picture;
  object->cursor_animation = animation;
}

void free_object_cursor(CursorState& c, world::Screen* screen, world::GameObject& object) {
  if (!object.cursor_picture && !object.cursor_animation) return;
  forget_cursor_object(c, screen, object);
  release_object_cursor(object);
}

void forget_cursor_object(CursorState& c, world::Screen* screen, const world::GameObject& object) {
  // Compares the data pointers rather than names, so an object that merely shares a name with the
  // shown one does not reset the cursor.
  bool shows_it = (c.state == kCursorPicture && c.shown_picture && c.shown_picture == picture_of(object)) ||
                  (c.state == kCursorAnimation && c.shown_animation && c.shown_animation == animation_of(object));
  if (c.held == &object || shows_it) {
    if (screen) {
      show_default_cursor(c, screen);
    } else {
      // With no screen there is nothing to take the drawable off, so the references are just
      // dropped. State none lets update_cursor_shape build a cursor once a screen exists.
      c.held = nullptr;
      c.shown_picture = nullptr;
      c.shown_animation = nullptr;
      c.sprite = nullptr;
      c.running = nullptr;
      c.state = kCursorNone;
    }
  }
}

// Drops the references without removing the drawables, which go with the screen. The hide counter
// and the default picture are kept, so a hidden cursor stays hidden on the next screen.
void cursor_screen_freed(CursorState& c) {
  c.sprite = nullptr;
  c.running = nullptr;
  c.held = nullptr;
  c.shown_picture = nullptr;
  c.shown_animation = nullptr;
  c.state = kCursorNone;
}

void set_default_cursor(CursorState& c, world::Screen* screen, const char* file) {
  if (!file || strcasecmp(file, c.default_name) == 0) return;
  // Decided before remove_cursor can change the state. While an object's cursor is shown or held,
  // or the cursor is hidden, the new default is only stored and appears the next time the default
  // is shown.
  bool show_after = !c.held && !c.shown_picture && !c.shown_animation && !cursor_hidden(c);
  world::PictureDesc loaded;
  if (!c.links->load_picture(file, loaded) || !loaded.pixels) return;
  if (c.state == kCursorDefault && screen) remove_cursor(c, screen);  // the sprite points at the old pixels
  std::free(c.default_picture.pixels);
  c.default_picture = loaded;
  world::copy_name_field(c.default_name, file);
  if (show_after && screen) show_default_cursor(c, screen);
}

// Goes back to state none and clears the name. It frees no picture or animation data, since that
// belongs to the objects, and it leaves the hide counter alone.
void remove_cursor(CursorState& c, world::Screen* screen) {
  if (!screen) return;
  if (c.state != kCursorNone) take_off(c, *screen);
  c.held = nullptr;
  c.shown_picture = nullptr;
  c.shown_animation = nullptr;
  c.owner.script.name[0] = '\0';
  c.state = kCursorNone;
}

void show_default_cursor(CursorState& c, world::Screen* screen) {
  if (!screen) return;
  remove_cursor(c, screen);
  if (!cursor_hidden(c) && c.default_picture.pixels)
    c.sprite = add_cursor_sprite(c, *screen, c.default_picture, "defmouse");
  world::copy_name_field(c.owner.script.name, c.default_name);
  // The state is set even when the hide counter prevented a sprite, because show_cursor reads it
  // to know what to create.
  c.state = kCursorDefault;
  place_cursor(c, screen, 1);
}

void show_picture_cursor(CursorState& c, world::Screen* screen, CursorPicture* picture, const char* name) {
  if (!screen || !picture) return;
  remove_cursor(c, screen);
  c.shown_picture = picture;
  // The name is written after remove_cursor, which empties it.
  world::copy_name_field(c.owner.script.name, name);
  if (!cursor_hidden(c)) c.sprite = add_cursor_sprite(c, *screen, picture->picture, "mouse pic");
  c.state = kCursorPicture;
  place_cursor(c, screen, 1);
}

void show_animation_cursor(CursorState& c, world::Screen* screen, CursorAnimation* animation,
                           const char* name) {
  if (!screen || !animation) return;
  remove_cursor(c, screen);
  c.shown_animation = animation;
  world::copy_name_field(c.owner.script.name, name);
  if (!cursor_hidden(c)) {
    c.running = start_cursor_animation(c, *screen, *animation);
    c.sprite = world::animation_sprite(c.running);
  }
  c.state = kCursorAnimation;
  place_cursor(c, screen, 1);
}

// Takes an object as the cursor in one of two ways. With take_picture 1 its picture on the screen
// becomes the cursor, so it must have one; otherwise it must have no picture on the screen but a
// cursor of its own. Any other combination returns before the present cursor is touched.
void hold_object(CursorState& c, world::Screen* screen, world::GameObject* object, int take_picture) {
  if (!screen || !object) return;
  bool has_cursor = object->cursor_picture || object->cursor_animation;
  if (take_picture == 1 ? !object->picture : (object->picture || !has_cursor)) return;
  // Must precede release_object_cursor below, since the cursor shown now may be this very
  // object's.
  remove_cursor(c, screen);
  if (take_picture == 1) {
    // The cursor keeps its own copy of the pixels: the sprite may go while the object is held.
    release_object_cursor(*object);
    object->cursor_picture = new CursorPicture{copy_picture(object->picture->picture)};
    if (cursor_hidden(c)) {
      world::remove_sprite(*c.world, *screen, object->picture);
    } else {
      // The existing sprite is moved to the cursor's depth and reused, so object and cursor share
      // one drawable.
      world::set_sprite_depth(*c.world, *screen, *object->picture, kCursorDepth);
      c.sprite = object->picture;
    }
    c.state = kCursorHeldPicture;
  } else if (CursorAnimation* a = animation_of(*object)) {
    if (!cursor_hidden(c)) {
      // The object has room for one animation pointer, so the one it runs is removed before the
      // pointer is overwritten with the cursor's.
      if (object->animation) world::remove_animation(*c.animation, *c.world, *screen, object->animation);
      c.running = start_cursor_animation(c, *screen, *a);
      c.sprite = world::animation_sprite(c.running);
      object->animation = c.running;
    }
    c.state = kCursorHeldAnimation;
  } else {
    if (!cursor_hidden(c)) {
      c.sprite = add_cursor_sprite(c, *screen, picture_of(*object)->picture, "mouse object");
      object->picture = c.sprite;
    }
    c.state = kCursorHeldPicture;
  }
  // Set only now because remove_cursor above clears held.
  c.held = object;
  c.pulse = kPulseStart;
  c.pulse_step = kPulseStep;
  if (!cursor_hidden(c)) place_cursor(c, screen, 1);
}

namespace {
// True if the hovered object has a with handler with a real entry whose name is that of the held
// object, ignoring case.
bool takes_held(const world::GameObject& hovered, const world::GameObject& held) {
  const script::ScriptObject& s = hovered.script;
  for (int i = 0; s.with_handlers && i < s.with_slot_count; ++i)
    if (s.with_handlers[i].entry > 0 && strcasecmp(s.with_handlers[i].name, held.script.name) == 0) return true;
  return false;
}
}  // namespace

// Chooses the shape for the object under the mouse. Held states skip the shape switch and only
// pulse, so hovering does not replace a held object.
void update_cursor_shape(CursorState& c, world::Screen* screen, world::GameObject* hovered) {
  if (!screen || cursor_hidden(c)) return;
  CursorPicture* hp = hovered ? picture_of(*hovered) : nullptr;
  CursorAnimation* ha = hovered ? animation_of(*hovered) : nullptr;
  const char* hname = hovered ? hovered->script.name : "";
  switch (c.state) {
    case kCursorNone:
      if (!hovered) {
        show_default_cursor(c, screen);
        return;
      }
      [[fallthrough]];
    case kCursorDefault:
      if (ha) show_animation_cursor(c, screen, ha, hname);
      else if (hp) show_picture_cursor(c, screen, hp, hname);
      else if (c.state == kCursorNone) show_default_cursor(c, screen);
      return;
    case kCursorPicture:
      if (ha) show_animation_cursor(c, screen, ha, hname);
      else if (hp && hp == c.shown_picture) return;
      else if (hp) show_picture_cursor(c, screen, hp, hname);
      else show_default_cursor(c, screen);
      return;
    case kCursorAnimation:
      if (hp) show_picture_cursor(c, screen, hp, hname);
      else if (ha && ha == c.shown_animation) return;
      else if (ha) show_animation_cursor(c, screen, ha, hname);
      else show_default_cursor(c, screen);
      return;
    default:
      break;
  }
  // A held cursor pulses over objects that have a with handler for it.
  if (!c.held || script::get_engine_int(*c.world->script, "flash_mouse") != 1) return;
  if (hovered && takes_held(*hovered, *c.held)) {
    c.pulse += c.pulse_step;
    // The pulse swings between the two limits. Rising by 6 it goes from -56 to 4, is set back to
    // -2 and falls; at -62 it is below -60, is set to -56 and rises again.
    if (c.pulse > 0) {
      c.pulse_step = -kPulseSwing;
      c.pulse -= kPulseSwing;
    }
    if (c.pulse < kPulseLow) {
      c.pulse_step = kPulseSwing;
      c.pulse += kPulseSwing;
    }
  } else {
    c.pulse = 0;
  }
  // A rectangle is added only when the fade really changed, so a steady cursor costs no redraw.
  if (c.sprite && c.sprite->fade != c.pulse) {
    c.sprite->fade = c.pulse;
    world::add_item_rect(*screen, *c.sprite, "fade mouse");
  }
}

// Moves the drawable to the mouse. Without force an unchanged position returns at once; new
// drawables need force because they must be placed even when the mouse has not moved.
void place_cursor(CursorState& c, world::Screen* screen, int force) {
  if (!force && *c.mouse_x == c.last_x && *c.mouse_y == c.last_y) return;
  c.default_picture.x = *c.mouse_x;
  c.default_picture.y = *c.mouse_y;
  // Leaves last_x and last_y alone, so a later call with a screen still sees the move.
  if (!screen || c.state == kCursorNone) return;
  if (c.running) {
    int x, y, bx, by, bw, bh;
    if (world::animation_geometry(c.running, x, y, bx, by, bw, bh)) {
      add_rect(*screen, x - screen->scroll_x, y - screen->scroll_y, bw, bh, "mouse last");
      int nx = *c.mouse_x, ny = *c.mouse_y;
      // Held shapes are centred on the mouse, others have their top left corner there. With the
      // mouse at 300, a held box 40 wide and bx 12, nx is 280 and the offset passed on is 268.
      if (c.state == kCursorHeldAnimation) {
        nx -= bw / 2;
        ny -= bh / 2;
      }
      world::set_animation_offset(c.running, nx - bx, ny - by);
      add_rect(*screen, nx - screen->scroll_x, ny - screen->scroll_y, bw, bh, "mouse new");
    }
  } else if (c.sprite) {
    // The old area has to be marked before the position changes, or the previous image would stay
    // on the screen.
    world::add_item_rect(*screen, *c.sprite, "mouse last");
    int nx = *c.mouse_x, ny = *c.mouse_y;
    if (c.state == kCursorHeldPicture) {
      nx -= c.sprite->picture.width / 2;
      ny -= c.sprite->picture.height / 2;
    }
    c.sprite->picture.x = nx;
    c.sprite->picture.y = ny;
    world::add_item_rect(*screen, *c.sprite, "mouse new");
  }
  c.last_x = *c.mouse_x;
  c.last_y = *c.mouse_y;
}

// Hides nest: only the step from 0 to 1 removes the drawable, and two hides need two shows. The
// position is saved relative to the view, so it still fits if the screen scrolls meanwhile.
void hide_cursor(CursorState& c, world::Screen* screen) {
  if (++c.hide_counter != 1) return;
  c.saved_x = *c.mouse_x - (screen ? screen->scroll_x : 0);
  c.saved_y = *c.mouse_y - (screen ? screen->scroll_y : 0);
  if (screen) take_off(c, *screen);
}

void show_cursor(CursorState& c, world::Screen* screen, bool restore_position) {
  // A show without a matching hide is ignored, so surplus calls cannot cancel a later hide.
  if (c.hide_counter <= 0) {
    c.hide_counter = 0;
    return;
  }
  if (--c.hide_counter > 0) return;
  if (restore_position) {
    c.links->warp_pointer(c.saved_x, c.saved_y);
    *c.mouse_x = c.saved_x + (screen ? screen->scroll_x : 0);
    *c.mouse_y = c.saved_y + (screen ? screen->scroll_y : 0);
  }
  if (!screen) return;
  if (c.state == kCursorNone && cursor_is_default_kind(c)) c.state = kCursorDefault;
  // The object behind the shape may have been let go while hidden. The counter is already 0 here,
  // so show_default_cursor creates a visible sprite.
  bool lost = (c.state == kCursorPicture && !c.shown_picture) || (c.state == kCursorAnimation && !c.shown_animation) ||
              ((c.state == kCursorHeldPicture || c.state == kCursorHeldAnimation) && !c.held);
  if (lost) {
    show_default_cursor(c, screen);
    return;
  }
  if (!c.sprite && !c.running) put_on(c, *screen);
  place_cursor(c, screen, 1);
}

// Changes only the position. The next place_cursor sees that it differs from the last one and
// moves the drawable, even without force.
void move_cursor_world(CursorState& c, int dx, int dy) {
  *c.mouse_x += dx;
  *c.mouse_y += dy;
}

}  // namespace vexa::interaction
