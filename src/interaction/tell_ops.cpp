// The instructions of spoken texts, choice menus, fonts and dialogs: each checks its arguments,
// logs what it cannot resolve and hands the work to the tell, font and dialog code.
#include <cstring>
#include <vector>

#include "core/log.h"
#include "graphics/graphics_state.h"
#include "interaction/tell.h"
#include "script/script.h"
#include "world/world.h"

namespace vexa::interaction {

namespace {

using script::OpCall;

using script::OP_CREATE_FONT, script::OP_NPC_NEXT, script::OP_RUN_DIALOG, script::OP_SELECT, script::OP_SELECT_MASK,
    script::OP_SET_TELL_VAR, script::OP_TELL, script::OP_TELL_MASK, script::OP_TELL_NPC, script::OP_TELL_SOUND,
    script::OP_TELL_SOUND_NPC;

enum class TellArgs { kPlain, kMask, kSound };

struct TellOp {
  int opcode;
  TellArgs args;
  bool npc;
  bool select;
  const char* failure;  // logged when the text did not come up
};

constexpr TellOp kTellOps[] = {
    {OP_TELL, TellArgs::kPlain, false, false, "internal error in OP_SELECT\n"},
    {OP_TELL_NPC, TellArgs::kPlain, true, false, "internal error in OP_SELECT\n"},
    {OP_SELECT, TellArgs::kPlain, false, true, "internal error in OP_SELECT\n"},
    {OP_TELL_MASK, TellArgs::kMask, false, false, "internal error in OP_SELECT_MASK\n"},
    {OP_SELECT_MASK, TellArgs::kMask, false, true, "internal error in OP_SELECT_MASK\n"},
    {OP_TELL_SOUND, TellArgs::kSound, false, false, "internal error in OP_TELL_SOUND\n"},
    {OP_TELL_SOUND_NPC, TellArgs::kSound, true, false, "internal error in OP_TELL_SOUND\n"},
};

// A shown text waits for its end; with "tell_close_inv" the inventory closes meanwhile.
int run_tell(Texts& t, OpCall& c, const TellOp& op) {
  if (op.npc) t.tell.npc_next = true;
  const std::int32_t mask = op.args == TellArgs::kMask ? c.args[2] : 0;
  const char* sample = op.args == TellArgs::kSound ? c.str(2) : nullptr;
  const int shown = tell(t, c.process, c.str(0), c.str(1), mask, op.select, sample);
  if (shown != 1 || c.process.state != script::PS_PASSIVE) {
    core::log_printf(1, "%s", op.failure);
    return script::kOpContinue;
  }
  return c.state.engine.ints[script::kVarTellCloseInv] ? script::kRunTextShown : script::kOpContinue;
}

int create_font(Texts& t, OpCall& c) {
  const int number = c.args[0];
  const char* name = c.str(1);
  char file[256];
  if (!resolve_file_name(*t.world, name, file, sizeof file)) {
    core::log_printf(1, "Cannot find picture name %s in create_font.\n", name ? name : "");
    return script::kOpContinue;
  }
  if (number < 0 || number >= graphics::kFontCount) {
    core::log_printf(1, "Font number %d out of range (0,%d).\n", number, graphics::kFontCount - 1);
    return script::kOpContinue;
  }
  const script::Process& p = c.process;
  if (p.x < 0 || p.y < 0 || p.w <= 0 || p.h <= 0) {
    core::log_printf(1, "Font (%d) metrics is wrong.\n", number);
    return script::kOpContinue;
  }
  if (t.graphics && t.fonts)
    graphics::build_font(*t.graphics, *t.fonts, number, file, p.x, p.y, p.w, p.h, static_cast<std::uint32_t>(p.colour));
  return script::kOpContinue;
}

int run_dialog(Texts& t, OpCall& c) {
  const char* object = c.str(0);
  const int r = start_dialog(t.dialog, c.state, *t.world, c.process, object, c.str(1), c.str(2));
  if (r != 1) return script::kOpContinue;  // waiting already, or failed and going on
  script::Request& request = c.state.request;
  world::copy_name_field(request.name, object);
  request.second[0] = '\0';
  return script::kRunDialog;
}

}  // namespace

void register_text_ops(Texts& t) {
  if (!t.script) return;
  script::ScriptState& s = *t.script;
  Texts* texts = &t;
  for (const TellOp& op : kTellOps)
    script::register_world_op(s, op.opcode, [texts, op](OpCall& c) { return run_tell(*texts, c, op); });
  script::register_world_op(s, OP_NPC_NEXT, [texts](OpCall&) {
    texts->tell.npc_next = true;
    return script::kOpContinue;
  });
  script::register_world_op(s, OP_SET_TELL_VAR, [texts](OpCall& c) {
    const int index = c.var_index(0);
    texts->tell.tell_var = index;
    if (index >= 0) script::set_var_by_index(c.state.vars, index, 0);
    return script::kOpContinue;
  });
  script::register_world_op(s, OP_CREATE_FONT, [texts](OpCall& c) { return create_font(*texts, c); });
  script::register_world_op(s, OP_RUN_DIALOG, [texts](OpCall& c) { return run_dialog(*texts, c); });
}

}  // namespace vexa::interaction
