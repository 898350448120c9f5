// The interpreter loop: one case per core opcode in opcode order; every other instruction goes
// through the world-op dispatcher, which pops the arguments the opcode table lists.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "script/bytes.h"
#include "script/script.h"

namespace vexa::script {
namespace {

// Log text for a process: its object's name, or "(none)" for a process that has no object, so log
// calls need no null check of their own.
const char* name_of(const Process& p) { return p.object ? p.object->name : "(none)"; }

// Adds as unsigned, because signed overflow is undefined in C++ while scripts may count past the
// limit: 2147483647 + 1 gives -2147483648. The two helpers below follow the same rule.
std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t wrap_sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t wrap_mul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
// Truncating division; INT_MIN / -1 wraps instead of trapping.
std::int32_t wrap_div(std::int32_t a, std::int32_t b) {
  // The 64-bit quotient of -2147483648 / -1 is 2147483648, which the casts turn back into
  // -2147483648. The divisor must not be zero; callers test that first.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(a) / b));
}
// Remainder with the sign of the dividend, so -7 mod 3 is -1. Widening to 64 bits makes
// -2147483648 mod -1 a plain 0 instead of a trap. The divisor must not be zero.
std::int32_t wrap_mod(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(a) % b);
}

// Compound assignment of opcodes 46..55; false for a division by zero.
bool compound(int op, std::int32_t& v, std::int32_t r) {
  switch (op) {
    case OP_ADD_ASSIGN: v = wrap_add(v, r); return true;
    case OP_SUB_ASSIGN: v = wrap_sub(v, r); return true;
    case OP_MUL_ASSIGN: v = wrap_mul(v, r); return true;
    // A zero divisor returns before v is touched, so the caller can drop the assignment and the
    // variable keeps its value.
    case OP_DIV_ASSIGN: if (!r) return false; v = wrap_div(v, r); return true;
    case OP_MOD_ASSIGN: if (!r) return false; v = wrap_mod(v, r); return true;
    // Only the low five bits of the count are used, so 33 shifts by 1 and -1 shifts by 31; a count
    // outside 0..31 would be undefined in C++.
    case OP_SHL_ASSIGN: v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << (r & 31)); return true;
    case OP_SHR_ASSIGN: v = v >> (r & 31); return true;
    case OP_AND_ASSIGN: v &= r; return true;
    case OP_OR_ASSIGN: v |= r; return true;
    // Takes OP_XOR_ASSIGN, the one opcode left of the range. Any other opcode passed in by mistake
    // would also be treated as xor.
    default: v ^= r; return true;
  }
}

// Builds the clone variable name of object o and variable v; false when it does not fit.
bool clone_var_name(const char* o, const char* v, char* out, std::size_t size) {
  if (!o) o = "";
  if (!v) v = "";
  int dot = clone_suffix(o);
  // A clone's suffix moves behind the variable name. If clone_suffix gives 4 for "door.3",
  // variable "open" becomes "door.open.3"; plain "door" gives "door.open".
  int written = dot >= 0 ? std::snprintf(out, size, "%.*s.%s%s", dot, o, v, o + dot)
                         : std::snprintf(out, size, "%s.%s", o, v);
  // snprintf returns the length the full name needs, so a cut name is noticed. The limit is
  // kNameSize, terminator included, rather than the buffer size; a rejected name stays in the
  // buffer for the caller's log line.
  return written >= 0 && static_cast<std::size_t>(written) < static_cast<std::size_t>(kNameSize);
}

}  // namespace

// Puts a value on the process's own stack. On overflow the value is dropped and sp stays put; only
// state.error records it, and run ends the process at the top of its next pass, after the current
// instruction has finished.
std::int32_t push(ScriptState& state, Process& p, std::int32_t value) {
  if (p.sp > kStackSize - 1) {
    core::log_printf(1, "stack overflow\n");
    state.error = kErrOverflow;
    return value;
  }
  p.stack[p.sp++] = value;
  return value;
}

// Takes the top value. On an empty stack it yields 0 and sets state.error, so the instruction that
// called it still completes with that 0 before run ends the process.
std::int32_t pop(ScriptState& state, Process& p) {
  if (p.sp <= 0) {
    core::log_printf(1, "stack underflow\n");
    state.error = kErrUnderflow;
    return 0;
  }
  return p.stack[--p.sp];
}

// Reads the top value and leaves it in place, for the assignments whose operand remains as the
// result of the expression. An empty stack is handled as in pop.
std::int32_t peek(ScriptState& state, Process& p) {
  if (p.sp <= 0) {
    core::log_printf(1, "stack underflow\n");
    state.error = kErrUnderflow;
    return 0;
  }
  return p.stack[p.sp - 1];
}

// Hands out the temporary strings in a ring, counting down from kFirstTempString. After kTempSlots
// calls the first slot comes round again and its text is overwritten, so a script can rely on a
// temporary string only for that many further takes. The cursor belongs to the state, so all its
// processes draw from the same ring.
std::int32_t take_temp_slot(ScriptState& state) {
  std::int32_t slot = state.temp_cursor;
  state.temp_cursor -= 1;
  if (state.temp_cursor < kFirstTempString - kTempSlots + 1) state.temp_cursor = kFirstTempString;
  return slot;
}

// Maps a slot number to its buffer: kFirstTempString is buffer 0, the number one below it is
// buffer 1, and so on. Numbers outside the ring give nullptr.
char* temp_string(ScriptState& state, std::int32_t slot) {
  if (slot > kFirstTempString || slot <= kFirstTempString - kTempSlots) return nullptr;
  return state.temp_strings[kFirstTempString - slot];
}

// Resolves the one number space scripts use for strings: kFirstTempString and below are temporary
// strings, anything above is looked up in the object's own table. The result may be nullptr, so
// callers check it or pass it on to code that does. A corrupt table entry also sets kErrBadCode,
// which ends the running process.
const char* string_of(ScriptState& state, const ScriptObject* object, std::int32_t index) {
  if (index <= kFirstTempString) return temp_string(state, index);
  if (!object) return nullptr;
  bool corrupt = false;
  const char* s = object_string(*object, index, &corrupt);
  if (corrupt) {
    core::log_printf(1, "Invalid string %d in object %s\n", index, object->name);
    state.error = kErrBadCode;
  }
  return s;
}

