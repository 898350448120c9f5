// The process table of 100 slots: starting, running (and carrying out requests), freeing,
// the per-frame scheduler pass and the starts of user and double-click actions.
#include <cstring>

#include "core/log.h"
#include "script/builtin_ops.h"
#include "script/script.h"

namespace vexa::script {
namespace {

// Manages the fixed process table in ScriptState. start_process claims a slot, run_process
// executes it until it ends, waits or leaves the screen, carrying out requests through the hosts
// in between, and schedule does this each frame for the current screen's active processes. The
// state field steers it: PS_FREE slots can be claimed, PS_ACTIVE ones run, PS_PASSIVE ones wait
// for wake or for their request to return, and PS_DONE ones are ended but still hold their slot
// until they are collected.
constexpr struct {
  std::int32_t value;
  const char* name;
} kStateNames[] = {{PS_ACTIVE, "PS_ACTIVE"}, {PS_PASSIVE, "PS_PASSIVE"}, {PS_DONE, "PS_DONE"},
                   {PS_ERROR, "PS_ERROR"},   {PS_FREE, "PS_FREE"}};

// The host is called while both pointers are still set; clearing them afterwards keeps a reused
// slot from carrying old ones.
void release_rings(ScriptState& state, Process& p) {
  if (state.engine_host) state.engine_host->release_process(p);
  p.animations = nullptr;
  p.samples = nullptr;
}

void take_mouse_position(ScriptState& state, Process& p) {
  if (state.engine_host) state.engine_host->mouse_world_position(p.action_x, p.action_y);
}

// A passive process counts as live, because it can still be woken.
bool object_has_live_process(const ScriptState& state, const ScriptObject* object) {
  for (const Process& p : state.processes)
    if (p.object == object && p.state != PS_FREE && p.state != PS_DONE) return true;
  return false;
}

Process* find_in_states(ScriptState& state, const ScriptObject* object, std::int32_t entry, bool passive_only) {
  for (Process& p : state.processes)
    if (p.object == object && p.entry == entry &&
        (p.state == PS_PASSIVE || (!passive_only && p.state == PS_ACTIVE)))
      return &p;
  return nullptr;
}

}  // namespace

const char* process_state_name(std::int32_t value) {
  for (const auto& row : kStateNames)
    if (row.value == value) return row.name;
  return "unknown";
}

std::unique_ptr<ScriptState> make_script_state() {
  auto state = std::make_unique<ScriptState>();
  std::memset(state->processes, 0, sizeof(state->processes));
  for (Process& p : state->processes) {
    p.state = PS_FREE;
    // Comes after the memset, which would otherwise wipe the values set here.
    reset_params(p);
  }
  init_engine_vars(state->engine);
  install_builtin_ops(*state);
  return state;
}

// Claims the lowest free slot but executes nothing; the code starts with run_process, called
// directly or by schedule. Returns -1 when no slot is free.
int start_process(ScriptState& state, ScriptObject& object, std::int32_t entry, bool user_action) {
  for (int slot = 0; slot < kMaxProcesses; ++slot) {
    Process& p = state.processes[slot];
    if (p.state != PS_FREE) continue;
    p.sp = 0;
    p.ip = entry;
    // ip and entry start out equal; entry is what find_running and find_waiting later compare to
    // recognise the handler.
    p.entry = entry;
    p.state = PS_ACTIVE;
    p.object = &object;
    p.sleep = 0;
    // Ties the process to the screen it started on: schedule runs it only while that screen is
    // current.
    p.screen = state.current_screen;
    p.animations = nullptr;
    p.samples = nullptr;
    p.resumed = 0;
    p.reserved2 = 0;
    p.user_action = user_action ? 1 : 0;
    return slot;
  }
  core::log_printf(1, "process table full\n");
  return -1;
}

void free_process(ScriptState& state, Process& p) {
  p.state = PS_FREE;
  release_rings(state, p);
}

void run_process(ScriptState& state, int slot) {
  if (slot < 0 || slot >= kMaxProcesses) return;
  Process& p = state.processes[slot];
  if (p.state == PS_FREE) return;
  if (p.user_action) {
    // Cleared on the first run, so the check for a blocked player applies once and cannot stop an
    // action that resumes later.
    p.user_action = 0;
    bool blocked = !player_enabled(state) ||
                   (p.object && state.world_host && state.world_host->user_action_blocked(*p.object));
    if (blocked) {
      p.state = PS_FREE;
      return;
    }
  }
  int executed = 0;  // instructions since the start, across the requests carried out below
  for (;;) {
    // Set again on every round, because a run_process nested in a request would leave its own
    // value here.
    state.current = slot;
    const int r = run(state, p, executed);
    // Held in a local so that busy is set and cleared on the same object, whatever the request
    // does to the process.
    ScriptObject* object = p.object;
    switch (r) {
      case kRunEnded:
        // Must come before the test below, or this process would itself count as live and the
        // object would never be removed. Removal also requires that the object is neither present
        // nor busy.
        free_process(state, p);
        if (object && !object->present && !object->busy && !object_has_live_process(state, object) &&
            state.world_host)
          state.world_host->remove_object(*object);
        state.current = -1;
        return;
      case kRunYield:
        state.current = -1;
        take_mouse_position(state, p);
        return;
      case kRunGotoScreen:
      case kRunGotoScreenFresh:
        if (state.world_host) state.world_host->set_pending_screen(state.request.name, r == kRunGotoScreenFresh);
        free_process(state, p);
        state.current = -1;
        return;
      case kRunSaved:
        return;
      case kRunTextShown:
        if (object) object->busy = 1;
        if (state.world_host) state.world_host->carry_out_request(r, state.request, p);
        if (object) object->busy = 0;
        state.current = -1;
        take_mouse_position(state, p);
        return;
      case kRunDialog:
        // Passive during the request, so a nested scheduler pass does not run it again.
        p.state = PS_PASSIVE;
        if (object) object->busy = 1;
        if (state.world_host) state.world_host->carry_out_request(r, state.request, p);
        if (object) object->busy = 0;
        // PS_DONE here means the process was ended during its own request, for example by
        // end_object_processes, which has already released its rings. Otherwise it stays passive
        // until something wakes it.
        p.state = p.state == PS_DONE ? PS_FREE : PS_PASSIVE;
        state.current = -1;
        return;
      case kRunLoadGame:
        p.state = PS_PASSIVE;
        if (object) object->busy = 1;
        // After a successful load neither the process nor the object is touched again; only a
        // failed load clears busy and lets the script go on.
        if (state.engine_host && state.engine_host->load_game(state.request.number)) return;
        if (object) object->busy = 0;
        p.state = PS_ACTIVE;
        continue;
      case kRunAddObject: case kRunAddClone: case kRunTake: case kRunMouseArea: case kRunNewGame:
      case kRunInventoryOff:
        p.state = PS_PASSIVE;
        if (object) object->busy = 1;
        if (state.world_host) state.world_host->carry_out_request(r, state.request, p);
        if (object) object->busy = 0;
        // If the process was ended during the request, its slot is freed instead of going back to
        // PS_ACTIVE, which would revive it.
        if (p.state == PS_DONE) {
          p.state = PS_FREE;
          state.current = -1;
          return;
        }
        p.state = PS_ACTIVE;
        continue;
      default:
        continue;
    }
  }
}

Process* find_running(ScriptState& state, const ScriptObject* object, std::int32_t entry) {
  return find_in_states(state, object, entry, false);
}

Process* find_waiting(ScriptState& state, const ScriptObject* object, std::int32_t entry) {
  return find_in_states(state, object, entry, true);
}

// A null object ends every process in use. Marking them PS_DONE rather than PS_FREE keeps
// start_process from claiming a slot whose run_process call may still be in progress.
void end_object_processes(ScriptState& state, const ScriptObject* object) {
  for (Process& p : state.processes) {
    if (p.state == PS_FREE || (object && p.object != object)) continue;
    p.state = PS_DONE;
    release_rings(state, p);
  }
}

void free_screen_processes(ScriptState& state) {
  for (Process& p : state.processes)
    if (p.screen == state.current_screen) p.state = PS_FREE;
  state.current = -1;
  state.request.name[0] = '\0';
}

void free_all_processes(ScriptState& state) {
  for (Process& p : state.processes) {
    p.state = PS_FREE;
    p.screen = 0;
  }
  state.current = -1;
}

void resume_finished(ScriptState& state) {
  for (int slot = 0; slot < kMaxProcesses; ++slot) {
    Process& p = state.processes[slot];
    if (p.resumed && p.state == PS_ACTIVE) {
      // The flag is dropped even when the screen does not match; the process stays PS_ACTIVE, so
      // schedule picks it up once its screen is current.
      p.resumed = 0;
      // A process of a screen set aside (the game screen behind the open inventory) waits to
      // go on until its screen is current again: it would act on the wrong screen.
      if (p.screen == state.current_screen) run_process(state, slot);
    }
  }
}

// Other states stay as they are, so a finished or free slot cannot be brought back.
void wake(Process& p) {
  if (p.state == PS_PASSIVE) p.state = PS_ACTIVE;
}

void set_action_position(ScriptState& state, int slot, std::int32_t x, std::int32_t y) {
  if (slot < 0 || slot >= kMaxProcesses) return;
  state.processes[slot].action_x = x;
  state.processes[slot].action_y = y;
}

void schedule(ScriptState& state) {
  curtain_step(state);
  if (state.stop != state.stop_seen) {
    core::log_printf(1, state.stop ? "Interpreter stopped." : "Interpreter running.");
    state.stop_seen = state.stop;
  }
  if (state.engine_host) state.engine_host->dialog_step();
  // Slots run in order: a process started during the pass in a higher slot can still run this
  // frame, one in a lower slot waits for the next.
  for (int slot = 0; slot < kMaxProcesses; ++slot) {
    Process& p = state.processes[slot];
    if (p.state == PS_ACTIVE && p.screen == state.current_screen) run_process(state, slot);
  }
  // Collects ended processes after the pass; those of another screen keep their slots until it is
  // current.
  for (Process& p : state.processes)
    if (p.state == PS_DONE && p.screen == state.current_screen) p.state = PS_FREE;
}

int start_action(ScriptState& state, ScriptObject& object, std::int32_t entry, char kind) {
  // Holds the entries that block this start. Single and double variants block each other: with
  // info at 40 and doubleinfo at 90, kind 'I' is refused while either is active or passive. Kinds
  // 'K' and 'W' check just their own entry, and an unlisted kind checks nothing.
  std::int32_t checked[2] = {0, 0};
  switch (kind) {
    case 'D': checked[0] = object.with_default; break;
    case 'I': checked[0] = object.info; checked[1] = object.doubleinfo; break;
    case 'K': case 'W': checked[0] = entry; break;
    case 'M': checked[0] = object.move; checked[1] = object.doublemove; break;
    case 'O': checked[0] = object.useon; break;
    case 'T': checked[0] = object.throw_; break;
    case 'U': checked[0] = object.use; checked[1] = object.doubleuse; break;
    default: break;
  }
  for (std::int32_t e : checked) {
    // 0 is never a handler entry (it is the main code), so it blocks nothing.
    if (e > 0 && find_running(state, &object, e)) {
      core::log_printf(5, "Skipping next user action (action is already running).\n");
      return -1;
    }
  }
  return start_process(state, object, entry, true);
}

// Replaces the waiting single action with its double variant. Only a passive process qualifies; if
// the first action is still active or has ended, the result is -1 and nothing changes.
int start_double_action(ScriptState& state, ScriptObject& object, std::int32_t entry, char kind) {
  Process* first = nullptr;
  auto look = [&](std::int32_t e) {
    if (!first && e > 0) first = find_waiting(state, &object, e);
  };
  switch (kind) {
    case 'I': look(object.info); break;
    case 'M': look(object.move); break;
    case 'U':
      // The first match wins, in the order use, with_default, then the with-handler slots; look
      // ignores free slots because their entry is not above 0.
      look(object.use);
      look(object.with_default);
      for (int i = 0; i < object.with_slot_count && object.with_handlers; ++i) look(object.with_handlers[i].entry);
      break;
    default: break;
  }
  if (!first) return -1;
  // Freed before the new start, so its slot can serve even when the table is full.
  free_process(state, *first);
  return start_process(state, object, entry, true);
}

}  // namespace vexa::script
