// The instructions of the player layer: object cursors, holding objects, the default cursor,
// hiding and showing the mouse, mouse areas, the can-act test and picture resources.
#include <cstring>
#include <vector>

#include "core/log.h"
#include "interaction/user_action.h"

namespace vexa::interaction {

namespace {

using script::OpCall;

// Registers the player layer's script instructions as handlers that read their operands from the
// call, act on the cursor or the mouse areas and leave an answer in `c.result` where they have
// one. A missing name, object or region is logged and the script goes on. Changing a mouse area's
// mode works differently: the handler only files a request and ends the run, and
// carry_out_player_request applies it afterwards. The handlers keep pointers to the player and the
// world, which must outlive the registration.
const char* or_empty(const char* s) { return s ? s : ""; }

// The file name of a logical name in the names database; false when it has none.
bool resolve_file(world::WorldState& w, const char* name, char* file) {
  // Emptied first, so a failed lookup leaves a valid empty string. The buffer must hold kNameSize
  // bytes.
  file[0] = '\0';
  std::vector<std::uint8_t> record;
  if (!name || !w.data.fnames->open() || !w.data.fnames->fetch(name, record)) return false;
  // The copy ends at the first zero byte, the end of the record or kNameSize - 1, so the record
  // need not be terminated. One that starts with a zero byte counts as no name.
  std::size_t n = 0;
  while (n < record.size() && n < static_cast<std::size_t>(world::kNameSize - 1) && record[n]) ++n;
  std::memcpy(file, record.data(), n);
  file[n] = '\0';
  return n > 0;
}

world::GameObject* own_object(OpCall& c) { return world::host_object(c.process.object); }

void reg(PlayerState& p, int opcode, script::WorldOp op) { script::register_world_op(*p.script, opcode, std::move(op)); }

}  // namespace

void register_player_ops(PlayerState& player) {
  PlayerState* p = &player;
  world::WorldState* w = player.world;
  reg(player, 63, [p, w](OpCall& c) {  // OP_SET_CURSOR
    world::GameObject* object = own_object(c);
    if (!object) return script::kOpContinue;
    const char* name = c.str(0);
    // A name sets the object's cursor; an empty or missing one takes the object's cursor away.
    if (name && name[0]) {
      char file[world::kNameSize];
      if (!resolve_file(*w, name, file)) {
        core::log_printf(1, "Cannot find mouse picture name %s in object %s.\n", name, c.object_name());
        return script::kOpContinue;
      }
      set_object_cursor(p->cursor, w->screen, object, file);
      return script::kOpContinue;
    }
    // Noted before the cursor is freed, so the test below does not depend on what that call does
    // to the held object.
    bool held = p->cursor.held == object;
    free_object_cursor(p->cursor, w->screen, *object);
    if (held) remove_cursor(p->cursor, w->screen);
    return script::kOpContinue;
  });
  // Shared by two instructions: 0 holds the object itself, which leaves the screen if it has a
  // picture; 1 requires a picture and does not hide the object here.
  auto hold = [p, w](OpCall& c, int take_picture) {
    // Without a screen no object is found, so the code below can use the screen once it has an
    // object.
    world::GameObject* object = w->screen ? world::find_object(w->screen, c.own(0)) : nullptr;
    if (!object) {
      core::log_printf(1, "Object %s is not found.\n", or_empty(c.own(0)));
      return script::kOpContinue;
    }
    if (take_picture == 1 && !object->picture) {
      core::log_printf(1, "Object %s has no picture.\n", object->script.name);
      return script::kOpContinue;
    }
    if (take_picture == 0 && object->picture) world::hide_object(*w, *w->screen, *object);
    hold_object(p->cursor, w->screen, object, take_picture);
    return script::kOpContinue;
  };
  reg(player, 106, [hold](OpCall& c) { return hold(c, 0); });  // OP_HOLD
  reg(player, 242, [hold](OpCall& c) { return hold(c, 1); });  // OP_HOLD_PICTURE
  reg(player, 107, [p, w](OpCall&) {  // OP_DEFAULT_CURSOR
    show_default_cursor(p->cursor, w->screen);
    return script::kOpContinue;
  });
  reg(player, 170, [p, w](OpCall&) {  // OP_HIDE_MOUSE
    hide_cursor(p->cursor, w->screen);
    return script::kOpContinue;
  });
  reg(player, 171, [p, w](OpCall&) {  // OP_SHOW_MOUSE
    show_cursor(p->cursor, w->screen, true);
    return script::kOpContinue;
  });
  reg(player, 202, [p, w](OpCall& c) {  // OP_ADD_MOUSE_AREA
    // Set at the start so that each early exit reports -1; only a completed registration replaces
    // it.
    c.result = -1;
    world::GameObject* object = own_object(c);
    const char* region_name = c.str(0);
    world::Region* region = nullptr;
    if (region_name && region_name[0]) {
      if (w->data.regions->open()) region = world::read_region(*w->data.regions, region_name, nullptr);
      if (!region) {
        core::log_printf(1, "Cannot find region name %s.\n", region_name);
        return script::kOpContinue;
      }
    } else {
      if (!object || !object->region) {
        core::log_printf(1, "Cannot find region in object %s.\n", c.object_name());
        return script::kOpContinue;
      }
      // A copy, because the failure path below frees the region; freeing the object's own would
      // leave it with a dangling pointer.
      region = world::copy_region(object->region);
    }
    // Both names must be object records before the area is added. Until then the region belongs to
    // this handler, which has to free it on failure.
    for (const char* name : {c.str(1), c.str(2)}) {
      if (!name || !script::record_is_object(*p->script, name)) {
        core::log_printf(1, "Cannot find object %s for mouse_area.\n", or_empty(name));
        world::free_region(region);
        return script::kOpContinue;
      }
    }
    // The area takes the depth of the calling object, or 0 when a process without an object named
    // a region.
    c.result = add_mouse_area(p->areas, region, c.str(1), c.str(2), object ? object->depth : 0);
    return script::kOpContinue;
  });
  reg(player, 203, [](OpCall& c) {  // OP_MOUSE_AREA_MODE: carried out between two runs
    // The number and mode wait in the script state until the run has ended with the code returned
    // here.
    c.state.request.number = c.args[0];
    c.state.request.mode = c.args[1];
    return int{script::kRunMouseArea};
  });
  reg(player, 233, [p](OpCall& c) {  // OP_CAN_ACT
    // Holding an object counts as unable to act, even when may_act agrees.
    c.result = may_act(*p) && !p->cursor.held ? 1 : 0;
    return script::kOpContinue;
  });
  reg(player, 195, [p, w](OpCall& c) {  // OP_LOAD_RESOURCE
    c.result = -1;
    char file[world::kNameSize];
    if (!resolve_file(*w, c.str(0), file)) {
      core::log_printf(1, "Cannot find picture name %s in loadresource.\n", or_empty(c.str(0)));
      return script::kOpContinue;
    }
    c.result = p->cursor.links->resource_load(file);
    return script::kOpContinue;
  });
  reg(player, 196, [p](OpCall& c) {  // OP_FREE_RESOURCE
    p->cursor.links->resource_free(c.args[0]);
    return script::kOpContinue;
  });
}

// Request 11: a mouse area's mode, after the process's run.
bool carry_out_player_request(PlayerState& player, int code, const script::Request& request) {
  // False tells the caller to offer the request to the next handler.
  if (code != script::kRunMouseArea) return false;
  mouse_area_mode(player.areas, *player.world, request.number, request.mode);
  return true;
}

}  // namespace vexa::interaction