namespace {

// Each key has exactly one place in the cache, chosen by hash, and different keys can share it. A
// caller must therefore compare the whole key before it uses the entry. The object must not be
// null.
VarCacheEntry& cache_slot(ScriptState& state, const ScriptObject* object, std::int32_t string_number) {
  auto key = reinterpret_cast<std::uintptr_t>(object->code) / 16 * 31 + static_cast<std::uint32_t>(string_number);
  return state.var_cache[key % kVarCacheSize];
}

// The variable a string operand names, when the cache remembers it for this load of the
// object's code and the table's layout has not changed since; -1 otherwise.
inline __attribute__((always_inline)) int cached_var(ScriptState& state, const ScriptObject* object, std::int32_t string_number) {
  // These cases have no key that can be relied on: the cache is switched off, there is no object,
  // its code has no serial, or the number is negative.
  if (state.var_cache_off || !object || !object->code_serial || string_number < 0) return -1;
  const VarCacheEntry& e = cache_slot(state, object, string_number);
  // The address alone is not enough, since another load may place different code at the same
  // address; code_serial tells them apart. The generation rejects indexes from an older table
  // layout, and the count check keeps the index inside the table.
  if (e.code != object->code || e.code_serial != object->code_serial || e.string_number != string_number ||
      e.generation != state.vars.generation || e.index >= state.vars.count)
    return -1;
  return e.index;
}

// Stores a successful lookup and overwrites whatever shared the place. A failed lookup is not
// remembered, so a variable that is created later is found by the next read.
void remember_var(ScriptState& state, const ScriptObject* object, std::int32_t string_number, int index) {
  if (state.var_cache_off || index < 0 || !object || !object->code_serial || string_number < 0) return;
  VarCacheEntry& e = cache_slot(state, object, string_number);
  e = {object->code, object->code_serial, string_number, index, state.vars.generation};
}

}  // namespace

// Declared ahead because fast_read and fast_write call them, and outside the unnamed namespace so
// that these names mean the functions defined below it.
std::int32_t read_var(ScriptState& state, const ScriptObject* object, std::int32_t string_number);
void write_var(ScriptState& state, const ScriptObject* object, std::int32_t string_number, std::int32_t value);

namespace {

// The interpreter's variable access: the cache's answer inline, the lookup by name otherwise.
inline __attribute__((always_inline)) std::int32_t fast_read(ScriptState& state, const ScriptObject* object,
                                                               std::int32_t string_number) {
  const int index = cached_var(state, object, string_number);
  return index >= 0 ? state.vars.entries[index].value : read_var(state, object, string_number);
}

inline __attribute__((always_inline)) void fast_write(ScriptState& state, const ScriptObject* object,
                                                      std::int32_t string_number, std::int32_t value) {
  const int index = cached_var(state, object, string_number);
  if (index >= 0) state.vars.entries[index].value = value;
  else write_var(state, object, string_number, value);
}

}  // namespace

// The slow path of a read: it resolves the name, searches the table and remembers the index for
// next time. An undefined variable is logged and reads as 0, but it is neither created nor treated
// as an error, so the script goes on.
std::int32_t read_var(ScriptState& state, const ScriptObject* object, std::int32_t string_number) {
  int index = cached_var(state, object, string_number);
  if (index >= 0) return state.vars.entries[index].value;
  const char* name = string_of(state, object, string_number);
  index = find_var(state.vars, name);
  remember_var(state, object, string_number, index);
  if (index < 0) {
    core::log_printf(1, "Global variable %s used before definition\n", name ? name : "(none)");
    return 0;
  }
  return state.vars.entries[index].value;
}

// The slow path of a write, and the place where variables come into being: an unknown name is
// added on its first write. Without a name, or with one that is too long, nothing is stored and
// the script goes on; a full table sets kErrVarsFull and ends the process.
void write_var(ScriptState& state, const ScriptObject* object, std::int32_t string_number, std::int32_t value) {
  int cached = cached_var(state, object, string_number);
  if (cached >= 0) {
    state.vars.entries[cached].value = value;
    return;
  }
  const char* name = string_of(state, object, string_number);
  if (!name) {
    if (!state.error)  // a broken table entry has been reported already
      core::log_printf(1, "Missing variable name %d in object %s\n", string_number, object ? object->name : "(none)");
    return;
  }
  int index = find_var(state.vars, name);
  if (index < 0) {
    if (state.vars.count >= kMaxVars) {
      core::log_printf(1, "Too many global variables\n");
      state.error = kErrVarsFull;
      return;
    }
    index = add_var(state.vars, name);  // too long: "Too long ident" and nothing stored
    if (index < 0) return;
  }
  // Done after add_var so that the cache entry carries the generation the table has once the new
  // variable is in it.
  remember_var(state, object, string_number, index);
  state.vars.entries[index].value = value;
}

const char* OpCall::str(int i) const { return string_of(state, process.object, args[i]); }
// The string argument, or the name of the process's own object when the argument is missing or
// empty, so an instruction can let an empty name mean "myself".
const char* OpCall::own(int i) const {
  const char* s = str(i);
  return s && s[0] ? s : object_name();
}
// Looks the variable up by name on each call, without the cache; negative when it does not exist.
int OpCall::var_index(int i) const { return find_var(state.vars, str(i)); }
const char* OpCall::object_name() const { return process.object ? process.object->name : ""; }

// Tells the opcodes that run handles itself from those left to world ops. It has to agree with the
// cases in run: an opcode that has a case there but is not listed here could be registered as a
// world op that would never be called.
bool core_instruction(int opcode) {
  if (opcode < 0 || opcode >= kOpcodeCount || !op_info(opcode).name) return false;
  if (op_info(opcode).operand != Operand::kNone) return true;  // instructions with immediates are core
  switch (opcode) {
    case OP_POP: case OP_DUP: case OP_END: case OP_YIELD: case OP_GET_VAR: case OP_SLEEP:
    case OP_ACTION_X: case OP_ACTION_Y: case OP_RANDOM: case OP_VAR_EXISTS: case OP_SET_PHASE_VAR:
    case OP_COPY_STRING: case OP_CLONE_NAME: case OP_OWN_NAME: case OP_GET_CLONE_VAR: case OP_SET_CLONE_VAR:
    case OP_CLONE_NUMBER: case OP_NO_EFFECT: case OP_SET_PRELOAD: case OP_SET_MUSIC: case OP_SET_RESOURCE:
    case OP_SET_SIZE: case OP_SET_COLOUR: case OP_SET_DELAY: case OP_SET_SAMPLE_VOLUME:
      return true;
    default:
      break;
  }
  // Relies on the opcodes between these bounds being consecutive: comparisons, arithmetic and
  // assignments in the first range, process parameters in the second. A new opcode number inside
  // either range becomes core without being named here.
  return (opcode >= OP_EQ && opcode <= OP_XOR_ASSIGN) || (opcode >= OP_RESET_PARAMS && opcode <= OP_SET_SPEED);
}

