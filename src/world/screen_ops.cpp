// The screen and object instructions of the script machine: requests that name other screens,
// pictures, regions, texts, depth, position, parallax, crop, rotation, fades and the screen's
// own settings. Each checks its arguments, logs unresolved names and hands the work on.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>

#include "core/log.h"
#include "script/engine_vars.h"
#include "world/animation_internal.h"
#include "world/object_fade.h"
#include "world/patch.h"
#include "world/world.h"

namespace vexa::world {

namespace {

using anim_detail::or_empty;
using anim_detail::register_op;
using script::OpCall;
// Both fade instructions, op_object_fade and op_screen_fade, test against this inclusive range, so
// -500 and 100 themselves are accepted. Their log messages spell the two numbers out as text and
// have to be changed together with these constants.
constexpr int kFadeMin = -500;
constexpr int kFadeMax = 100;

// The process may run without an object, so callers test the result for null before touching it.
GameObject* own_object(OpCall& c) { return host_object(c.process.object); }

// A named object of the current screen; the running object itself and the screen's own object
// also answer to their names.
GameObject* named_object(WorldState& world, OpCall& c, const char* name) {
  // The order of the lookups decides which object wins when names coincide: first the objects of
  // the current screen, then the running object, then the screen's own object. The running object
  // is tried separately because it need not be found on the screen. The last two comparisons
  // ignore case.
  if (!name) return nullptr;
  if (GameObject* found = find_object(world.screen, name)) return found;
  if (c.process.object && strcasecmp(c.process.object->name, name) == 0) return own_object(c);
  if (world.screen && strcasecmp(world.screen->screen_object.script.name, name) == 0) return &world.screen->screen_object;
  return nullptr;
}

// Gives the running object a draw item without pixels (rain, shade or darkened box) over the
// rectangle of its process parameters; `parameter` is the item's drawing parameter.
void give_box_item(WorldState& world, OpCall& c, int kind, int parameter, int depth, const char* label) {
  // Without a running object or a current screen there is nothing to attach the item to, and the
  // request is dropped silently.
  GameObject* object = own_object(c);
  if (!object || !world.screen) return;
  // The old picture must go before object->picture is overwritten below, because that pointer is
  // how the object reaches its item.
  if (object->picture) hide_object(world, *world.screen, *object);
  PictureDesc box;
  box.x = c.process.x;
  box.y = c.process.y;
  box.width = c.process.w;
  box.height = c.process.h;
  // PictureDesc::depth carries the drawing parameter here, not the place in the scene; that place
  // is the separate `depth` argument given to add_sprite. For a dark box with volume 40, box.depth
  // is 40 while the item is still placed at the object's own depth.
  box.depth = parameter;
  box.kind = kind;
  object->picture = add_sprite(world, *world.screen, box, depth, nullptr, label);
  update_home(world, *object);
}

using graphics::kKindBlack;
using graphics::kKindChecker;
using graphics::kKindDarkBox;
using graphics::kKindRain;
// op_rain_picture places its item at this fixed depth, whatever depth the running object has.
constexpr int kRainDepth = -1;

// A null or empty name stands for the current screen and gives true even when no screen is loaded,
// so callers still have to test world.screen. A false result guarantees that `name` is neither
// null nor empty, which lets the callers compare and print it without a further check.
bool is_current_screen(WorldState& world, const char* name) {
  return !name || !name[0] || (world.screen && strcasecmp(world.screen->name, name) == 0);
}

// Guard for instructions that would alter or read screen patches while a patching pass is running.
// On refusal it logs, sets the script's result to -1 and returns true, so the caller only has to
// leave.
bool refuse_while_patching(WorldState& world, OpCall& c) {
  if (!patching_in_progress(world)) return false;
  core::log_printf(1, "Attempt to change screen patch (%s) in patching process in %s\n",
                   world.screen ? world.screen->name : "", c.object_name());
  c.result = -1;
  return true;
}

// Existence is tested by fetching the whole record and throwing it away. A null name or a store
// that cannot be opened counts as "does not exist". The signature matches the `exists` parameter
// of absent_object_may_take, as does that of region_exists.
bool text_exists(WorldState& world, const char* name) {
  std::vector<std::uint8_t> record;
  return name && world.data.texts.open() && world.data.texts.fetch(name, record);
}
bool region_exists(WorldState& world, const char* name) {
  std::vector<std::uint8_t> record;
  return name && world.data.regions.open() && world.data.regions.fetch(name, record);
}

// Whether a patch may name `value` (a "Text" or a "Region") for an object that is not on the
// screen: its record and the named thing must both exist; the first that does not is logged.
bool absent_object_may_take(WorldState& world, OpCall& c, const char* name, const char* kind, const char* value,
                            bool (*exists)(WorldState&, const char*)) {
  // The object is checked before the value, so when both are missing only the object's message
  // appears.
  if (!script::record_is_object(c.state, name)) {
    core::log_printf(1, "Object %s does not exist.\n", or_empty(name));
    return false;
  }
  if (!exists(world, value)) {
    core::log_printf(1, "%s %s does not exist.\n", kind, or_empty(value));
    return false;
  }
  return true;
}

// Position and visible size of an object's picture or its animation's current frame.
bool object_geometry(const GameObject& object, int& x, int& y, int& w, int& h) {
  // A picture takes precedence over an animation. The size is the cropped one, so after op_crop
  // has cut a 200 wide picture to 50, the width reported is 50, while x and y remain those of the
  // uncropped picture.
  if (object.picture) {
    x = object.picture->picture.x;
    y = object.picture->picture.y;
    w = object.picture->crop_w;
    h = object.picture->crop_h;
    return true;
  }
  if (object.animation) {
    int bx, by;
    // bx and by are required by the call but not used. False here means the animation has no
    // geometry to report, and the caller treats the object as not being in the scene.
    if (!animation_geometry(object.animation, x, y, bx, by, w, h)) return false;
    // When the animation has a sprite, its crop size replaces the size that animation_geometry
    // gave, to match what is reported for a plain picture. Without a sprite the earlier size
    // stands.
    if (SceneItem* sprite = animation_sprite(object.animation)) {
        w = sprite->crop_w;
        h = sprite->crop_h;
      }
    return true;
  }
  return false;
}

// The query instructions 149..152, 192, 193: one value of an object's placement.
enum class Query { kHomeX, kHomeY, kX, kY, kWidth, kHeight };

// Shared body of the six placement instructions. `not_found` is used as a printf format and must
// contain exactly one %s, for the object's name.
void query(WorldState& world, OpCall& c, Query what, const char* not_found) {
  const char* name = c.own(0);
  GameObject* object = named_object(world, c, name);
  // Zero is set first and stays as the answer on both failure paths, so a script cannot tell a
  // missing object from a value that really is 0; only the log shows the difference.
  c.result = 0;
  if (!object) {
    core::log_printf(1, not_found, or_empty(name));
    return;
  }
  int x = 0, y = 0, w = 0, h = 0;
  // The home position does not come from the geometry, but it is still reported only for an object
  // that has a picture or animation in the scene.
  if (!object_geometry(*object, x, y, w, h)) {
    core::log_printf(1, "Object %s is not in the scene.\n", or_empty(name));
    return;
  }
  switch (what) {
    case Query::kHomeX: c.result = object->home_x; break;
    case Query::kHomeY: c.result = object->home_y; break;
    case Query::kX: c.result = x; break;
    case Query::kY: c.result = y; break;
    case Query::kWidth: c.result = w; break;
    case Query::kHeight: c.result = h; break;
  }
}

// Re-shows the hover label when its object's text changed.
void refresh_label(WorldState& world, GameObject& object) {
  Screen* screen = world.screen;
  // Acts only if the object is the one being hovered and also the one the label was made for; a
  // text change on another object leaves the label alone.
  if (!screen || screen->hover_object != &object || screen->label_object != &object) return;
  if (screen->hover_label) remove_sprite(world, *screen, screen->hover_label);
  // With label_object cleared, the label no longer counts as made for this object, and a second
  // call returns at the test above.
  screen->label_object = nullptr;
}

// Turns a rectangle in the same coordinates as the picture's position into crop offsets inside the
// picture, handling each axis alone. The crop is computed from the full picture size, not from an
// earlier crop, so a later call can widen the visible part again. The picture itself does not
// move.
void crop_picture(SceneItem& item, int x, int y, int w, int h) {
  // A rectangle that starts left of (or above) the picture keeps only its overlapping part.
  auto crop_axis = [](int from, int size, int picture_at, int picture_size, std::int32_t& crop_at,
                      std::int32_t& crop_size) {
    // For a picture at 100 with size 50: from 120 with size 40 gives crop_at 20 and size 40, cut
    // to 30 below; from 80 with size 40 loses the 20 units before the picture and gives crop_at 0
    // and size 20.
    if (from >= picture_at) {
      crop_at = from - picture_at;
      crop_size = size;
    } else {
      crop_at = 0;
      crop_size = size - (picture_at - from);
    }
    // crop_at has to be limited first, since the size limit subtracts it. A rectangle starting at
    // 200 for a picture at 100 with size 50 gives crop_at 100, limited to 50, which leaves size 0.
    // The last test catches rectangles that end before the picture begins, where the size came out
    // negative.
    if (crop_at > picture_size) crop_at = picture_size;
    if (crop_size > picture_size - crop_at) crop_size = picture_size - crop_at;
    if (crop_size < 0) crop_size = 0;
  };
  crop_axis(x, w, item.picture.x, item.picture.width, item.crop_x, item.crop_w);
  crop_axis(y, h, item.picture.y, item.picture.height, item.crop_y, item.crop_h);
}

// Resolves the palette name in the first argument into `file`, which must hold kNameSize bytes. On
// failure it has already logged the reason, with the object's name if the process has one, so
// callers return without a message of their own.
bool palette_file(WorldState* w, OpCall& c, char* file) {
  if (anim_detail::find_file_name(*w, c.str(0), file)) return true;
  if (c.process.object) core::log_printf(1, "Cannot find palette name %s in object %s.\n", or_empty(c.str(0)), c.object_name());
  else core::log_printf(1, "Cannot find palette name %s.\n", or_empty(c.str(0)));
  return false;
}

// Adding to the current screen is not done here: the object's name is put into the request and the
// kRunAddObject code is returned for the machine to act on. For another screen the object is only
// recorded in that screen's patch.
int op_add_to_screen(WorldState* w, OpCall& c) {
  const char* screen_name = c.args[0] == script::kNoString ? nullptr : c.str(0);
  const char* object = c.str(1);
  if (is_current_screen(*w, screen_name)) {
    // The name is copied into the request because the work happens after this handler has
    // returned. A null object name becomes an empty one, and `second` is emptied so that no value
    // from an earlier request remains.
    script::copy_ident(c.state.request.name, object ? object : "");
    c.state.request.second[0] = '\0';
    return int{script::kRunAddObject};
  }
  // This and the next check come after the current-screen case, so screen_name is known to be a
  // real, non-empty string from here on.
  if (refuse_while_patching(*w, c)) return script::kOpContinue;
  if (!script::record_is_screen(c.state, screen_name)) {
    core::log_printf(1, "Screen %s does not exist.\n", screen_name);
    return script::kOpContinue;
  }
  add_object_to_screen_patch(*w, object, screen_name);
  return script::kOpContinue;
}

// Counterpart of op_add_to_screen, except that removal from the current screen is carried out at
// once. For another screen, the patch is changed only after the patching guard and the check that
// the screen's record exists.
int op_remove_from_screen(WorldState* w, OpCall& c) {
  const char* screen_name = c.args[0] == script::kNoString ? nullptr : c.str(0);
  const char* object = c.str(1);
  if (is_current_screen(*w, screen_name)) {
    if (w->screen) remove_object_by_name(*w, c.process.object, object, *w->screen);
    return script::kOpContinue;
  }
  if (refuse_while_patching(*w, c)) return script::kOpContinue;
  if (!script::record_is_screen(c.state, screen_name)) {
    core::log_printf(1, "Screen %s does not exist.\n", screen_name);
    return script::kOpContinue;
  }
  remove_object_from_screen_patch(*w, object, screen_name, false);
  return script::kOpContinue;
}

// Answers 1 or 0 from one of three sources: the live objects of the current screen, the
// interaction's inventory when the name matches the engine string "inventory_scr", or the patch of
// another screen. The current screen is tested first, so it is answered from its live objects even
// if it is also the inventory screen.
int op_in_screen(WorldState* w, OpCall& c) {
  const char* screen_name = c.args[0] == script::kNoString ? nullptr : c.str(0);
  const char* object = c.str(1);
  const char* inventory = script::get_engine_string(c.state, "inventory_scr");
  if (is_current_screen(*w, screen_name)) {
    // If this guard refuses, the result is -1 rather than 0 or 1, so a script testing for nonzero
    // would take it as a yes.
    if (refuse_while_patching(*w, c)) return script::kOpContinue;
    GameObject* found = find_object(w->screen, object);
    // Being found by name is not enough; object_present must also agree before the answer is 1.
    c.result = found && object_present(*found) ? 1 : 0;
  } else if (inventory && inventory[0] && strcasecmp(screen_name, inventory) == 0) {
    c.result = w->interaction && w->interaction->in_inventory(object) ? 1 : 0;
  } else {
    c.result = object_in_screen_patch(*w, object, screen_name) ? 1 : 0;
  }
  return script::kOpContinue;
}

int op_remove_object(WorldState* w, OpCall& c) {
  if (w->screen) remove_object_by_name(*w, c.process.object, c.str(0), *w->screen);
  return script::kOpContinue;
}

// This handler and op_return_held are the two in the table that return kOpRestart instead of going
// on to the next instruction with kOpContinue.
int op_previous_screen(WorldState* w, OpCall&) {
  return_to_previous_screen(*w);
  return script::kOpRestart;
}

int op_return_held(WorldState* w, OpCall& c) {
  // Putting the object back may run other objects' code; the running object must outlive it.
  script::ScriptObject* self = c.process.object;
  // The earlier value is saved and put back, not simply cleared, because the object may already
  // have been marked busy when this instruction began.
  std::int32_t was_busy = self ? self->busy : 0;
  if (self) self->busy = 1;
  if (w->interaction) w->interaction->return_held_to_inventory();
  if (self) self->busy = was_busy;
  return script::kOpRestart;
}

// Raises the end flag and also sets the engine string "escape_scr" to "quit". The string is set
// even when there is no interaction to carry the flag.
int op_quit(WorldState* w, OpCall& c) {
  if (w->interaction) w->interaction->raise_end_flag();
  script::set_engine_string(c.state, "escape_scr", "quit");
  return script::kOpContinue;
}

int op_set_region(WorldState* w, OpCall& c) {
  if (GameObject* object = own_object(c)) set_object_region(*w, *object, c.str(0));
  return script::kOpContinue;
}

// Gives the object the picture the engine makes for a reserved name; false when the name is
// not one of those.
bool set_engine_picture(WorldState& w, GameObject* object, const char* name) {
  PictureDesc made;
  // A missing display or a null name is treated like an unreserved name, so op_set_picture goes on
  // to report the failure.
  const int r = w.display && name ? w.display->engine_picture(name, made) : DisplayLink::kNotEnginePicture;
  if (r == DisplayLink::kNotEnginePicture) return false;
  // The name is looked up before this test so that a reserved name counts as handled even with no
  // object to show it on; otherwise op_set_picture would mark the call as failed. Pixels made for
  // nobody have to be freed here, as no scene item will take them.
  if (!object || !w.screen) {
    if (r == 1) std::free(made.pixels);
    return true;
  }
  // The old picture is hidden for every reserved name, but a new one is added only when the
  // display returned 1. Any other recognised result leaves the object without a picture.
  if (object->picture) hide_object(w, *w.screen, *object);
  if (r == 1) object->picture = add_sprite(w, *w.screen, made, object->depth, nullptr, name, true);
  update_home(w, *object);
  return true;
}

// A file name is tried first and a reserved engine picture second, so a file found under a
// reserved name wins. c.fail is set only when both lookups find nothing.
int op_set_picture(WorldState* w, OpCall& c) {
  GameObject* object = own_object(c);
  char file[kNameSize];
  if (!anim_detail::find_file_name(*w, c.str(0), file)) {
    if (set_engine_picture(*w, object, c.str(0))) return script::kOpContinue;
    core::log_printf(1, "Cannot find picture name %s in object %s.\n", or_empty(c.str(0)), c.object_name());
    c.fail = true;
    return script::kOpContinue;
  }
  // Without an object or a screen the instruction ends quietly and c.fail stays untouched, because
  // the name itself was good.
  if (!object || !w->screen) return script::kOpContinue;
  // Hiding comes before the new sprite is stored, since the pointer to the old one is overwritten.
  // update_home follows last, when the new picture is in place.
  if (object->picture) hide_object(*w, *w->screen, *object);
  object->picture = add_picture_sprite(*w, *w->screen, file, object->depth);
  update_home(*w, *object);
  return script::kOpContinue;
}

int op_set_animation(WorldState* w, OpCall& c) {
  GameObject* object = own_object(c);
  char file[kNameSize];
  if (!anim_detail::find_file_name(*w, c.str(0), file)) {
    core::log_printf(1, "Cannot find animation name %s in object %s.\n", or_empty(c.str(0)), c.object_name());
    c.fail = true;
    return script::kOpContinue;
  }
  if (!object || !w->screen) return script::kOpContinue;
  // Either kind of visual is removed first, so an object that showed a still picture does not keep
  // it beside the new animation.
  if (object->animation || object->picture) hide_object(*w, *w->screen, *object);
  c.process.cycles = 0;
  c.process.phase_var = -2;
  c.process.loop = 1;
  c.process.speed = 100;
  if (w->animation) {
    // The animation runs for ever, owned by the object rather than by this process.
    // An object's animation outlives the script that set it: it belongs to no process.
    object->animation = start_animation(*w->animation, *w, *w->screen, file, object->depth, nullptr);
  } else {
    core::log_printf(1, "Animations are not available: %s in object %s.\n", file, c.object_name());
  }
  update_home(*w, *object);
  return script::kOpContinue;
}

int op_set_own_depth(WorldState* w, OpCall& c) {
  GameObject* object = own_object(c);
  if (!object) return script::kOpContinue;
  // The depth is stored even when nothing is shown, because op_set_picture and op_set_animation
  // read object->depth when they create their items. A picture already in the scene is moved to
  // the new depth at once.
  object->depth = c.args[0];
  if (object->picture && w->screen) set_sprite_depth(*w, *w->screen, *object->picture, object->depth);
  return script::kOpContinue;
}

int op_make_background(WorldState* w, OpCall& c) {
  if (GameObject* object = own_object(c)) {
    // The depth is taken from the view height at the moment of the call. op_move_object later
    // tests is_background to choose how the object is moved.
    object->depth = w->view_h;
    object->is_background = 1;
  }
  return script::kOpContinue;
}

int op_set_text(WorldState* w, OpCall& c) {
  if (GameObject* object = own_object(c)) {
    set_object_text(*w, *object, c.str(0));
    refresh_label(*w, *object);
  }
  return script::kOpContinue;
}

// For an object on the current screen the live text is changed first, and the label is refreshed
// only if set_object_text returns more than 0. An object elsewhere must pass
// absent_object_may_take. Both routes then record the text in the patch.
int op_set_object_text(WorldState* w, OpCall& c) {
  const char* name = c.str(0);
  const char* text = c.str(1);
  if (GameObject* object = find_object(w->screen, name)) {
    if (set_object_text(*w, *object, text) > 0) refresh_label(*w, *object);
  } else if (!absent_object_may_take(*w, c, name, "Text", text, text_exists)) {
    return script::kOpContinue;
  }
  set_object_text_patch(*w, name, text);
  return script::kOpContinue;
}

int op_set_object_region(WorldState* w, OpCall& c) {
  const char* name = c.str(0);
  const char* region = c.str(1);
  // Uses find_object rather than named_object, so the running object and the screen's own object
  // get no special treatment. If they are not among the screen's objects they go through the
  // record checks below.
  if (GameObject* object = find_object(w->screen, name)) {
    set_object_region(*w, *object, region);
  } else if (!absent_object_may_take(*w, c, name, "Region", region, region_exists)) {
    return script::kOpContinue;
  }
  set_object_region_patch(*w, name, region);
  return script::kOpContinue;
}

int op_move_object(WorldState* w, OpCall& c) {
  const char* name = c.own(0);
  GameObject* object = named_object(*w, c, name);
  Screen* screen = w->screen;
  if (!screen) return script::kOpContinue;
  int x = c.args[1], y = c.args[2];
  int r;
  // A background on a screen that does not scroll moves by its raw coordinates, with no parallax
  // applied, and the current scroll position is then applied again.
  if (object && object->is_background == 1 && !screen->scrollable) {
    r = move_object(*w, *screen, object, x, y, true);
    scroll_to(*w, *screen, screen->scroll_x, screen->scroll_y);
  } else {
    if (object && object->parallax != 0) {
      // The requested position is stored before the scroll correction, so parallax_x and
      // parallax_y stay free of the scroll offset in force at this moment.
      object->parallax_x = x;
      object->parallax_y = y;
      if (object->parallax == -100) {
        x += screen->scroll_x;
        y += screen->scroll_y;
      } else {
        // Multiplying before dividing keeps the percentage in whole numbers. With parallax 50,
        // scroll 200 and a requested x of 300 the object goes to 300 - 200 * 50 / 100 = 200.
        // Dividing first would turn 50 / 100 into 0 and lose the shift.
        x -= screen->scroll_x * object->parallax / 100;
        y -= screen->scroll_y * object->parallax / 100;
      }
    }
    r = move_object(*w, *screen, object, x, y, true);
  }
  if (r == -1) core::log_printf(1, "Object %s is not in the scene.\n", or_empty(name));
  return script::kOpContinue;
}

int op_set_region_offset(WorldState* w, OpCall& c) {
  if (GameObject* object = named_object(*w, c, c.own(0))) {
    object->region_dx = c.args[1];
    object->region_dy = c.args[2];
  }
  return script::kOpContinue;
}

int op_home_x(WorldState* w, OpCall& c) {
  query(*w, c, Query::kHomeX, "Object %s was not found.\n");
  return script::kOpContinue;
}

int op_home_y(WorldState* w, OpCall& c) {
  query(*w, c, Query::kHomeY, "Object %s is not found.\n");
  return script::kOpContinue;
}

int op_object_x(WorldState* w, OpCall& c) {
  query(*w, c, Query::kX, "Object %s is not found.\n");
  return script::kOpContinue;
}

int op_object_y(WorldState* w, OpCall& c) {
  query(*w, c, Query::kY, "Object %s is not found.\n");
  return script::kOpContinue;
}

int op_object_width(WorldState* w, OpCall& c) {
  query(*w, c, Query::kWidth, "Object %s was not found.\n");
  return script::kOpContinue;
}

int op_object_height(WorldState* w, OpCall& c) {
  query(*w, c, Query::kHeight, "Object %s was not found.\n");
  return script::kOpContinue;
}

int op_gen_region(WorldState* w, OpCall& c) {
  GameObject* object = named_object(*w, c, c.str(0));
  if (!object) {
    core::log_printf(1, "Object %s not found for genregion\n", or_empty(c.str(0)));
    return script::kOpContinue;
  }
  // The region is built from the process parameters, not from the object's picture, so the script
  // must have set x, y, w and h beforehand.
  const script::Process& p = c.process;
  char text[160];
  // The text lists the four corners from top left by way of bottom left, bottom right and top
  // right, then the centre after the comma. For x 10, y 20, w 100, h 50 it reads "10 20 10 70 110
  // 70 110 20,60 45". Ten ints of at most 11 characters with their separators fit within the 160
  // bytes.
  std::snprintf(text, sizeof text, "%d %d %d %d %d %d %d %d,%d %d", p.x, p.y, p.x, p.y + p.h, p.x + p.w, p.y + p.h,
                p.x + p.w, p.y, p.x + p.w / 2, p.y + p.h / 2);
  std::string error;
  // The old region is freed only once the new one has parsed, so a failed parse leaves the object
  // with the region it had.
  if (Region* region = parse_region_text(text, error)) {
    if (object->region) free_region(object->region);
    object->region = region;
  } else {
    core::log_printf(1, "Cannot build region for %s: %s\n", object->script.name, error.c_str());
  }
  return script::kOpContinue;
}

// Has two uses, chosen by the process's resource parameter: anything but -1 replaces the object's
// visual with a sprite made from that resource, while -1 crops the picture it already has. The
// result is 1 on success and -1 on every failure.
int op_crop(WorldState* w, OpCall& c) {
  GameObject* object = named_object(*w, c, c.str(0));
  Screen* screen = w->screen;
  c.result = -1;
  if (!object || !screen) {
    core::log_printf(1, "Object %s was not found.\n", or_empty(c.str(0)));
    return script::kOpContinue;
  }
  const script::Process& p = c.process;
  if (p.resource != -1) {
    // The new sprite is created before the old visual is hidden, so if creation fails the object
    // keeps what it was showing.
    SceneItem* cell = add_resource_sprite(*w, *screen, p, object->depth, object->script.name);
    if (!cell) return script::kOpContinue;
    if (object->picture || object->animation) hide_object(*w, *screen, *object);
    object->picture = cell;
    update_home(*w, *object);
    c.result = 1;
    return script::kOpContinue;
  }
  if (!object->picture) {
    core::log_printf(1, "Object %s is not in the scene.\n", object->script.name);
    return script::kOpContinue;
  }
  SceneItem& item = *object->picture;
  // The area is recorded twice, before and after the crop. The first rectangle covers what is on
  // the screen now, so that parts cut away are repainted, and is needed only if the item was
  // drawn; the second covers the new visible part.
  if (item.drawn) add_item_rect(*screen, item, item.name);
  crop_picture(item, p.x, p.y, p.w, p.h);
  item.pending_rect = add_item_rect(*screen, item, item.name);
  item.drawn = 0;
  c.result = 1;
  return script::kOpContinue;
}

// The value is a percentage of the scroll, as op_move_object uses it, and 0 turns the correction
// off. Setting it does not move the object.
int op_set_parallax(WorldState*, OpCall& c) {
  if (GameObject* object = own_object(c)) object->parallax = c.args[0];
  return script::kOpContinue;
}

int op_set_dialog_visible(WorldState* w, OpCall& c) {
  GameObject* object = named_object(*w, c, c.str(0));
  if (!object) core::log_printf(1, "Object %s is not found.\n", or_empty(c.str(0)));
  else object->special_only = c.args[1] > 0 ? 1 : 0;
  return script::kOpContinue;
}

int op_rotate(WorldState* w, OpCall& c) {
  GameObject* object = named_object(*w, c, c.str(0));
  // Rotation needs a still picture; an object that shows only an animation is reported as not
  // being in the scene.
  if (!object) core::log_printf(1, "Object %s was not found.\n", or_empty(c.str(0)));
  else if (!object->picture || !w->screen) core::log_printf(1, "Object %s is not in the scene.\n", or_empty(c.str(0)));
  else rotate_object_picture(*w, *object, *w->screen, c.args[1]);
  return script::kOpContinue;
}

int op_object_fade(WorldState* w, OpCall& c) {
  const char* name = c.own(0);
  int density = c.args[1];
  // The range is tested before the object is looked up, so a bad density is reported even when the
  // name is wrong too.
  if (density < kFadeMin || density > kFadeMax) {
    core::log_printf(1, "Fade density for %s is out of range (-500,100).\n", or_empty(name));
    return script::kOpContinue;
  }
  GameObject* object = named_object(*w, c, name);
  if (!object) {
    core::log_printf(1, "Object %s was not found.\n", or_empty(name));
    return script::kOpContinue;
  }
  // The item to fade is picked by fade_item from the object and the process parameters, so it need
  // not be object->picture.
  SceneItem* item = fade_item(*w, *object, c.process);
  if (!item || !w->screen) {
    core::log_printf(1, "Object %s is not in the scene.\n", or_empty(name));
    return script::kOpContinue;
  }
  set_item_fade(*w->screen, *item, density);
  return script::kOpContinue;
}

int op_set_light(WorldState*, OpCall& c) {
  script::ScriptObject* object = c.process.object;
  if (!object) return script::kOpContinue;
  const script::Process& p = c.process;
  object->light_on = 1;
  object->light_colour = c.args[0];
  object->light_radius = c.args[1];
  object->light_x = p.x;
  object->light_y = p.y;
  object->light_depth = p.depth;
  // In this instruction the process's width and height serve as a divisor and a multiplier. Zero
  // is replaced by 100, which keeps the divisor from being zero and makes the ratio 1 when neither
  // was given.
  object->light_divisor = p.w ? p.w : 100;
  object->light_multiplier = p.h ? p.h : 100;
  return script::kOpContinue;
}

int op_hide_object(WorldState* w, OpCall& c) {
  GameObject* object = named_object(*w, c, c.own(0));
  if (!object) core::log_printf(1, "Object %s was not found.\n", or_empty(c.own(0)));
  else if (w->screen) hide_object(*w, *w->screen, *object);
  return script::kOpContinue;
}

int op_show_text(WorldState* w, OpCall& c) {
  const char* name = c.str(0);
  const char* text_name = c.str(1);
  GameObject* object = find_object(w->screen, name);
  if (!object) {
    core::log_printf(1, "Object %s was not found in current screen.\n", or_empty(name));
    return script::kOpContinue;
  }
  // A picture with relative_move 0 is taken to be an ordinary one, and text may not replace it.
  // After a call with a nonzero third argument the object passes this test, so its text can be
  // changed again.
  if (object->picture && object->relative_move == 0) {
    core::log_printf(1, "Cannot set object %s as font picture.\n", or_empty(name));
    return script::kOpContinue;
  }
  std::vector<std::uint8_t> text;
  if (!text_name || !w->data.texts.open() || !w->data.texts.fetch(text_name, text)) {
    core::log_printf(1, "Text %s does not exist.\n", or_empty(text_name));
    return script::kOpContinue;
  }
  // The record is raw bytes, and the sprite maker receives only a char pointer with no length, so
  // a terminating zero has to be added.
  text.push_back(0);
  object->relative_move = c.args[2];
  if (!w->text) {
    core::log_printf(1, "Fonts are not available for text %s of object %s.\n", text_name, name);
    return script::kOpContinue;
  }
  object->picture = w->text->make_text_sprite(*w->screen, object, reinterpret_cast<const char*>(text.data()),
                                              object->last_x, object->last_y, c.args[2], -1);
  return script::kOpContinue;
}

int op_set_scale(WorldState* w, OpCall& c) {
  if (w->screen) {
    w->screen->scale_near = c.args[0];
    w->screen->scale_far = c.args[1];
  }
  return script::kOpContinue;
}

int op_set_walk_region(WorldState* w, OpCall& c) {
  // Changes only the live screen; unlike op_set_screen_region it writes nothing to the patch.
  if (w->screen) set_screen_region(*w, *w->screen, c.str(0));
  return script::kOpContinue;
}

int op_set_screen_region(WorldState* w, OpCall& c) {
  const char* screen_name = c.str(0);
  const char* region = c.str(1);
  if (w->screen && screen_name && strcasecmp(screen_name, w->screen->name) == 0) {
    // For the current screen the patch is written only if the live change returned more than 0, so
    // a region that could not be set is not recorded. For another screen there is no live attempt
    // to rely on, hence the explicit record checks below.
    if (set_screen_region(*w, *w->screen, region) > 0) set_screen_region_patch(*w, screen_name, region);
    return script::kOpContinue;
  }
  if (refuse_while_patching(*w, c)) return script::kOpContinue;
  if (!script::record_is_screen(c.state, screen_name)) {
    core::log_printf(1, "Object %s does not exist in %s.\n", or_empty(screen_name), c.object_name());
    return script::kOpContinue;
  }
  if (!region_exists(*w, region)) {
    core::log_printf(1, "Region %s does not exist in %s.\n", or_empty(region), c.object_name());
    return script::kOpContinue;
  }
  set_screen_region_patch(*w, screen_name, region);
  return script::kOpContinue;
}

int op_set_palette(WorldState* w, OpCall& c) {
  // Applies in 8 bit mode only; in other modes the instruction is skipped without a message.
  // op_load_palette has no such limit and passes the mode to adjust_palette instead.
  if (w->bits != 8) return script::kOpContinue;
  char file[kNameSize];
  if (!palette_file(w, c, file) || !w->screen || !w->display) return script::kOpContinue;
  if (w->display->read_palette(file, w->screen->palette)) {
    // The screen's palette is filled first and then copied to the world's, so both hold the same
    // colours before the display is told that a palette is waiting.
    std::memcpy(w->palette, w->screen->palette, kPaletteSize);
    w->display->palette_to_send();
  }
  return script::kOpContinue;
}

int op_load_palette(WorldState* w, OpCall& c) {
  char file[kNameSize];
  if (!palette_file(w, c, file)) return script::kOpContinue;
  // Reading into a local buffer keeps the world's palette intact if the read fails. The colours
  // reach it only through adjust_palette, which applies the brightness and contrast settings. The
  // screen's own palette is not changed.
  std::uint8_t read[kPaletteSize];
  bool ok = w->display && w->display->read_palette(file, read);
  core::log_printf(ok ? 4 : 2, "read_pal: %d\n", ok ? 0 : -1);
  if (!ok) return script::kOpContinue;
  script::adjust_palette(w->palette, read, script::get_engine_int(c.state, "gfx_bright"),
                         script::get_engine_int(c.state, "gfx_contrast"), w->bits == 8);
  // No null test is needed here, as `ok` can be true only with a display present.
  w->display->send_palette_now();
  return script::kOpContinue;
}

int op_scene_off(WorldState* w, OpCall&) {
  w->scene_on = false;
  if (w->screen && w->screen->hover_label) remove_sprite(*w, *w->screen, w->screen->hover_label);
  return script::kOpContinue;
}

int op_scene_on(WorldState* w, OpCall&) {
  w->scene_on = true;
  return script::kOpContinue;
}

int op_clear_screen(WorldState* w, OpCall&) {
  if (w->display) w->display->clear_screen();
  // The whole view is marked for repainting after the clear, so that the scene is drawn again over
  // the emptied display.
  if (w->screen) add_rect(*w->screen, 0, 0, w->view_w, w->view_h, "clear screen");
  if (w->display) w->display->force_full_redraw();
  return script::kOpContinue;
}

int op_set_default_cursor(WorldState* w, OpCall& c) {
  char file[kNameSize];
  if (!anim_detail::find_file_name(*w, c.str(0), file)) {
    core::log_printf(1, "Cannot find mouse picture name %s.\n", or_empty(c.str(0)));
    return script::kOpContinue;
  }
  // The name is kept with the screen as well as given to the cursor, and each of the two may be
  // absent. The copy takes the full kNameSize bytes, so cursor_picture must be at least that
  // large.
  if (w->screen) std::memcpy(w->screen->cursor_picture, file, kNameSize);
  if (w->cursor) w->cursor->set_default(file);
  return script::kOpContinue;
}

int op_is_screen(WorldState* w, OpCall& c) {
  const char* name = c.str(0);
  // A null name or no current screen gives 0. Unlike is_current_screen, an empty name does not
  // count as the current screen.
  c.result = name && w->screen && strcasecmp(name, w->screen->name) == 0 ? 1 : 0;
  return script::kOpContinue;
}

int op_restrict(WorldState* w, OpCall& c) {
  w->restricted = c.args[0] > 0;
  return script::kOpContinue;
}

int op_rain_picture(WorldState* w, OpCall& c) {
  if (!w->screen) return script::kOpContinue;
  bool second = false;
  core::list_for_each<SceneItem>(&w->screen->scene, [&](SceneItem* item) {
    // Looks for a rain item that does not belong to an animation. The search includes the running
    // object's own picture, so asking twice from the same object is refused as well.
    second = second || (item->picture.kind == kKindRain && !item->owner_animation);
  });
  if (second) {
    core::log_printf(1, "Cannot insert second rain picture in (%s,%s).\n", w->screen->name, c.object_name());
    return script::kOpContinue;
  }
  give_box_item(*w, c, kKindRain, 0, kRainDepth, "rain");
  return script::kOpContinue;
}

int op_shade_box(WorldState* w, OpCall& c) {
  GameObject* object = own_object(c);
  int volume = c.process.volume;
  // Volume chooses the look: 100 gives the black box, 1 to 99 the dark box, and anything else,
  // including 0 and negative values, the checker. Only the dark box passes the volume on, so 40
  // gives parameter 40 while 100 gives 0.
  int kind = volume == 100 ? kKindBlack : volume > 0 && volume < 100 ? kKindDarkBox : kKindChecker;
  give_box_item(*w, c, kind, kind == kKindDarkBox ? volume : 0, object ? object->depth : kDefaultObjectDepth, "shbox");
  return script::kOpContinue;
}

int op_set_rain(WorldState* w, OpCall& c) {
  int density = c.args[0], speed = c.args[1];
  // Both ends, 0 and 100, are accepted. The two settings are stored together or not at all: one
  // bad value leaves both the old density and the old speed in force.
  if (speed < 0 || speed > 100) {
    core::log_printf(1, "Rain speed density change must be in (0, 100)\n");
  } else if (density < 0 || density > 100) {
    core::log_printf(1, "Rain density must be in (0, 100)\n");
  } else {
    w->rain_density = density;
    w->rain_speed = speed;
  }
  return script::kOpContinue;
}

int op_set_shadow(WorldState* w, OpCall& c) {
  *w->shadow_level = c.args[0];
  return script::kOpContinue;
}

int op_screen_fade(WorldState* w, OpCall& c) {
  int density = c.args[0];
  if (density < kFadeMin || density > kFadeMax) {
    core::log_printf(1, "Screen fade density is out of range (-500,100).\n");
  } else if (w->screen) {
    // Stored for the screen as a whole, separately from the densities that op_object_fade sets on
    // single items.
    w->screen->fade_density = density;
  }
  return script::kOpContinue;
}

int op_set_background_size(WorldState* w, OpCall& c) {
  char file[kNameSize];
  if (!anim_detail::find_file_name(*w, c.str(0), file)) {
    core::log_printf(1, "Cannot find picture name %s in object %s.\n", or_empty(c.str(0)), c.object_name());
    c.fail = true;
    return script::kOpContinue;
  }
  // The picture's file is used only to set the world from it; no picture is added to the running
  // object here.
  if (w->screen) set_world_from_background(*w, *w->screen, file);
  return script::kOpContinue;
}

// The screen and object instructions, by opcode.
constexpr anim_detail::Instruction kScreenInstructions[] = {
    {script::OP_ADD_TO_SCREEN, op_add_to_screen},
    {script::OP_REMOVE_FROM_SCREEN, op_remove_from_screen},
    {script::OP_IN_SCREEN, op_in_screen},
    {script::OP_REMOVE_OBJECT, op_remove_object},
    {script::OP_PREVIOUS_SCREEN, op_previous_screen},
    {script::OP_RETURN_HELD, op_return_held},
    {script::OP_QUIT, op_quit},
    {script::OP_SET_REGION, op_set_region},
    {script::OP_SET_PICTURE, op_set_picture},
    {script::OP_SET_ANIMATION, op_set_animation},
    {script::OP_SET_OWN_DEPTH, op_set_own_depth},
    {script::OP_MAKE_BACKGROUND, op_make_background},
    {script::OP_SET_TEXT, op_set_text},
    {script::OP_SET_OBJECT_TEXT, op_set_object_text},
    {script::OP_SET_OBJECT_REGION, op_set_object_region},
    {script::OP_MOVE_OBJECT, op_move_object},
    {script::OP_SET_REGION_OFFSET, op_set_region_offset},
    {script::OP_HOME_X, op_home_x},
    {script::OP_HOME_Y, op_home_y},
    {script::OP_OBJECT_X, op_object_x},
    {script::OP_OBJECT_Y, op_object_y},
    {script::OP_OBJECT_WIDTH, op_object_width},
    {script::OP_OBJECT_HEIGHT, op_object_height},
    {script::OP_GEN_REGION, op_gen_region},
    {script::OP_CROP, op_crop},
    {script::OP_SET_PARALLAX, op_set_parallax},
    {script::OP_SET_DIALOG_VISIBLE, op_set_dialog_visible},
    {script::OP_ROTATE, op_rotate},
    {script::OP_OBJECT_FADE, op_object_fade},
    {script::OP_SET_LIGHT, op_set_light},
    {script::OP_HIDE_OBJECT, op_hide_object},
    {script::OP_SHOW_TEXT, op_show_text},
    {script::OP_SET_SCALE, op_set_scale},
    {script::OP_SET_WALK_REGION, op_set_walk_region},
    {script::OP_SET_SCREEN_REGION, op_set_screen_region},
    {script::OP_SET_PALETTE, op_set_palette},
    {script::OP_LOAD_PALETTE, op_load_palette},
    {script::OP_SCENE_OFF, op_scene_off},
    {script::OP_SCENE_ON, op_scene_on},
    {script::OP_CLEAR_SCREEN, op_clear_screen},
    {script::OP_SET_DEFAULT_CURSOR, op_set_default_cursor},
    {script::OP_IS_SCREEN, op_is_screen},
    {script::OP_RESTRICT, op_restrict},
    {script::OP_RAIN_PICTURE, op_rain_picture},
    {script::OP_SHADE_BOX, op_shade_box},
    {script::OP_SET_RAIN, op_set_rain},
    {script::OP_SET_SHADOW, op_set_shadow},
    {script::OP_SCREEN_FADE, op_screen_fade},
    {script::OP_SET_BACKGROUND_SIZE, op_set_background_size},
};

}  // namespace

void register_screen_ops(WorldState& world) {
  // A world without a script machine has nowhere to register the instructions, so the call does
  // nothing.
  if (!world.script) return;
  anim_detail::register_instructions(world, kScreenInstructions);
}

}  // namespace vexa::world
