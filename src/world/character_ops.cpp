// The character instructions of the script machine: loading and associating the main
// character, hiding, showing, walking, leaving, placing, turning, stopping and joking it, its
// position and joke phase, walk-sound tables, the talk variables and the region reference point.
#include <cstring>
#include <strings.h>

#include "core/log.h"
#include "script/engine_vars.h"
#include "world/animation_internal.h"
#include "world/character.h"
#include "world/patch.h"
#include "world/world.h"

namespace vexa::world {

namespace {

using anim_detail::or_empty;
using anim_detail::register_op;
using script::kOpContinue;
using script::OpCall;

// Upper bound for the animation number in the walk-sound instructions, so 0 to 79 pass. The loaded
// table can be shorter and then narrows the range further.
constexpr int kWalkAnimations = 80;
constexpr int kTestMinY = 45, kTestMaxY = 554, kTestMaxX = 799, kTestTargetX = 107, kTestTargetY = 483;

// The main character when `name` names it; otherwise the message and none.
Character* named(CharacterState& cs, const char* name, const char* message) {
  // The comparison ignores case. An empty stored name matches nothing, not even an empty argument,
  // so no lookup succeeds until the character has been given a name.
  Character& c = cs.main;
  if (name && c.name[0] && strcasecmp(name, c.name) == 0) return &c;
  // `message` is itself the format string, so the text each caller passes must hold exactly one
  // %s, which takes the name.
  core::log_printf(1, message, or_empty(name));
  return nullptr;
}

// The reference point of a named region; false with the message when there is none.
bool region_point(WorldState& w, const char* name, int& x, int& y) {
  // The region read here is owned by this function: its point is copied out and the region freed
  // before returning. On failure x and y stay unwritten, so callers must test the result before
  // using them.
  Region* region = name ? read_region(*w.data.regions, name, nullptr) : nullptr;
  if (!region) {
    core::log_printf(1, "Cannot find region name %s.\n", or_empty(name));
    return false;
  }
  x = region->anchor_x;
  y = region->anchor_y;
  free_region(region);
  return true;
}

// After a walk, leave, point, turn or stop command a character that does not stand keeps the
// running process waiting.
void wait_unless_standing(Character& c, script::Process& p) {
  // A standing or joking character has no movement to wait for, so the process runs on. Otherwise
  // the pointer stored below records which process to wake; release_after_leave reads it when a
  // curtain takes over the wait.
  if (c.state == kStanding || c.state == kJoking) return;
  c.waiting_process = &p;
  p.state = script::PS_PASSIVE;
}

// Shared by two instructions that differ only in `usermove`: 1 for OP_WALK, 0 for
// OP_WALK_SCRIPTED. The script arguments are the character name, the region name and a direction.
int walk(CharacterState& cs, WorldState& w, OpCall& c, int usermove) {
  Character* ch = named(cs, c.str(0), "Cannot move character. Character '%s' not found.\n");
  int x, y;
  if (!ch || !region_point(w, c.str(1), x, y)) return kOpContinue;
  move_character(cs, *ch, x, y, false, c.args[2], usermove, 0);
  // Both values are counters, and both must be above zero for the process to wait. For a hidden or
  // disabled character the script goes on at once.
  if (ch->shown > 0 && ch->enabled > 0) wait_unless_standing(*ch, c.process);
  return kOpContinue;
}

// OP_LEAVE passes mode -1, while OP_LEAVE_MODE takes the mode from the third script argument.
int leave(CharacterState& cs, WorldState& w, OpCall& c, int mode) {
  Character* ch = named(cs, c.str(0), "Cannot leave character. Character '%s' not found.\n");
  int x, y;
  if (!ch || !region_point(w, c.str(1), x, y)) return kOpContinue;
  leave_character(cs, *ch, x, y, mode);
  if (ch->state != kStanding) {
    wait_unless_standing(*ch, c.process);
  } else if (w.script) {
    // Standing still: the process waits for a closing curtain instead.
    const std::int32_t* v = w.script->engine.ints;
    // The curtain knows its owner by slot number, found by subtracting the start of the process
    // array. This holds only because the calling process is an element of that array.
    const int slot = static_cast<int>(&c.process - w.script->processes);
    script::start_curtain(*w.script, slot, v[script::kVarScreenCurtain], v[script::kVarSoundCurtain],
                          v[script::kVarMusicCurtain], false);
    // The process is made passive only if a curtain is really running after the start call;
    // otherwise it would wait for a curtain that is not there.
    if (script::curtain_running(*w.script)) c.process.state = script::PS_PASSIVE;
  }
  return kOpContinue;
}

// Checks of the walk-sound instructions; the frame table of the animation or none.
CharAnimation* walk_sound_target(CharacterState& cs, OpCall& c) {
  // These instructions carry no character name, so they act on the main character. Arguments 0, 1
  // and 2 are animation, frame and sound group, and callers may index `frames` with argument 1
  // once this returns an entry.
  Character& ch = cs.main;
  const int animation = c.args[0], frame = c.args[1], group = c.args[2];
  if (!ch.loaded || ch.table.empty()) {
    core::log_printf(1, "Cannot set walk sound. Character not loaded.\n");
    return nullptr;
  }
  if (animation < 0 || animation >= kWalkAnimations || animation >= static_cast<int>(ch.table.size())) {
    core::log_printf(1, "Animation ID (%d) out of range (%d,%d)\n", animation, 0, kWalkAnimations - 1);
    return nullptr;
  }
  CharAnimation& a = ch.table[static_cast<std::size_t>(animation)];
  if (frame < 0 || frame >= static_cast<int>(a.frames.size())) {
    core::log_printf(1, "Frame (%d) out of range (%d,%d) for anim(%d)\n", frame, 0,
                     static_cast<int>(a.frames.size()) - 1, animation);
    return nullptr;
  }
  // Group -1 is accepted beside 0 to 10 because it stands for silence: play_frame_walk_sound plays
  // nothing for a negative group.
  if (group < -1 || group > 10) {
    core::log_printf(1, "Sound group ID out of range\n");
    return nullptr;
  }
  return &a;
}

}  // namespace

void associate_character(CharacterState& cs, WorldState& w, Character& c, const char* object) {
  if (w.script) {
    // Processes of this object are ended before its code is freed, since a process left running
    // would go on reading the freed code.
    script::end_object_processes(*w.script, &c.object.script);
    script::free_object_code(c.object.script);
  }
  // The screen pointer is saved across the rebuilding of the object and put back at the end, so a
  // character already on a screen stays tied to it.
  Screen* screen = c.screen;
  prepare_object(c.object, object, kKindScript);
  if (w.script) script::load_object_code(*w.script, c.object.script, object, 1);
  apply_object_patch(w, c.object);
  c.screen = screen;
  (void)cs;
}

bool load_named_character(CharacterState& cs, WorldState& w, const char* name, const char* file_key,
                          const char* object) {
  char file[kNameSize];
  // The file is resolved before anything is torn down, so an unknown key leaves the present
  // character as it was.
  if (!anim_detail::resolve_file(w, file_key, file)) {
    core::log_printf(1, "Cannot find character filename %s for %s.\n", or_empty(file_key), or_empty(name));
    return false;
  }
  Character& ch = cs.main;
  // The old sprite has to go while the character still knows its screen, because the removal works
  // through both pointers.
  if (ch.screen) remove_character_from_screen(cs, ch, ch.screen->name);
  if (w.script) {
    script::end_object_processes(*w.script, &ch.object.script);
    script::free_object_code(ch.object.script);
  }
  load_character(cs, ch, file);
  copy_name_field(ch.file_name, file_key);
  // This is the name that named() compares later, so scripts must address the character by the
  // name given here, not by its file key.
  copy_name_field(ch.name, name);
  associate_character(cs, w, ch, or_empty(object));
  return true;
}

// The handlers keep plain pointers to both states, so these must outlive the registered
// instructions. A handler that cannot find its character logs the message and lets the script
// continue.
void register_character_ops(CharacterState& cs, WorldState& world) {
  CharacterState* s = &cs;
  WorldState* w = &world;
  register_op(world, 82, [s, w](OpCall& c) {  // OP_LOAD_CHARACTER
    if (!load_named_character(*s, *w, c.str(0), c.str(1), c.str(2))) return kOpContinue;
    // A successful load ended the object's processes and replaced its code, so it answers with
    // kOpRestart. A failed one changed neither and simply continues.
    return script::kOpRestart;
  });
  register_op(world, 84, [s, w](OpCall& c) {  // OP_ASSOCIATE_CHARACTER
    Character* ch = named(*s, c.str(0), "Cannot associate character. Character '%s' not found.\n");
    if (!ch) return kOpContinue;
    associate_character(*s, *w, *ch, or_empty(c.str(1)));
    return script::kOpRestart;
  });
  register_op(world, 83, [s, w](OpCall& c) {  // OP_UNLOAD_CHARACTER
    Character* ch = named(*s, c.str(0), "Cannot unload character. Character '%s' not found.\n");
    if (!ch) return kOpContinue;
    // Order matters here: the sprite goes while the screen is known, the waiting process is
    // released while the character still holds its pointer, and only then are script, data and
    // fields cleared.
    if (ch->screen) remove_character_from_screen(*s, *ch, ch->screen->name);
    release_waiting(*s, *ch);
    if (w->script) {
      script::end_object_processes(*w->script, &ch->object.script);
      script::free_object_code(ch->object.script);
    }
    unload_character(*ch);
    reset_character(*ch);
    // An empty table also makes walk_sound_target refuse further walk sounds until a character is
    // loaded again.
    ch->table.clear();
    return kOpContinue;
  });
  register_op(world, 85, [s](OpCall& c) {  // OP_JOKE
    Character* ch = named(*s, c.str(0), "Cannot animate character. Character '%s' not found.\n");
    if (!ch) return kOpContinue;
    // A joke frozen by OP_STOP_CHARACTER is resumed from its current frame. The joke number in the
    // arguments is ignored in that case.
    if (ch->state == kJoking && ch->joke_hold) {
      ch->joke_hold = 0;
      return kOpContinue;
    }
    // Only the joke number is an argument; loop, speed and offset come from the calling process's
    // own fields.
    start_joke(*s, *ch, c.args[1], c.process.loop, c.process.speed, c.process.x, c.process.y);
    return kOpContinue;
  });
  register_op(world, 86, [s](OpCall& c) {  // OP_HIDE_CHARACTER
    if (Character* ch = named(*s, c.str(0), "Cannot hide character. Character '%s' not found.\n")) hide_character(*s, *ch);
    return kOpContinue;
  });
  register_op(world, 87, [s](OpCall& c) {  // OP_SHOW_CHARACTER
    if (Character* ch = named(*s, c.str(0), "Cannot show character. Character '%s' not found.\n")) show_character(*s, *ch);
    return kOpContinue;
  });
  register_op(world, 88, [s](OpCall& c) {  // OP_DISABLE_CHARACTER
    // `enabled` is a counter, not a flag. From 1, two disables give -1, and a single enable then
    // gives 0, which still counts as disabled.
    if (Character* ch = named(*s, c.str(0), "Cannot disable character. Character '%s' not found.\n")) --ch->enabled;
    return kOpContinue;
  });
  register_op(world, 89, [s](OpCall& c) {  // OP_ENABLE_CHARACTER
    if (Character* ch = named(*s, c.str(0), "Cannot enable character. Character '%s' not found.\n")) ++ch->enabled;
    return kOpContinue;
  });
  register_op(world, 90, [s, w](OpCall& c) { return walk(*s, *w, c, 1); });   // OP_WALK
  register_op(world, 225, [s, w](OpCall& c) { return walk(*s, *w, c, 0); });  // OP_WALK_SCRIPTED
  register_op(world, 91, [s, w](OpCall& c) { return leave(*s, *w, c, -1); });  // OP_LEAVE
  register_op(world, 216, [s, w](OpCall& c) { return leave(*s, *w, c, c.args[2]); });  // OP_LEAVE_MODE
  register_op(world, 92, [s, w](OpCall& c) {  // OP_PLACE_CHARACTER
    Character* ch = named(*s, c.str(0), "Cannot set character. Character '%s' not found.\n");
    int x, y;
    if (ch && region_point(*w, c.str(1), x, y)) set_character(*s, *ch, x, y, c.args[2]);
    return kOpContinue;
  });
  register_op(world, 93, [s](OpCall& c) {  // OP_TURN
    Character* ch = named(*s, c.str(0), "Cannot set character dir. Character '%s' not found.\n");
    if (!ch) return kOpContinue;
    request_character_stop(*s, *ch, c.args[1]);
    // With kNoDirection the stop is requested but the process does not wait for it.
    if (c.args[1] != kNoDirection) wait_unless_standing(*ch, c.process);
    return kOpContinue;
  });
  register_op(world, 94, [s, w](OpCall& c) {  // OP_POINT
    Character* ch = named(*s, c.str(0), "Cannot point character. Character '%s' not found.\n");
    int x, y;
    if (!ch || !region_point(*w, c.str(1), x, y)) return kOpContinue;
    turn_character_to(*s, *ch, x, y);
    wait_unless_standing(*ch, c.process);
    return kOpContinue;
  });
  register_op(world, 217, [s](OpCall& c) {  // OP_STOP_CHARACTER
    Character* ch = named(*s, c.str(0), "Cannot stop character. Character '%s' not found.\n");
    if (!ch) return kOpContinue;
    // A stop without a direction freezes a running joke on its current frame, because joke_frame
    // returns early while the hold is set. If the joke is already held, this falls through to a
    // normal stop.
    if (ch->state == kJoking && c.args[1] == kNoDirection && !ch->joke_hold) {
      ch->joke_hold = 1;
      return kOpContinue;
    }
    request_character_stop(*s, *ch, c.args[1]);
    wait_unless_standing(*ch, c.process);
    return kOpContinue;
  });
  register_op(world, 145, [s](OpCall& c) {  // OP_CHARACTER_PHASE
    // The result is -1 both for an unknown character and for one that is not joking; during a joke
    // it is the frame number, counted from 0.
    c.result = -1;
    if (Character* ch = named(*s, c.str(0), "Cannot get character phase. Character '%s' not found.\n"))
      c.result = ch->state == kJoking ? ch->frame : -1;
    return kOpContinue;
  });
  register_op(world, 146, [s](OpCall& c) {  // OP_CHARACTER_X
    Character* ch = named(*s, c.str(0), "Cannot get character x-coord. Character '%s' not found.\n");
    c.result = ch ? ch->x : -1;
    return kOpContinue;
  });
  register_op(world, 147, [s](OpCall& c) {  // OP_CHARACTER_Y
    Character* ch = named(*s, c.str(0), "Cannot get character y-coord. Character '%s' not found.\n");
    c.result = ch ? ch->y : -1;
    return kOpContinue;
  });
  register_op(world, 143, [w](OpCall& c) {  // OP_REGION_X
    c.result = region_anchor_x(*w->data.regions, c.str(0));
    return kOpContinue;
  });
  register_op(world, 144, [w](OpCall& c) {  // OP_REGION_Y
    c.result = region_anchor_y(*w->data.regions, c.str(0));
    return kOpContinue;
  });
  register_op(world, 213, [s](OpCall& c) {  // OP_SET_WALK_SOUND
    if (CharAnimation* a = walk_sound_target(*s, c)) a->frames[static_cast<std::size_t>(c.args[1])].walk_sound = c.args[2];
    return kOpContinue;
  });
  // Stores the sound on the object that owns the calling process, not in the character's frames.
  // While the character is over such an object, play_frame_walk_sound asks the object instead of
  // the animation table.
  register_op(world, 214, [s](OpCall& c) {  // OP_SET_OBJECT_WALK_SOUND
    GameObject* object = host_object(c.process.object);
    if (!object || !walk_sound_target(*s, c)) return kOpContinue;
    // A negative group removes the object's entry for that frame, and the step is then silent over
    // the object.
    if (c.args[2] < 0) clear_walk_sound(*object, c.args[0], c.args[1]);
    else set_walk_sound(*object, c.args[0], c.args[1], c.args[2]);
    return kOpContinue;
  });
  register_op(world, 241, [s, w](OpCall& c) {  // OP_SET_TALK_VARS
    // The variable indices are kept, not their values, so they can be written again later. Both
    // variables get a starting value straight away.
    s->talk_var = c.var_index(0);
    s->phase_var = c.var_index(1);
    const Character& ch = s->main;
    anim_detail::write_phase(*w, s->talk_var, 0);
    // During a joke `direction` holds kJokeDirection, so the direction from before the joke is
    // reported instead.
    anim_detail::write_phase(*w, s->phase_var, ch.state == kJoking ? ch.joke_from : ch.direction);
    return kOpContinue;
  });
  register_op(world, 210, [s, w](OpCall&) {  // OP_WALK_TEST: the path finder over the whole view
    // A developer's stress test: it runs only with the debug option on.
    if (!w->options.debug) {
      core::log_printf(1, "OP_WALK_TEST runs only with the debug option.\n");
      return kOpContinue;
    }
    Character& ch = s->main;
    // Covers 800 columns by 510 rows, which is 408000 placements with a route request after each.
    for (int x = 0; x <= kTestMaxX; ++x)
      for (int y = kTestMinY; y <= kTestMaxY; ++y) {
        set_character(*s, ch, x, y, kNoDirection);
        move_character(*s, ch, kTestTargetX, kTestTargetY, true, kNoDirection, 0, 0);
        // Sprite updates add redraw rectangles, so the list is emptied after each position to keep
        // it from growing through the whole run.
        if (w->screen) clear_rects(*w->screen);
      }
    return kOpContinue;
  });
}

}  // namespace vexa::world