// Installs the handler of a world instruction and replaces an earlier one. Unknown opcodes and
// core instructions are refused, since run would never reach a handler for them.
bool register_world_op(ScriptState& state, int opcode, WorldOp op) {
  if (opcode < 0 || opcode >= kOpcodeCount || !op_info(opcode).name || core_instruction(opcode)) return false;
  state.world_ops[opcode] = std::move(op);
  return true;
}

// An instruction can be carried out when run has it built in or when a world op has been
// registered for it.
bool instruction_available(const ScriptState& state, int opcode) {
  if (opcode < 0 || opcode >= kOpcodeCount || !op_info(opcode).name) return false;
  return core_instruction(opcode) || static_cast<bool>(state.world_ops[opcode]);
}

// Gives the parameters that scripts set one by one their starting values. Stack, instruction
// pointer and sleep are left alone, so OP_RESET_PARAMS can run in mid-script. The -1 in phase_var
// means no variable, as real table indexes start at 0.
void reset_params(Process& p) {
  p.depth = 0; p.delay = -1; p.cycles = 1; p.random = 0; p.periodic = 0; p.volume = 100; p.pan = 0;
  p.x = 0; p.y = 0; p.w = 0; p.h = 0; p.phase_var = -1; p.loop = 0; p.speed = 100; p.preload = 0;
  p.music = 0; p.sample_volume = 100; p.resource = -1; p.cell = 0; p.colour = 0xffffff;
}

