// The table-driven instructions the script machine implements itself: requests that the
// process table hands to the screen layer, engine variables, the curtain, the player lock
// counters and inventory slot names. Other subsystems may replace any of them.
#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "script/builtin_ops.h"
#include "script/script.h"

namespace vexa::script {
namespace {

void copy_request_name(char* out, const char* name) {
  out[0] = '\0';
  if (name) copy_ident(out, name);
}

// A request carrying one or two names, or a number and mode.
WorldOp request(int code, bool second_name = false) {
  return [code, second_name](OpCall& c) {
    Request& r = c.state.request;
    copy_request_name(r.name, c.str(0));
    r.second[0] = '\0';
    if (second_name) copy_request_name(r.second, c.str(1));
    return code;
  };
}

WorldOp numbered_request(int code) {
  return [code](OpCall& c) {
    c.state.request.number = c.args[0];
    c.state.request.mode = c.args[1];
    return code;
  };
}

}  // namespace

void install_builtin_ops(ScriptState& state) {
  auto& ops = state.world_ops;
  ops[OP_ADD_OBJECT] = request(kRunAddObject);
  ops[OP_ADD_CLONE] = request(kRunAddClone, true);
  ops[OP_GOTO_SCREEN] = request(kRunGotoScreen);
  ops[OP_GOTO_SCREEN_FRESH] = request(kRunGotoScreenFresh);
  ops[OP_TAKE] = request(kRunTake);
  ops[OP_LOAD_GAME] = numbered_request(kRunLoadGame);
  ops[OP_NEW_GAME] = [](OpCall&) { return int{kRunNewGame}; };
  ops[OP_INVENTORY_OFF] = [](OpCall&) { return int{kRunInventoryOff}; };
  ops[OP_MOUSE_AREA_MODE] = numbered_request(kRunMouseArea);

  ops[OP_USER_OFF] = [](OpCall& c) {
    user_off(c.state);
    return kOpContinue;
  };
  ops[OP_USER_ON] = [](OpCall& c) {
    user_on(c.state);
    return kOpContinue;
  };
  ops[OP_SET_INTERNAL_STRING] = [](OpCall& c) {
    const char* name = c.str(0);
    if (!name) return kOpContinue;
    if (c.args[1] == kNoString) {
      reset_engine_variable(c.state, name);
    } else {
      const char* value = c.str(1);
      set_engine_string(c.state, name, value ? value : "");
    }
    return kOpContinue;
  };
  ops[OP_SET_INTERNAL_INT] = [](OpCall& c) {
    if (const char* name = c.str(0)) set_engine_int(c.state, name, c.args[1]);
    return kOpContinue;
  };
  ops[OP_GET_INTERNAL_INT] = [](OpCall& c) {
    const char* name = c.str(0);
    c.result = name ? get_engine_int(c.state, name) : 0;
    return kOpContinue;
  };
  ops[OP_CURTAIN] = [](OpCall& c) {
    const int slot = static_cast<int>(&c.process - c.state.processes);
    start_curtain(c.state, slot, c.args[0], c.args[1], c.args[2], true);
    return kOpContinue;  // the dispatcher yields when the process now waits
  };
  ops[OP_SLOT_NAME] = [](OpCall& c) {
    const std::int32_t slot = take_temp_slot(c.state);
    char* out = temp_string(c.state, slot);
    out[0] = '\0';
    const char* name = c.state.engine_host ? c.state.engine_host->inventory_slot_name(c.args[0]) : nullptr;
    if (name) std::snprintf(out, kNameSize, "%s", name);
    c.result = slot;
    return kOpContinue;
  };
}

}  // namespace vexa::script
