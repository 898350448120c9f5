// The one opcode table: number, OP_ name, immediate operand layout and stack effect of every
// instruction 2..243. The interpreter, the world-op dispatcher, the assembler and the
// disassembler all read it.
#pragma once

#include <cstdint>

namespace vexa::script {

enum class Operand : std::uint8_t {
  kNone,
  kI8,      // sign-extended byte
  kI16,     // sign-extended 16-bit
  kI32,
  kU8,      // string number of a variable, zero-extended
  kU16,
  kRel16,   // jump offset from the byte after the operand
  kJump4,   // u16 (ignored) then rel16: the entry jump
  kBlock,   // handler declaration: rel16 length of the body that follows
};

// Kind of a stack argument, in push order.
enum class Arg : std::uint8_t {
  kInt,
  kStr,   // string number
  kOpt,   // string number, -1 = not given
  kVar,   // string number naming a global variable
  kOwn,   // string number; missing or empty = the running object's own name
};

constexpr int kMaxOpArgs = 4;
constexpr int kOpcodeCount = 256;

struct OpInfo {
  const char* name;          // nullptr: not an instruction
  Operand operand;
  std::uint8_t argc;
  Arg args[kMaxOpArgs];
  bool result;               // pushes one value
  std::int32_t neutral;      // pushed when the operation is not available
};

// The table by opcode, 256 entries (nullptr names where there is no instruction).
extern const OpInfo (&kOpTable)[kOpcodeCount];
inline const OpInfo& op_info(int opcode) { return kOpTable[opcode & 0xff]; }
// The operand layout of each opcode as a byte (an Operand), or kNotAnInstruction: what the
// interpreter's fetch needs, in a table small enough to stay in the first-level cache.
constexpr std::uint8_t kNotAnInstruction = 0xff;
extern const std::uint8_t (&kOperandOfOpcode)[kOpcodeCount];
constexpr int operand_size(Operand operand) {
  switch (operand) {
    case Operand::kNone: return 0;
    case Operand::kI8: case Operand::kU8: return 1;
    case Operand::kI16: case Operand::kU16: case Operand::kRel16: case Operand::kBlock: return 2;
    case Operand::kI32: case Operand::kJump4: return 4;
  }
  return 0;
}
int opcode_by_name(const char* name);  // case-insensitive, -1 when unknown

// Opcodes the script machine itself refers to by name.
enum Opcode : std::uint8_t {
  OP_JUMP4 = 2, OP_JUMP_IF_FALSE = 5, OP_JUMP = 6, OP_POP = 7, OP_DUP = 8, OP_END = 9, OP_YIELD = 10,
  OP_PUSH32 = 11, OP_PUSH16 = 12, OP_PUSH8 = 13, OP_PUSH_STR16 = 14, OP_PUSH_STR8 = 15,
  OP_GET_VAR = 16, OP_GET_VAR16 = 17, OP_GET_VAR8 = 18,
  OP_EQ = 19, OP_NE, OP_GT, OP_LT, OP_GE, OP_LE, OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD,
  OP_AND, OP_OR, OP_XOR, OP_BITNOT, OP_SHL, OP_SHR, OP_LAND, OP_LOR, OP_LNOT, OP_NEG,
  OP_PREINC = 40, OP_PREDEC, OP_POSTINC, OP_POSTDEC, OP_ASSIGN, OP_STORE,
  OP_ADD_ASSIGN = 46, OP_SUB_ASSIGN, OP_MUL_ASSIGN, OP_DIV_ASSIGN, OP_MOD_ASSIGN, OP_SHL_ASSIGN,
  OP_SHR_ASSIGN, OP_AND_ASSIGN, OP_OR_ASSIGN, OP_XOR_ASSIGN,
  OP_ON_INIT = 56, OP_ON_INFO, OP_ON_USE, OP_ON_WITH_DEFAULT, OP_ON_WITH, OP_ON_MOVE, OP_ON_TRAP,
  OP_ADD_OBJECT = 73, OP_ADD_CLONE = 74, OP_GOTO_SCREEN = 76, OP_GOTO_SCREEN_FRESH = 77,
  OP_USER_OFF = 95, OP_USER_ON = 96, OP_TAKE = 108, OP_SET_PRELOAD = 116,
  OP_SLEEP = 124, OP_RESET_PARAMS, OP_SET_DEPTH, OP_SET_CYCLES, OP_SET_RANDOM, OP_SET_PERIODIC,
  OP_SET_VOLUME, OP_SET_POS, OP_SET_PHASE_VAR, OP_SET_LOOP, OP_SET_SPEED,
  OP_SET_INTERNAL_STRING = 139, OP_SET_INTERNAL_INT = 140, OP_ACTION_X = 141, OP_ACTION_Y = 142,
  OP_LOAD_GAME = 153, OP_NEW_GAME = 156, OP_INVENTORY_OFF = 159,
  OP_GET_INTERNAL_INT = 166, OP_SET_DELAY = 167, OP_RANDOM = 168, OP_SET_SAMPLE_VOLUME = 169,
  OP_COPY_STRING = 172, OP_CLONE_NAME, OP_OWN_NAME, OP_GET_CLONE_VAR, OP_SET_CLONE_VAR, OP_CLONE_NUMBER,
  OP_NO_EFFECT = 178, OP_SET_SIZE = 179, OP_SLOT_NAME = 184, OP_SET_MUSIC = 191, OP_SET_RESOURCE = 197,
  OP_ON_THROW = 198, OP_ON_USEON = 199, OP_MOUSE_AREA_MODE = 203,
  OP_ON_DOUBLEUSE = 206, OP_ON_DOUBLEINFO = 207, OP_ON_DOUBLEMOVE = 208, OP_ON_KEY = 226,
  OP_CURTAIN = 232, OP_SET_COLOUR = 238, OP_VAR_EXISTS = 239,
};

}  // namespace vexa::script
