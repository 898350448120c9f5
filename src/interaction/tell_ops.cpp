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

// Maps script opcodes to the text, font and dialog code through one table, which register_text_ops
// binds to a Texts object. The seven tell and select variants differ only in constant data and
// share run_tell, which starts the text and turns its outcome into the result code for the
// interpreter. The instructions share t.tell: the npc_next flag and the talk variable are stored
// there by one instruction and stay for later ones. Each failure that is logged lets the script
// continue with its next instruction.
enum class TellArgs { kPlain, kMask, kSound };

// How a tell instruction reads its arguments and reports a text that did not come up.
struct TellKind {
  // Selects the third script argument: kMask reads it as a number, kSound as a string, and kPlain
  // leaves the mask 0 and the sample null.
  TellArgs args;
  bool npc;
  bool select;
  // Must end with its own line feed, because run_tell prints it through "%s" and adds none.
  const char* failure;
};

constexpr TellKind kTell{TellArgs::kPlain, false, false, "internal error in OP_SELECT\n"};
constexpr TellKind kTellNpc{TellArgs::kPlain, true, false, "internal error in OP_SELECT\n"};
constexpr TellKind kSelect{TellArgs::kPlain, false, true, "internal error in OP_SELECT\n"};
constexpr TellKind kTellMask{TellArgs::kMask, false, false, "internal error in OP_SELECT_MASK\n"};
constexpr TellKind kSelectMask{TellArgs::kMask, false, true, "internal error in OP_SELECT_MASK\n"};
constexpr TellKind kTellSound{TellArgs::kSound, false, false, "internal error in OP_TELL_SOUND\n"};
constexpr TellKind kTellSoundNpc{TellArgs::kSound, true, false, "internal error in OP_TELL_SOUND\n"};

// A shown text waits for its end; with "tell_close_inv" the inventory closes meanwhile.
int run_tell(Texts& t, OpCall& c, const TellKind& op) {
  // Raised before tell() so that the flag is already set when the text is built. It is never
  // cleared here, so a flag left by OP_NPC_NEXT also holds for a kind whose npc is false.
  if (op.npc) t.tell.npc_next = true;
  const std::int32_t mask = op.args == TellArgs::kMask ? c.args[2] : 0;
  const char* sample = op.args == TellArgs::kSound ? c.str(2) : nullptr;
  const int shown = tell(t, c.process, c.str(0), c.str(1), mask, op.select, sample);
  // Success needs both: a result of 1 and a process that has become passive.
  if (shown != 1 || c.process.state != script::PS_PASSIVE) {
    core::log_printf(1, "%s", op.failure);
    return script::kOpContinue;
  }
  // With the variable at 0 this returns the same code as a failure, so the passive state of the
  // process is what marks the wait.
  return c.state.engine.ints[script::kVarTellCloseInv] ? script::kRunTextShown : script::kOpContinue;
}

int op_tell(Texts& t, OpCall& c) { return run_tell(t, c, kTell); }
int op_tell_npc(Texts& t, OpCall& c) { return run_tell(t, c, kTellNpc); }
int op_select(Texts& t, OpCall& c) { return run_tell(t, c, kSelect); }
int op_tell_mask(Texts& t, OpCall& c) { return run_tell(t, c, kTellMask); }
int op_select_mask(Texts& t, OpCall& c) { return run_tell(t, c, kSelectMask); }
int op_tell_sound(Texts& t, OpCall& c) { return run_tell(t, c, kTellSound); }
int op_tell_sound_npc(Texts& t, OpCall& c) { return run_tell(t, c, kTellSoundNpc); }

int op_npc_next(Texts& t, OpCall&) {
  t.tell.npc_next = true;
  return script::kOpContinue;
}

// Other speakers' talk variable; a given one starts at 0.
int op_set_tell_var(Texts& t, OpCall& c) {
  // A negative index is stored as well, which means no talk variable; only the reset to 0 is
  // skipped.
  const int index = c.var_index(0);
  t.tell.tell_var = index;
  if (index >= 0) script::set_var_by_index(c.state.vars, index, 0);
  return script::kOpContinue;
}

int op_create_font(Texts& t, OpCall& c) {
  const int number = c.args[0];
  const char* name = c.str(1);
  char file[256];
  // The name is resolved before the number is checked, so a call with both wrong reports only the
  // name.
  if (!resolve_file_name(*t.world, name, file, sizeof file)) {
    core::log_printf(1, "Cannot find picture name %s in create_font.\n", name ? name : "");
    return script::kOpContinue;
  }
  if (number < 0 || number >= graphics::kFontCount) {
    core::log_printf(1, "Font number %d out of range (0,%d).\n", number, graphics::kFontCount - 1);
    return script::kOpContinue;
  }
  const script::Process& p = c.process;
  // The metrics are the process's own x, y, w and h, so a script must set them before this
  // instruction. An origin of 0 is valid, a width or height of 0 is not.
  if (p.x < 0 || p.y < 0 || p.w <= 0 || p.h <= 0) {
    core::log_printf(1, "Font (%d) metrics is wrong.\n", number);
    return script::kOpContinue;
  }
  if (t.graphics && t.fonts)
    graphics::build_font(*t.graphics, *t.fonts, number, file, p.x, p.y, p.w, p.h, static_cast<std::uint32_t>(p.colour));
  return script::kOpContinue;
}

int op_run_dialog(Texts& t, OpCall& c) {
  const char* object = c.str(0);
  const int r = start_dialog(t.dialog, c.state, *t.world, c.process, object, c.str(1), c.str(2));
  if (r != 1) return script::kOpContinue;  // waiting already, or failed and going on
  script::Request& request = c.state.request;
  world::copy_name_field(request.name, object);
  // Cleared so that a name from an earlier request does not travel with this one.
  request.second[0] = '\0';
  return script::kRunDialog;
}

struct TextInstruction {
  int opcode;
  int (*run)(Texts&, OpCall&);
};

// A new instruction needs a function of this signature and a row here; registration picks it up
// from the table.
constexpr TextInstruction kTextInstructions[] = {
    {script::OP_TELL, op_tell},
    {script::OP_TELL_NPC, op_tell_npc},
    {script::OP_SELECT, op_select},
    {script::OP_TELL_MASK, op_tell_mask},
    {script::OP_SELECT_MASK, op_select_mask},
    {script::OP_TELL_SOUND, op_tell_sound},
    {script::OP_TELL_SOUND_NPC, op_tell_sound_npc},
    {script::OP_NPC_NEXT, op_npc_next},
    {script::OP_SET_TELL_VAR, op_set_tell_var},
    {script::OP_CREATE_FONT, op_create_font},
    {script::OP_RUN_DIALOG, op_run_dialog},
};

}  // namespace

// The registered functions keep the address of t, so t must stay in place for as long as the
// script state can run them.
void register_text_ops(Texts& t) {
  if (!t.script) return;
  Texts* texts = &t;
  for (const TextInstruction& entry : kTextInstructions)
    script::register_world_op(*t.script, entry.opcode, [texts, run = entry.run](OpCall& c) { return run(*texts, c); });
}

}  // namespace vexa::interaction
