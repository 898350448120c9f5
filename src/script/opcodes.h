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

// Every instruction by its OP_ name, with its opcode.
enum Opcode : std::uint8_t {
  OP_JUMP4 = 2, OP_JUMP_IF_FALSE = 5, OP_JUMP = 6, OP_POP = 7, OP_DUP = 8, OP_END = 9,
  OP_YIELD = 10, OP_PUSH32 = 11, OP_PUSH16 = 12, OP_PUSH8 = 13, OP_PUSH_STR16 = 14,
  OP_PUSH_STR8 = 15, OP_GET_VAR = 16, OP_GET_VAR16 = 17, OP_GET_VAR8 = 18, OP_EQ = 19, OP_NE = 20,
  OP_GT = 21, OP_LT = 22, OP_GE = 23, OP_LE = 24, OP_ADD = 25, OP_SUB = 26, OP_MUL = 27,
  OP_DIV = 28, OP_MOD = 29, OP_AND = 30, OP_OR = 31, OP_XOR = 32, OP_BITNOT = 33, OP_SHL = 34,
  OP_SHR = 35, OP_LAND = 36, OP_LOR = 37, OP_LNOT = 38, OP_NEG = 39, OP_PREINC = 40,
  OP_PREDEC = 41, OP_POSTINC = 42, OP_POSTDEC = 43, OP_ASSIGN = 44, OP_STORE = 45,
  OP_ADD_ASSIGN = 46, OP_SUB_ASSIGN = 47, OP_MUL_ASSIGN = 48, OP_DIV_ASSIGN = 49,
  OP_MOD_ASSIGN = 50, OP_SHL_ASSIGN = 51, OP_SHR_ASSIGN = 52, OP_AND_ASSIGN = 53,
  OP_OR_ASSIGN = 54, OP_XOR_ASSIGN = 55, OP_ON_INIT = 56, OP_ON_INFO = 57, OP_ON_USE = 58,
  OP_ON_WITH_DEFAULT = 59, OP_ON_WITH = 60, OP_ON_MOVE = 61, OP_ON_TRAP = 62, OP_SET_CURSOR = 63,
  OP_SET_REGION = 65, OP_SET_PICTURE = 66, OP_SET_ANIMATION = 67, OP_SET_OWN_DEPTH = 68,
  OP_MAKE_BACKGROUND = 69, OP_SET_TEXT = 70, OP_SET_SCALE = 71, OP_SET_WALK_REGION = 72,
  OP_ADD_OBJECT = 73, OP_ADD_CLONE = 74, OP_REMOVE_OBJECT = 75, OP_GOTO_SCREEN = 76,
  OP_GOTO_SCREEN_FRESH = 77, OP_SET_OBJECT_TEXT = 79, OP_SET_OBJECT_REGION = 80,
  OP_SET_SCREEN_REGION = 81, OP_LOAD_CHARACTER = 82, OP_UNLOAD_CHARACTER = 83,
  OP_ASSOCIATE_CHARACTER = 84, OP_JOKE = 85, OP_HIDE_CHARACTER = 86, OP_SHOW_CHARACTER = 87,
  OP_DISABLE_CHARACTER = 88, OP_ENABLE_CHARACTER = 89, OP_WALK = 90, OP_LEAVE = 91,
  OP_PLACE_CHARACTER = 92, OP_TURN = 93, OP_POINT = 94, OP_USER_OFF = 95, OP_USER_ON = 96,
  OP_PLAY_PRELOADED = 97, OP_STOP_SOUND = 98, OP_SET_PALETTE = 99, OP_LOAD_PALETTE = 100,
  OP_SCENE_OFF = 101, OP_CLEAR_SCREEN = 102, OP_CLEAR_INVENTORY = 103, OP_SCENE_ON = 104,
  OP_SET_DEFAULT_CURSOR = 105, OP_HOLD = 106, OP_DEFAULT_CURSOR = 107, OP_TAKE = 108,
  OP_DROP = 109, OP_CD_PLAY = 110, OP_CD_STOP = 111, OP_CD_PAUSE = 112, OP_CD_RESUME = 113,
  OP_START_ANIMATION = 114, OP_START_SAMPLE = 115, OP_SET_PRELOAD = 116, OP_TELL = 117,
  OP_TELL_MASK = 118, OP_TELL_SOUND = 119, OP_TELL_NPC = 120, OP_TELL_SOUND_NPC = 121,
  OP_SELECT = 122, OP_SELECT_MASK = 123, OP_SLEEP = 124, OP_RESET_PARAMS = 125, OP_SET_DEPTH = 126,
  OP_SET_CYCLES = 127, OP_SET_RANDOM = 128, OP_SET_PERIODIC = 129, OP_SET_VOLUME = 130,
  OP_SET_POS = 131, OP_SET_PHASE_VAR = 132, OP_SET_LOOP = 133, OP_SET_SPEED = 134,
  OP_ADD_TO_SCREEN = 135, OP_REMOVE_FROM_SCREEN = 136, OP_IN_SCREEN = 137, OP_FREE_SLOTS = 138,
  OP_SET_INTERNAL_STRING = 139, OP_SET_INTERNAL_INT = 140, OP_ACTION_X = 141, OP_ACTION_Y = 142,
  OP_REGION_X = 143, OP_REGION_Y = 144, OP_CHARACTER_PHASE = 145, OP_CHARACTER_X = 146,
  OP_CHARACTER_Y = 147, OP_IS_SCREEN = 148, OP_HOME_X = 149, OP_HOME_Y = 150, OP_OBJECT_X = 151,
  OP_OBJECT_Y = 152, OP_LOAD_GAME = 153, OP_SAVE_GAME = 154, OP_QUIT = 155, OP_NEW_GAME = 156,
  OP_SHOW_SLOT_NAME = 157, OP_EDIT_SLOT_NAME = 158, OP_INVENTORY_OFF = 159, OP_INVENTORY_ON = 160,
  OP_PREVIOUS_SCREEN = 161, OP_MOVE_OBJECT = 162, OP_SET_REGION_OFFSET = 163, OP_RETURN_HELD = 164,
  OP_NPC_NEXT = 165, OP_GET_INTERNAL_INT = 166, OP_SET_DELAY = 167, OP_RANDOM = 168,
  OP_SET_SAMPLE_VOLUME = 169, OP_HIDE_MOUSE = 170, OP_SHOW_MOUSE = 171, OP_COPY_STRING = 172,
  OP_CLONE_NAME = 173, OP_OWN_NAME = 174, OP_GET_CLONE_VAR = 175, OP_SET_CLONE_VAR = 176,
  OP_CLONE_NUMBER = 177, OP_NO_EFFECT = 178, OP_SET_SIZE = 179, OP_GEN_REGION = 180, OP_CROP = 181,
  OP_SLOT_COUNT = 182, OP_SLOT_USED = 183, OP_SLOT_NAME = 184, OP_SHOW_TEXT = 185,
  OP_SLOT_OF = 186, OP_SET_PARALLAX = 187, OP_RESTRICT = 188, OP_SET_DIALOG_VISIBLE = 189,
  OP_PACK_INVENTORY = 190, OP_SET_MUSIC = 191, OP_OBJECT_WIDTH = 192, OP_OBJECT_HEIGHT = 193,
  OP_ROTATE = 194, OP_LOAD_RESOURCE = 195, OP_FREE_RESOURCE = 196, OP_SET_RESOURCE = 197,
  OP_ON_THROW = 198, OP_ON_USEON = 199, OP_PLAY_FILM = 200, OP_STOP_FILM = 201,
  OP_ADD_MOUSE_AREA = 202, OP_MOUSE_AREA_MODE = 203, OP_RAIN_PICTURE = 204, OP_SET_FOG = 205,
  OP_ON_DOUBLEUSE = 206, OP_ON_DOUBLEINFO = 207, OP_ON_DOUBLEMOVE = 208, OP_SET_SOUND_VOLUME = 209,
  OP_WALK_TEST = 210, OP_ADD_TO_GROUP = 211, OP_CLEAR_GROUP = 212, OP_SET_WALK_SOUND = 213,
  OP_SET_OBJECT_WALK_SOUND = 214, OP_SET_RAIN = 215, OP_LEAVE_MODE = 216, OP_STOP_CHARACTER = 217,
  OP_SHOW_PRELOADED = 218, OP_DROP_PRELOADED = 219, OP_SET_SHADOW = 220, OP_SET_TELL_VAR = 221,
  OP_PAUSE_ANIMATION = 222, OP_OBJECT_FADE = 223, OP_CREATE_FONT = 224, OP_WALK_SCRIPTED = 225,
  OP_ON_KEY = 226, OP_SCREEN_FADE = 227, OP_SET_LIGHT = 228, OP_SET_FILTER = 229,
  OP_HIDE_OBJECT = 230, OP_SAMPLE_VOLUME = 231, OP_CURTAIN = 232, OP_CAN_ACT = 233,
  OP_STEP_PRELOADED = 234, OP_HAS_ITEM = 235, OP_SET_BACKGROUND_SIZE = 236, OP_RUN_DIALOG = 237,
  OP_SET_COLOUR = 238, OP_VAR_EXISTS = 239, OP_SHADE_BOX = 240, OP_SET_TALK_VARS = 241,
  OP_HOLD_PICTURE = 242, OP_SET_STEP_VOLUME = 243,
};

}  // namespace vexa::script