namespace {

// The instructions that touch only the stack and the variables, in the order of the handler
// table of run_plain; 0 stands for every other opcode.
enum PlainHandler : std::uint8_t {
  // The order must match the label table in run_plain entry for entry, because the value is used
  // directly as its index. A handler added to only one of the two lists would send later opcodes
  // to the wrong code.
  H_OTHER, H_JUMP4, H_JUMP_IF_FALSE, H_JUMP, H_POP, H_DUP, H_PUSH32, H_PUSH16, H_PUSH8, H_GET_VAR,
  H_GET_VAR16, H_GET_VAR8, H_EQ, H_NE, H_GT, H_LT, H_GE, H_LE, H_ADD, H_SUB, H_MUL, H_DIV, H_MOD, H_AND,
  H_OR, H_XOR, H_SHL, H_SHR, H_LAND, H_LOR, H_BITNOT, H_LNOT, H_NEG, H_STEP, H_ASSIGN, H_STORE,
  H_COMPOUND, H_DIV_COMPOUND, H_NO_EFFECT, H_COUNT
};

// Maps every possible opcode byte to a handler, so a fetched byte needs no range check. Bytes not
// named here stay 0, which is H_OTHER and leaves run_plain.
struct PlainHandlers {
  std::uint8_t of[256] = {};
  constexpr PlainHandlers() {
    of[OP_JUMP4] = H_JUMP4; of[OP_JUMP_IF_FALSE] = H_JUMP_IF_FALSE; of[OP_JUMP] = H_JUMP;
    of[OP_POP] = H_POP; of[OP_DUP] = H_DUP; of[OP_PUSH32] = H_PUSH32;
    // Pushing a string means pushing its number, so the string forms share the handlers of the
    // plain numbers.
    of[OP_PUSH16] = H_PUSH16; of[OP_PUSH_STR16] = H_PUSH16; of[OP_PUSH8] = H_PUSH8; of[OP_PUSH_STR8] = H_PUSH8;
    of[OP_GET_VAR] = H_GET_VAR; of[OP_GET_VAR16] = H_GET_VAR16; of[OP_GET_VAR8] = H_GET_VAR8;
    of[OP_EQ] = H_EQ; of[OP_NE] = H_NE; of[OP_GT] = H_GT; of[OP_LT] = H_LT; of[OP_GE] = H_GE; of[OP_LE] = H_LE;
    of[OP_ADD] = H_ADD; of[OP_SUB] = H_SUB; of[OP_MUL] = H_MUL; of[OP_DIV] = H_DIV; of[OP_MOD] = H_MOD;
    of[OP_AND] = H_AND; of[OP_OR] = H_OR; of[OP_XOR] = H_XOR; of[OP_SHL] = H_SHL; of[OP_SHR] = H_SHR;
    of[OP_LAND] = H_LAND; of[OP_LOR] = H_LOR; of[OP_BITNOT] = H_BITNOT; of[OP_LNOT] = H_LNOT; of[OP_NEG] = H_NEG;
    of[OP_PREINC] = H_STEP; of[OP_PREDEC] = H_STEP; of[OP_POSTINC] = H_STEP; of[OP_POSTDEC] = H_STEP;
    of[OP_ASSIGN] = H_ASSIGN; of[OP_STORE] = H_STORE;
    // The loop marks all ten compound assignments, then the next line overrides the two that can
    // divide by zero. In the other order their check for a zero divisor would be lost.
    for (int op = OP_ADD_ASSIGN; op <= OP_XOR_ASSIGN; ++op) of[op] = H_COMPOUND;
    of[OP_DIV_ASSIGN] = H_DIV_COMPOUND; of[OP_MOD_ASSIGN] = H_DIV_COMPOUND;
    of[OP_NO_EFFECT] = H_NO_EFFECT;
  }
};
constexpr PlainHandlers kPlainHandlers;

// Runs the instructions above with ip and sp kept in registers, each handler jumping straight
// to the next one's. Stops before the first instruction it does not take (any other opcode, a
// fetch out of the code block, a cut immediate, one that would overflow, underflow or divide by
// zero, the one due to pump a message) and leaves it to the full loop, which then does
// everything its checks say. The caller has seen no error, no sleep, no stop and no pending
// failure; none of these instructions can change them, except a variable access that reports
// an error, after which this returns at once. Writes p.ip, p.sp and state.last_ip back.
#if defined(__GNUC__) && !defined(__clang__)
// Keeps one dispatch jump per handler, which the branch predictor learns per instruction pair.
#define VEXA_THREADED __attribute__((optimize("no-crossjumping", "no-gcse")))
#else
#define VEXA_THREADED
#endif
// The object must not be null; run tests that before the call. The count in executed is shared
// with the full loop, so both together keep the message interval.
VEXA_THREADED void run_plain(ScriptState& state, Process& p, const ScriptObject* object, int& executed) {
  const std::uint8_t* const code = object->code;
  const std::int32_t length = object->code_length;
  if (!code || length <= 0) return;
  static void* const kLabel[H_COUNT] = {
      &&out, &&h_jump4, &&h_jump_if_false, &&h_jump, &&h_pop, &&h_dup, &&h_push32, &&h_push16, &&h_push8,
      &&h_get_var, &&h_get_var16, &&h_get_var8, &&h_eq, &&h_ne, &&h_gt, &&h_lt, &&h_ge, &&h_le, &&h_add,
      &&h_sub, &&h_mul, &&h_div, &&h_mod, &&h_and, &&h_or, &&h_xor, &&h_shl, &&h_shr, &&h_land, &&h_lor,
      &&h_bitnot, &&h_lnot, &&h_neg, &&h_step, &&h_assign, &&h_store, &&h_compound, &&h_div_compound,
      &&h_no_effect};
  std::int32_t* const stack = p.stack;
  std::int32_t ip = p.ip, sp = p.sp, last = state.last_ip, at = 0;
  // The cache's answers met in this run, by string number. Nothing here clears or re-indexes
  // the table and entries never move, so an answer holds until this returns; -1 asks again.
  struct Seen {
    std::int32_t string_number = 0;
    // The -1 keeps an unused entry from matching string number 0, which is also the initial
    // string_number.
    std::int32_t index = -1;
  } seen[16];
  VarEntry* const entries = state.vars.entries;
  const auto index_of = [&](std::int32_t string_number) __attribute__((always_inline)) {
    // The low four bits choose the entry, so string numbers 3 and 19 share entry 3 and push each
    // other out; the comparison below tells them apart.
    Seen& e = seen[string_number & 15];
    if (e.string_number == string_number && e.index >= 0) return e.index;
    const int index = cached_var(state, object, string_number);
    // Only hits are kept. After a miss, read_var or write_var may fill the shared cache, and the
    // next access finds the variable there.
    if (index >= 0) e = {string_number, index};
    return index;
  };
  const auto read = [&](std::int32_t string_number) __attribute__((always_inline)) {
    const int index = index_of(string_number);
    return index >= 0 ? entries[index].value : read_var(state, object, string_number);
  };
  const auto write = [&](std::int32_t string_number, std::int32_t value) __attribute__((always_inline)) {
    const int index = index_of(string_number);
    if (index >= 0) entries[index].value = value;
    else write_var(state, object, string_number, value);
  };
  // Instructions left before the one for which the full loop pumps a message.
  const int done = (executed % kPumpInterval + kPumpInterval) % kPumpInterval;
  // One instruction is held back for the full loop, whose own increment must land on the multiple.
  // If kPumpInterval were 1000 and executed 250, the budget would be 749: this function stops at
  // 999 and the full loop counts 1000 and pumps.
  const int budget = kPumpInterval - 1 - done;
  int left = budget;
  int op = 0;

// Fetches the next instruction, or stops where the full loop has to look.
#define VEXA_NEXT()                                                                                   \
  do {                                                                                                \
    if (left == 0 || static_cast<std::uint32_t>(ip) >= static_cast<std::uint32_t>(length)) goto out; \
    at = ip;                                                                                          \
    op = code[at];                                                                                    \
    goto* kLabel[kPlainHandlers.of[op]];                                                              \
  } while (0)
// The instruction at `at` is done and execution goes on at `to`.
#define VEXA_DONE(to) \
  do {                \
    ip = (to);        \
    last = at;        \
    --left;           \
    VEXA_NEXT();      \
  } while (0)
// As VEXA_DONE, after a variable access that may have reported an error.
#define VEXA_DONE_VAR(to) \
  do {                    \
    ip = (to);            \
    last = at;            \
    --left;               \
    if (state.error) goto out; \
    VEXA_NEXT();          \
  } while (0)
// The right operand is on top. The result replaces the left one, so 7 and 2 under a subtraction
// become a single 5. The depth is tested before anything changes, which lets the full loop repeat
// the instruction from an untouched stack.
#define VEXA_BINARY(label, expr)                \
  label : {                                     \
    if (sp < 2) goto out;                       \
    const std::int32_t r = stack[sp - 1], l = stack[sp - 2]; \
    stack[sp - 2] = (expr);                     \
    --sp;                                       \
    VEXA_DONE(at + 1);                          \
  }

  // From here control moves from label to label without a loop. With a budget of 0 or an ip
  // outside the code this goes straight to out.
  VEXA_NEXT();

h_jump4:
  if (at + 5 > length) goto out;
  // The offset is in the last two of the four operand bytes and counts from the next instruction:
  // at 20 with offset -15, execution goes on at 10. A target outside the code is not tested here;
  // the next fetch stops on it and the full loop reports it.
  VEXA_DONE(at + 5 + read_i16(code + at + 3));
h_jump:
  if (at + 3 > length) goto out;
  VEXA_DONE(at + 3 + read_i16(code + at + 1));
h_jump_if_false:
  if (at + 3 > length || sp < 1) goto out;
  // Both branches consume the condition. Zero takes the jump, relative to the instruction that
  // follows.
  VEXA_DONE(stack[--sp] == 0 ? at + 3 + read_i16(code + at + 1) : at + 3);
h_pop:
  if (sp < 1) goto out;
  --sp;
  VEXA_DONE(at + 1);
h_dup:
  if (sp < 1 || sp >= kStackSize) goto out;
  stack[sp] = stack[sp - 1];
  ++sp;
  VEXA_DONE(at + 1);
h_push32:
  if (at + 5 > length || sp >= kStackSize) goto out;
  stack[sp++] = read_i32(code + at + 1);
  VEXA_DONE(at + 5);
h_push16:
  if (at + 3 > length || sp >= kStackSize) goto out;
  stack[sp++] = read_i16(code + at + 1);
  VEXA_DONE(at + 3);
h_push8:
  if (at + 2 > length || sp >= kStackSize) goto out;
  // The byte is sign-extended, so 0xFF pushes -1. The variable form h_get_var8 reads its byte as
  // 0..255 instead, because there it is a string number.
  stack[sp++] = static_cast<std::int8_t>(code[at + 1]);
  VEXA_DONE(at + 2);
h_get_var:
  if (sp < 1) goto out;
  // The variable's string number is replaced by its value in place, so the depth does not change
  // and no overflow test is needed.
  stack[sp - 1] = read(stack[sp - 1]);
  VEXA_DONE_VAR(at + 1);
h_get_var16:
  if (at + 3 > length || sp >= kStackSize) goto out;
  stack[sp] = read(read_u16(code + at + 1));
  ++sp;
  VEXA_DONE_VAR(at + 3);
h_get_var8:
  if (at + 2 > length || sp >= kStackSize) goto out;
  stack[sp] = read(code[at + 1]);
  ++sp;
  VEXA_DONE_VAR(at + 2);
  // Comparisons and logical operators leave 0 or 1. Nothing is short-circuited, as both operands
  // have been computed and are already on the stack.
  VEXA_BINARY(h_eq, l == r)
  VEXA_BINARY(h_ne, l != r)
  VEXA_BINARY(h_gt, l > r)
  VEXA_BINARY(h_lt, l < r)
  VEXA_BINARY(h_ge, l >= r)
  VEXA_BINARY(h_le, l <= r)
  VEXA_BINARY(h_add, wrap_add(l, r))
  VEXA_BINARY(h_sub, wrap_sub(l, r))
  VEXA_BINARY(h_mul, wrap_mul(l, r))
  VEXA_BINARY(h_and, l & r)
  VEXA_BINARY(h_or, l | r)
  VEXA_BINARY(h_xor, l ^ r)
  VEXA_BINARY(h_shl, static_cast<std::int32_t>(static_cast<std::uint32_t>(l) << (r & 31)))
  VEXA_BINARY(h_shr, l >> (r & 31))
  VEXA_BINARY(h_land, l != 0 && r != 0)
  VEXA_BINARY(h_lor, l != 0 || r != 0)
h_div:
  // On a zero divisor both operands stay on the stack; the full loop then pops them, logs the
  // division and sets the error.
  if (sp < 2 || stack[sp - 1] == 0) goto out;
  stack[sp - 2] = wrap_div(stack[sp - 2], stack[sp - 1]);
  --sp;
  VEXA_DONE(at + 1);
h_mod:
  if (sp < 2 || stack[sp - 1] == 0) goto out;
  stack[sp - 2] = wrap_mod(stack[sp - 2], stack[sp - 1]);
  --sp;
  VEXA_DONE(at + 1);
h_bitnot:
  if (sp < 1) goto out;
  stack[sp - 1] = ~stack[sp - 1];
  VEXA_DONE(at + 1);
h_lnot:
  if (sp < 1) goto out;
  stack[sp - 1] = stack[sp - 1] == 0;
  VEXA_DONE(at + 1);
h_neg:
  if (sp < 1) goto out;
  // Subtracting from 0 with wrapping keeps -2147483648 defined; it negates to itself.
  stack[sp - 1] = wrap_sub(0, stack[sp - 1]);
  VEXA_DONE(at + 1);
h_step: {
  if (sp < 1) goto out;
  const std::int32_t var = stack[sp - 1];
  const std::int32_t old = read(var);
  const std::int32_t now = (op == OP_PREINC || op == OP_POSTINC) ? wrap_add(old, 1) : wrap_sub(old, 1);
  // Depends on the two prefix opcodes being numbered below the postfix ones. For a variable
  // holding 5, both increments store 6, but the prefix form leaves 6 on the stack and the postfix
  // form 5.
  stack[sp - 1] = op <= OP_PREDEC ? now : old;
  write(var, now);
  VEXA_DONE_VAR(at + 1);
}
h_assign: {
  if (sp < 2) goto out;
  // Only the variable number is popped; the value stays as the result of the assignment
  // expression. h_store below takes both, for an assignment whose result is not used.
  const std::int32_t var = stack[--sp];
  write(var, stack[sp - 1]);
  VEXA_DONE_VAR(at + 1);
}
h_store: {
  if (sp < 2) goto out;
  const std::int32_t var = stack[sp - 1], value = stack[sp - 2];
  sp -= 2;
  write(var, value);
  VEXA_DONE_VAR(at + 1);
}
h_div_compound:
  // The divisor is the second value, below the variable number. A zero is left to the full loop;
  // otherwise control falls into the common handler, which tests the depth again for the opcodes
  // that jump to it directly.
  if (sp < 2 || stack[sp - 2] == 0) goto out;
h_compound: {
  if (sp < 2) goto out;
  const std::int32_t var = stack[sp - 1], r = stack[sp - 2];
  --sp;
  std::int32_t v = read(var);
  // The return value can be ignored since a zero divisor never gets this far. What stays on the
  // stack is the right operand: with x = 10 and a right operand of 3, a subtracting assignment
  // stores 7 in x and leaves 3.
  compound(op, v, r);
  write(var, v);
  VEXA_DONE_VAR(at + 1);
}
h_no_effect:
  VEXA_DONE(at + 1);

#undef VEXA_BINARY
#undef VEXA_DONE_VAR
#undef VEXA_DONE
#undef VEXA_NEXT
#undef VEXA_THREADED
out:
  // Counts completed instructions only. The one that caused the stop is still at ip, and the full
  // loop counts it when it executes it. After a variable error, last already names the failing
  // instruction, which is the address the log shows.
  executed += budget - left;
  p.ip = ip;
  p.sp = sp;
  state.last_ip = last;
}

}  // namespace

// Starts a fresh count for this call, so messages are pumped only if this one run reaches
// kPumpInterval instructions. A caller that passes its own counter spreads the interval over
// several runs.
int run(ScriptState& state, Process& p) {
  int executed = 0;
  return run(state, p, executed);
}

// Executes the process until it yields, ends or a world op returns a code of its own. Each pass
// lets run_plain take as many simple instructions as it can, then checks, fetches and executes one
// instruction here. Errors are not handled where they arise: they set state.error, and the next
// pass logs them and ends the process with PS_ERROR.
int run(ScriptState& state, Process& p, int& executed) {
restart:
  // Error and failure flags belong to the state shared by all processes, so whatever an earlier or
  // nested run left in them must be cleared before this process goes on.
  state.error = kErrNone;
  state.pending_failure = 0;
  if (state.stop) return kRunYield;
  // Sleep is counted in calls of run: after a sleep of 3, three calls only count down and the
  // fourth executes again. A negative value is not counted down, and the test in the loop below
  // yields on it.
  if (p.sleep > 0) {
    p.sleep -= 1;
    return kRunYield;
  }
  ScriptObject* object = p.object;
  for (;;) {
    // These are the conditions run_plain takes for granted. With reference_interpreter set, each
    // instruction goes through the switch below instead.
    if (!state.reference_interpreter && object && !state.error && p.sleep == 0 && !state.stop &&
        state.pending_failure >= 0)
      run_plain(state, p, object, executed);
    // Tested before sleep and stop, so a process with an error ends even when it would also have
    // yielded.
    if (state.error) {
      core::log_printf(1, "Error %d encountered at addr %04x in object '%s'\n", state.error, state.last_ip,
                       name_of(p));
      p.state = PS_ERROR;
      return kRunEnded;
    }
    if (p.sleep != 0 || state.stop) return kRunYield;
    if (++executed % kPumpInterval == 0 && state.engine_host) {
      state.engine_host->pump_one_message();
      // Handling a message may set stop. Returning before the fetch leaves p.ip on an instruction
      // that has not been executed, so nothing is skipped on resume.
      if (state.stop) return kRunYield;
    }
    const std::uint8_t* code = object ? object->code : nullptr;
    const std::int32_t length = code ? object->code_length : 0;
    // With no object or no code the length is 0 and every ip is invalid, so such a process ends
    // here. That is why the handlers below may use object without a null test.
    if (p.ip < 0 || p.ip >= length) {
      core::log_printf(1, "Invalid instruction pointer in object %s\n", name_of(p));
      state.error = kErrBadCode;
      continue;
    }
    // Recorded before p.ip moves on, so an error reported during this instruction is logged with
    // the address of its opcode.
    state.last_ip = p.ip;
    const int op = code[p.ip++];
    // A world op that failed has already pushed its result; the process ends here, at the fetch
    // after it. If the op made run return or restart instead, the flag has been cleared on entry
    // and the process carries on.
    if (state.pending_failure < 0) {
      p.state = PS_ERROR;
      return kRunEnded;
    }
    const std::uint8_t kind = kOperandOfOpcode[op];
    if (kind == kNotAnInstruction) {
      core::log_printf(1, "Invalid opcode encountered in object %s\n", name_of(p));
      state.error = kErrBadCode;
      continue;
    }
    // Immediate operand, bounds-checked against the code block.
    const Operand operand = static_cast<Operand>(kind);
    const int size = operand_size(operand);
    // With 10 bytes of code and an opcode at 8, ip is now 9 and a two-byte operand would reach 11,
    // so it is rejected before any byte is read.
    if (p.ip + size > length) {
      core::log_printf(1, "Invalid instruction pointer in object %s\n", name_of(p));
      state.error = kErrBadCode;
      continue;
    }
    const std::uint8_t* at = code + p.ip;
    std::int32_t imm = 0;
    switch (operand) {
      case Operand::kI8: imm = static_cast<std::int8_t>(at[0]); break;
      case Operand::kU8: imm = at[0]; break;
      case Operand::kI16: case Operand::kRel16: case Operand::kBlock: imm = read_i16(at); break;
      case Operand::kU16: imm = read_u16(at); break;
      case Operand::kI32: imm = read_i32(at); break;
      // The first two operand bytes are skipped, which is the same position as at + 3 in
      // run_plain, counted there from the opcode.
      case Operand::kJump4: imm = read_i16(at + 2); break;
      case Operand::kNone: break;
    }
    // Moved past the operand before the instruction runs, so jump offsets count from the next
    // instruction and a process that yields resumes after this one.
    p.ip += size;
    const std::int32_t entry = p.ip;  // handler declarations: the body's first instruction

    // The cases that run_plain also handles must give the same results here. Which of the two
    // executes an instruction depends on the message count, on the edge cases run_plain declines
    // and on reference_interpreter.
    switch (op) {
      case OP_JUMP4: p.ip += imm; break;
      case OP_JUMP_IF_FALSE: if (pop(state, p) == 0) p.ip += imm; break;
      case OP_JUMP: p.ip += imm; break;
      case OP_POP: pop(state, p); break;
      case OP_DUP: push(state, p, peek(state, p)); break;
      case OP_END: p.state = PS_DONE; return kRunEnded;
      case OP_YIELD: return kRunYield;
      case OP_PUSH32: case OP_PUSH16: case OP_PUSH8: case OP_PUSH_STR16: case OP_PUSH_STR8:
        push(state, p, imm);
        break;
      case OP_GET_VAR: push(state, p, fast_read(state, object, pop(state, p))); break;
      case OP_GET_VAR16: case OP_GET_VAR8: push(state, p, fast_read(state, object, imm)); break;
      case OP_EQ: case OP_NE: case OP_GT: case OP_LT: case OP_GE: case OP_LE: case OP_ADD: case OP_SUB:
      case OP_MUL: case OP_DIV: case OP_MOD: case OP_AND: case OP_OR: case OP_XOR: case OP_SHL:
      case OP_SHR: case OP_LAND: case OP_LOR: {
        // The right operand was pushed last and has to be popped first; the order matters for
        // subtraction, division, shifts and comparisons.
        const std::int32_t r = pop(state, p), l = pop(state, p);
        std::int32_t v = 0;
        switch (op) {
          case OP_EQ: v = l == r; break;
          case OP_NE: v = l != r; break;
          case OP_GT: v = l > r; break;
          case OP_LT: v = l < r; break;
          case OP_GE: v = l >= r; break;
          case OP_LE: v = l <= r; break;
          case OP_ADD: v = wrap_add(l, r); break;
          case OP_SUB: v = wrap_sub(l, r); break;
          case OP_MUL: v = wrap_mul(l, r); break;
          case OP_DIV: case OP_MOD:
            // Here continue leaves both switches and goes to the top of the loop, where the error
            // ends the process.
            if (r == 0) {
              core::log_printf(1, "division by zero\n");
              state.error = kErrDivision;
              continue;  // nothing pushed
            }
            v = op == OP_DIV ? wrap_div(l, r) : wrap_mod(l, r);
            break;
          case OP_AND: v = l & r; break;
          case OP_OR: v = l | r; break;
          case OP_XOR: v = l ^ r; break;
          case OP_SHL: v = static_cast<std::int32_t>(static_cast<std::uint32_t>(l) << (r & 31)); break;
          case OP_SHR: v = l >> (r & 31); break;
          case OP_LAND: v = l != 0 && r != 0; break;
          default: v = l != 0 || r != 0; break;
        }
        push(state, p, v);
        break;
      }
      case OP_BITNOT: push(state, p, ~pop(state, p)); break;
      case OP_LNOT: push(state, p, pop(state, p) == 0); break;
      case OP_NEG: push(state, p, wrap_sub(0, pop(state, p))); break;
      case OP_PREINC: case OP_PREDEC: case OP_POSTINC: case OP_POSTDEC: {
        const std::int32_t var = pop(state, p);
        const std::int32_t old = fast_read(state, object, var);
        const std::int32_t now = (op == OP_PREINC || op == OP_POSTINC) ? wrap_add(old, 1) : wrap_sub(old, 1);
        push(state, p, op <= OP_PREDEC ? now : old);
        fast_write(state, object, var, now);
        break;
      }
      case OP_ASSIGN: {
        const std::int32_t var = pop(state, p);
        fast_write(state, object, var, peek(state, p));
        break;
      }
      case OP_STORE: {
        const std::int32_t var = pop(state, p);
        fast_write(state, object, var, pop(state, p));
        break;
      }
      case OP_ADD_ASSIGN: case OP_SUB_ASSIGN: case OP_MUL_ASSIGN: case OP_DIV_ASSIGN: case OP_MOD_ASSIGN:
      case OP_SHL_ASSIGN: case OP_SHR_ASSIGN: case OP_AND_ASSIGN: case OP_OR_ASSIGN: case OP_XOR_ASSIGN: {
        const std::int32_t var = pop(state, p);
        const std::int32_t r = peek(state, p);
        std::int32_t v = fast_read(state, object, var);
        // On a zero divisor the write is skipped and the variable keeps its old value.
        if (!compound(op, v, r)) {
          core::log_printf(1, "division by zero\n");
          state.error = kErrDivision;
          break;
        }
        fast_write(state, object, var, v);
        break;
      }
      case OP_ON_INIT:
        // The pattern of all handler declarations: note where the body starts, then jump over its
        // imm bytes. With the opcode at 10 and a two-byte operand of 40, entry is 13 and execution
        // goes on at 53. The body runs later, in a process started at entry.
        object->init = entry;
        p.ip = entry + imm;
        // The init body runs at once, in a process of its own and nested inside this run. p.ip
        // must already be past the body, because the restart continues from p.ip. A negative slot
        // means no process was started.
        if (object->run_init == 1) {
          int slot = start_process(state, *object, entry, false);
          if (slot >= 0) run_process(state, slot);
          goto restart;  // the nested run used the interpreter state
        }
        break;
      case OP_ON_INFO: object->info = entry; p.ip = entry + imm; break;
      case OP_ON_USE: object->use = entry; p.ip = entry + imm; break;
      case OP_ON_WITH_DEFAULT: object->with_default = entry; p.ip = entry + imm; break;
      case OP_ON_WITH: {
        // Set first, so that every early exit below still skips the handler's body.
        p.ip = entry + imm;
        const char* name = string_of(state, object, pop(state, p));
        if (!name || std::strlen(name) >= static_cast<std::size_t>(kNameSize)) {
          char unused[kNameSize];
          if (name) copy_ident(unused, name);  // logs "Too long ident"
          break;
        }
        // The table is allocated when the first such handler is declared. It is zeroed because an
        // entry of 0 marks a free slot; a real entry follows its opcode and is at least 1.
        if (!object->with_handlers && object->with_slot_count > 0) {
          object->with_handlers = static_cast<WithHandler*>(std::calloc(object->with_slot_count, sizeof(WithHandler)));
          if (!object->with_handlers) core::fatal_error("Out of memory reading object from DB.\n");
        }
        WithHandler* free_slot = nullptr;
        bool present = false;
        for (int i = 0; i < object->with_slot_count; ++i) {
          WithHandler& h = object->with_handlers[i];
          if (h.entry <= 0) {
            if (!free_slot) free_slot = &h;
          } else if (compare_names(h.name, name) == 0) {
            present = true;
          }
        }
        // The first declaration of a name wins, so running the declarations again neither replaces
        // nor duplicates it. When the table is full, the handler is dropped without a message.
        if (!present && free_slot) {
          free_slot->entry = entry;
          std::memset(free_slot->name, 0, sizeof(free_slot->name));
          // The text is copied because the name may come from a temporary string that is soon
          // overwritten. Its length was checked above.
          std::memcpy(free_slot->name, name, std::strlen(name) + 1);
        }
        break;
      }
      case OP_ON_MOVE: object->move = entry; p.ip = entry + imm; break;
      case OP_ON_TRAP: {
        // The handler is recorded even if the region cannot be loaded; a missing region or world
        // host is only logged.
        object->trap = entry;
        p.ip = entry + imm;
        const char* region = string_of(state, object, pop(state, p));
        bool loaded = region && state.world_host && state.world_host->load_trap_region(*object, region);
        if (!loaded) core::log_printf(1, "Cannot find region name %s.\n", region ? region : "(none)");
        break;
      }
      case OP_SET_PRELOAD: p.preload = 1; break;
      // The next pass sees the non-zero sleep and yields, and later calls count it down. A sleep
      // of 0 does nothing.
      case OP_SLEEP: p.sleep = pop(state, p); break;
      case OP_RESET_PARAMS: reset_params(p); break;
      case OP_SET_DEPTH: p.depth = pop(state, p); break;
      case OP_SET_CYCLES: p.cycles = pop(state, p); break;
      case OP_SET_RANDOM: p.random = pop(state, p); break;
      case OP_SET_PERIODIC: p.periodic = pop(state, p); break;
      case OP_SET_VOLUME: {
        // Pan was pushed after volume. Both are clamped rather than rejected: a volume of 150 with
        // a pan of -130 becomes 100 and -100.
        const std::int32_t pan = pop(state, p), volume = pop(state, p);
        p.pan = pan < -100 ? -100 : pan > 100 ? 100 : pan;
        p.volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
        break;
      }
      // Arguments come off in reverse, y before x. They are separate statements to keep that order
      // fixed; size and resource below work the same way.
      case OP_SET_POS: p.y = pop(state, p); p.x = pop(state, p); break;
      case OP_SET_PHASE_VAR: {
        const std::int32_t var = pop(state, p);
        // Writing 0 also creates the variable when it is new, so the lookup that follows can find
        // it. The process keeps the table index, not the name; if there is no such variable even
        // now, the earlier phase_var stays.
        fast_write(state, object, var, 0);
        const int index = find_var(state.vars, string_of(state, object, var));
        if (index >= 0) p.phase_var = index;
        break;
      }
      // Looping is also expressed as a very large cycle count. It replaces a count set before, and
      // an OP_SET_CYCLES that comes later replaces it in turn while loop stays 1.
      case OP_SET_LOOP: p.loop = 1; p.cycles = 1000000000; break;
      case OP_SET_SPEED: p.speed = pop(state, p); break;
      case OP_ACTION_X: push(state, p, p.action_x); break;
      case OP_ACTION_Y: push(state, p, p.action_y); break;
      case OP_SET_DELAY: p.delay = pop(state, p); break;
      case OP_RANDOM: {
        const std::int32_t n = pop(state, p);
        // The generator moves on even for an empty range.
        const std::int32_t r = state.random ? core::random_next(*state.random) : 0;
        // A range of n gives a value computed modulo n; zero or a negative range gives 0, which
        // also avoids dividing by zero. Without a generator the result is 0.
        push(state, p, n > 0 ? r % n : 0);
        break;
      }
      case OP_SET_SAMPLE_VOLUME: p.sample_volume = pop(state, p); break;
      case OP_COPY_STRING: {
        const char* s = string_of(state, object, pop(state, p));
        const std::int32_t slot = take_temp_slot(state);
        char* out = temp_string(state, slot);
        // Drops the text of the slot's earlier use before the copy. The script receives the slot
        // number, which string_of resolves like any other string.
        out[0] = '\0';
        copy_ident(out, s);
        push(state, p, slot);
        break;
      }
      case OP_CLONE_NAME: {
        // The number is on top and the base name below it: "door" and 3 give "door.3". The result
        // goes into a temporary slot, which stays empty when the base name is missing.
        const std::int32_t n = pop(state, p);
        const char* base = string_of(state, object, pop(state, p));
        const std::int32_t slot = take_temp_slot(state);
        char* out = temp_string(state, slot);
        out[0] = '\0';
        if (base && copy_ident(out, base)) {
          char suffix[16];
          std::snprintf(suffix, sizeof(suffix), ".%d", n);
          // Room leaves one byte for the terminator that strncat adds. A suffix that does not fit
          // is logged and cut to the room there is, and the script still gets the shortened name.
          std::size_t have = std::strlen(out), room = kNameSize - 1 - have;
          if (std::strlen(suffix) > room)
            core::log_printf(1, "CloneName too long: %s%s in %s\n", base, suffix, name_of(p));
          std::strncat(out, suffix, room);
        }
        push(state, p, slot);
        break;
      }
      case OP_OWN_NAME: {
        const std::int32_t slot = take_temp_slot(state);
        std::snprintf(temp_string(state, slot), kNameSize, "%s", name_of(p));
        push(state, p, slot);
        break;
      }
      case OP_GET_CLONE_VAR: {
        // The variable name is on top, the object name below it. A combined name that is too long
        // is logged and reads as 0, without ending the process.
        const char* v = string_of(state, object, pop(state, p));
        const char* o = string_of(state, object, pop(state, p));
        char name[96];
        std::int32_t value = 0;
        if (!clone_var_name(o, v, name, sizeof(name))) {
          core::log_printf(1, "GetCloneVar too long: %s in %s\n", name, name_of(p));
        } else {
          value = var_by_index(state.vars, find_var(state.vars, name));
        }
        push(state, p, value);
        break;
      }
      case OP_SET_CLONE_VAR: {
        const std::int32_t value = pop(state, p);
        const char* v = string_of(state, object, pop(state, p));
        const char* o = string_of(state, object, pop(state, p));
        char name[96];
        if (!clone_var_name(o, v, name, sizeof(name))) {
          core::log_printf(1, "SetCloneVar too long: %s in %s\n", name, name_of(p));
          push(state, p, 0);
          break;
        }
        int index = find_var(state.vars, name);
        // Like write_var, a write creates a missing variable. The name's length has already been
        // checked, and a failure to add it sets kErrVarsFull.
        if (index < 0) index = add_var(state.vars, name);
        if (index < 0) {
          core::log_printf(1, "Too many global variables\n");
          state.error = kErrVarsFull;
        } else {
          state.vars.entries[index].value = value;
        }
        // The value is pushed back so the instruction can be used as an expression; the too-long
        // case above pushes 0 instead, which keeps the stack depth the same.
        push(state, p, value);
        break;
      }
      case OP_CLONE_NUMBER: push(state, p, object->clone_number); break;
      case OP_NO_EFFECT: break;
      case OP_SET_SIZE: p.h = pop(state, p); p.w = pop(state, p); break;
      case OP_SET_MUSIC: p.music = 1; break;
      case OP_SET_RESOURCE: p.cell = pop(state, p); p.resource = pop(state, p); break;
      case OP_ON_THROW: object->throw_ = entry; p.ip = entry + imm; break;
      case OP_ON_USEON: object->useon = entry; p.ip = entry + imm; break;
      case OP_ON_DOUBLEUSE: object->doubleuse = entry; p.ip = entry + imm; break;
      case OP_ON_DOUBLEINFO: object->doubleinfo = entry; p.ip = entry + imm; break;
      case OP_ON_DOUBLEMOVE: object->doublemove = entry; p.ip = entry + imm; break;
      case OP_ON_KEY: {
        p.ip = entry + imm;
        const char* key = string_of(state, object, pop(state, p));
        std::int32_t code_number = 0;
        // Without an engine host every key counts as unknown. The handler is then not recorded,
        // but its body is still skipped because p.ip was moved first.
        if (!key || !state.engine_host || !state.engine_host->key_code(key, code_number)) {
          core::log_printf(1, "Unknown key code %s in object %s.\n", key ? key : "(none)", name_of(p));
          break;
        }
        for (KeyHandler* h = object->onkey_handlers; h; h = h->next)
          if (h->key_code == code_number) {
            // The break ends the search, not the case, so the new handler is added all the same.
            // It goes to the front of the list, where a walk from the head meets it before the
            // older one.
            core::log_printf(1, "Duplicate handler 'onkey %s' in object %s\n", key, name_of(p));
            break;
          }
        // The nodes come from calloc and hang on the object's list, so whoever takes the list
        // apart must release them with free.
        KeyHandler* node = static_cast<KeyHandler*>(std::calloc(1, sizeof(KeyHandler)));
        if (!node) core::fatal_error("Out of memory reading object from DB.\n");
        node->entry = entry;
        node->key_code = code_number;
        node->next = object->onkey_handlers;
        object->onkey_handlers = node;
        break;
      }
      case OP_SET_COLOUR: {
        std::int32_t c[3];
        c[2] = pop(state, p);
        c[1] = pop(state, p);
        c[0] = pop(state, p);
        for (std::int32_t v : c)
          if (v < 0 || v > 255) core::log_printf(1, "Out of color bounds in %s.", name_of(p));
        // The component pushed first ends up in the low byte: 255, 128, 0 gives 0x0080FF. Values
        // outside 0..255 are logged but still used, reduced to their low eight bits, so 256 counts
        // as 0.
        p.colour = ((c[2] & 255) << 16) | ((c[1] & 255) << 8) | (c[0] & 255);
        break;
      }
      case OP_VAR_EXISTS:
        push(state, p, find_var(state.vars, string_of(state, object, pop(state, p))) >= 0);
        break;
      default: {
        // A world instruction: decode its stack arguments from the table and dispatch.
        const OpInfo& info = op_info(op);
        // The result starts as the table's neutral value, so an instruction without a handler, or
        // one that sets no result, still gives the script something defined.
        OpCall call{state, p, op, {}, info.neutral};
        // Filled from the last argument to the first, so args[0] is the one pushed first. The
        // count comes from the table, which keeps the stack balanced even when no handler is
        // registered.
        for (int i = info.argc - 1; i >= 0; --i) call.args[i] = pop(state, p);
        int r = kOpContinue;
        if (state.world_ops[op]) {
          r = state.world_ops[op](call);
        } else {
          core::log_printf(1, "Instruction %s is not available in this engine (object %s)\n", info.name,
                           name_of(p));
        }
        if (call.fail) state.pending_failure = -1;
        // Pushed before the return code is looked at, so a process that yields here finds its
        // result on the stack when it resumes.
        if (info.result) push(state, p, call.result);
        // For ops after which the shared flags must be set up afresh, as after the nested init
        // run. Any other code except kOpContinue is handed to the caller of run as it is.
        if (r == kOpRestart) goto restart;
        if (r != kOpContinue) return r;
        // An op may have made the process passive without asking for a yield; it must not execute
        // further instructions in this call.
        if (p.state == PS_PASSIVE) return kRunYield;
        break;
      }
    }
  }
}

}  // namespace vexa::script
