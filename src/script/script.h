// Public interface of the script machine: processes, the interpreter, the process table and
// scheduler, the curtain, the player lock counters, world-op registration and the hooks
// through which the engine's other subsystems take part.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/random.h"
#include "script/engine_vars.h"
#include "script/host.h"
#include "script/object.h"
#include "script/opcodes.h"
#include "script/variables.h"

namespace vexa::script {

constexpr int kStackSize = 100;
constexpr int kMaxProcesses = 100;
constexpr int kTempSlots = 10;
constexpr std::int32_t kFirstTempString = -2;   // slots are numbered -2 .. -11
constexpr std::int32_t kNoString = -1;
constexpr int kPumpInterval = 100;              // instructions between two message pumps

enum ProcessState : std::int32_t { PS_ACTIVE = 0, PS_PASSIVE = 1, PS_DONE = 2, PS_ERROR = 3, PS_FREE = 4 };
const char* process_state_name(std::int32_t state);  // "unknown" for other values

// Results of run(); 6..17 are requests that run_process carries out.
enum RunResult : int {
  kRunEnded = 2, kRunYield = 5, kRunGotoScreen = 6, kRunGotoScreenFresh = 7, kRunAddObject = 8,
  kRunAddClone = 9, kRunTake = 10, kRunMouseArea = 11, kRunDialog = 12, kRunNewGame = 13,
  kRunLoadGame = 14, kRunInventoryOff = 15, kRunTextShown = 16, kRunSaved = 17,
};

// Script error codes (the interpreter's `error`).
enum ScriptError : std::int32_t {
  kErrNone = 0, kErrOverflow = 1, kErrUnderflow = 2, kErrBadCode = 3, kErrDivision = 4, kErrVarsFull = 5,
};

// Identifies the screen a process belongs to; the screen layer chooses the values.
using ScreenId = std::intptr_t;

// One script thread. The parameter block (depth .. cell) survives start_process.
struct Process {
  std::int32_t sp;
  std::int32_t ip;
  std::int32_t entry;
  std::int32_t stack[kStackSize];
  std::int32_t state;
  ScriptObject* object;
  std::int32_t sleep;
  ScreenId screen;
  void* animations;   // owned by the animation layer; released through hooks.release_process
  std::int32_t resumed;
  void* samples;      // owned by the screen-sound layer
  std::int32_t depth, cycles, random, periodic, volume, pan, x, y, w, h, phase_var, loop;
  std::int32_t sample_volume, speed, preload, music, delay, colour, resource, cell, reserved2;
  std::int32_t action_x, action_y;
  std::int32_t user_action;
};

// A request left by run() for the process table.
struct Request {
  char name[kNameSize];
  char second[kNameSize];
  std::int32_t number;
  std::int32_t mode;
};

struct ScriptState;

// Everything a world operation needs: the decoded stack arguments (in push order), the value
// it pushes (pre-set to the table's neutral value), and ways to resolve names.
struct OpCall {
  ScriptState& state;
  Process& process;
  int opcode;
  std::int32_t args[kMaxOpArgs];
  std::int32_t result;
  bool fail = false;  // set for an operation whose failure ends the process at the next fetch

  const char* str(int i) const;      // argument i as a string, nullptr when missing
  const char* own(int i) const;      // as str, but missing/empty gives the object's own name
  int var_index(int i) const;        // argument i as a variable index (find_var), -1 when absent
  const char* object_name() const;
};

// What a world operation returns: continue, restart run() for the same process (after work
// that ran other processes), or one of the RunResult codes.
constexpr int kOpContinue = 0;
constexpr int kOpRestart = 1;
using WorldOp = std::function<int(OpCall&)>;

// Hooks filled by the engine as its subsystems come up; every one may stay empty (then a
// neutral behaviour is used). Whole-run lifetime.
struct ScriptHooks {
  // Objects database: the stored record of that name, false when absent.
  std::function<bool(const char* name, std::vector<std::uint8_t>& record)> fetch_object_record;
};

struct Curtain {
  std::int32_t counter = -1;  // -1 idle; 100 down to 0 in steps of 5
  std::int32_t bits = -1;     // 1/2/4 screen/sound/music out, 8/16/32 in; -1 before the first
  std::int32_t owner = -100;  // kCurtainNone, a waiting process slot, -1 the engine, -2 a leaving character
  std::int32_t leave_wait = 0;
};
constexpr std::int32_t kCurtainStep = 5;
constexpr std::int32_t kCurtainNone = -100;   // nobody owns the curtain: it does not advance
constexpr std::int32_t kCurtainEngine = -1;   // started by the engine, nobody waits
constexpr std::int32_t kCurtainLeaveOwner = -2;
constexpr std::int32_t kLeaveWaitLimit = 250;

// Which variable a string operand of an object's code named, so that the interpreter does not
// search the table by name on every access. The lookup by name stays the rule: an entry is used
// only while the table's layout is unchanged and its variable still bears the operand's name.
constexpr int kVarCacheSize = 1024;
struct VarCacheEntry {
  const std::uint8_t* code = nullptr;  // the object's code block and the load that filled it
  std::uint32_t code_serial = 0;
  std::int32_t string_number = -1;
  std::int32_t index = -1;             // in VarTable::entries
  std::uint32_t generation = 0;        // VarTable::generation when it was found
};

struct ScriptState {
  // Whole run: never wiped
  ScriptHooks hooks;
  WorldHost* world_host = nullptr;    // the world's side; none: neutral
  EngineHost* engine_host = nullptr;  // the engine's side; none: neutral
  WorldOp world_ops[kOpcodeCount];
  EngineVars engine;
  Curtain curtain;
  std::int32_t user_enabled = 1;
  std::int32_t sysuser_enabled = 1;
  bool stop = false;                  // the developer's stop flag
  bool stop_seen = false;             // value at the last scheduler pass
  char temp_strings[kTempSlots][kNameSize] = {};
  std::int32_t temp_cursor = kFirstTempString;
  core::Random* random = nullptr;  // the engine's generator, for OP_RANDOM; none gives 0

  // One game: emptied by a new game, replaced by a load
  VarTable vars;
  VarCacheEntry var_cache[kVarCacheSize];  // answers of find_var for string operands
  bool var_cache_off = false;              // every access searches by name (tests compare both)
  bool reference_interpreter = false;      // every instruction through the full loop (tests compare both)
  std::uint32_t code_serials = 0;          // the last ScriptObject::code_serial handed out

  // One screen: processes are freed when the screen is left
  Process processes[kMaxProcesses];
  ScreenId current_screen = 0;
  std::int32_t current = -1;          // slot being run
  Request request = {};

  // Valid while a process runs
  std::int32_t error = 0;
  std::int32_t pending_failure = 0;
  std::int32_t last_ip = 0;           // offset of the last instruction fetched
};

// A fresh state: all processes free, engine variables at their initial values.
std::unique_ptr<ScriptState> make_script_state();

// Installs the implementation of a world instruction; false for opcodes that are not world
// instructions (the core ones are built in).
bool register_world_op(ScriptState& state, int opcode, WorldOp op);
// True for an instruction the interpreter runs itself (no world instruction replaces it).
bool core_instruction(int opcode);
// True when the instruction runs in this state: built in or registered; false for opcodes that
// are not instructions and for world instructions nobody registered.
bool instruction_available(const ScriptState& state, int opcode);

// Objects and strings.
int load_object_code(ScriptState& state, ScriptObject& object, const char* record_name, int run_init);
bool read_object_record(ScriptState& state, const char* record_name, ScriptObject& object);
bool record_is_screen(ScriptState& state, const char* name);
bool record_is_object(ScriptState& state, const char* name);
// String operand: -2..-11 the temporary slots, 0..count-1 the object's table, else nullptr. A
// table entry that lies outside the code block is a script error (3) of the running process.
const char* string_of(ScriptState& state, const ScriptObject* object, std::int32_t index);
std::int32_t take_temp_slot(ScriptState& state);          // returns the slot number and advances
char* temp_string(ScriptState& state, std::int32_t slot);  // -2..-11, nullptr otherwise
bool is_handler_entry(const Process& process);

// Variables addressed by string number of the running object.
std::int32_t read_var(ScriptState& state, const ScriptObject* object, std::int32_t string_number);
void write_var(ScriptState& state, const ScriptObject* object, std::int32_t string_number, std::int32_t value);

// Stack of a process (errors go to state.error).
std::int32_t push(ScriptState& state, Process& process, std::int32_t value);
std::int32_t pop(ScriptState& state, Process& process);
std::int32_t peek(ScriptState& state, Process& process);

// Runs the process until it yields, ends, fails or asks for a request.
int run(ScriptState& state, Process& process);
// The same, counting the instructions for the message pump on from `executed`: a process resumed
// after a request it handed out goes on counting, so a loop of requests still pumps.
int run(ScriptState& state, Process& process, int& executed);

// Process table.
int start_process(ScriptState& state, ScriptObject& object, std::int32_t entry, bool user_action);
void run_process(ScriptState& state, int slot);
Process* find_running(ScriptState& state, const ScriptObject* object, std::int32_t entry);
Process* find_waiting(ScriptState& state, const ScriptObject* object, std::int32_t entry);
void free_process(ScriptState& state, Process& process);
void end_object_processes(ScriptState& state, const ScriptObject* object);
void free_screen_processes(ScriptState& state);
void free_all_processes(ScriptState& state);
void resume_finished(ScriptState& state);
void wake(Process& process);
void set_action_position(ScriptState& state, int slot, std::int32_t x, std::int32_t y);
void schedule(ScriptState& state);
int start_action(ScriptState& state, ScriptObject& object, std::int32_t entry, char kind);
int start_double_action(ScriptState& state, ScriptObject& object, std::int32_t entry, char kind);
void reset_params(Process& process);

// Curtain and player lock.
void start_curtain(ScriptState& state, std::int32_t owner, std::int32_t screen, std::int32_t sound,
                   std::int32_t music, bool remember);
void open_curtain(ScriptState& state);
bool curtain_running(const ScriptState& state);
void curtain_step(ScriptState& state);
void hand_to_curtain(ScriptState& state, int slot);
void sysuser_off(ScriptState& state);
void sysuser_on(ScriptState& state);
void user_off(ScriptState& state);
void user_on(ScriptState& state);
bool player_enabled(const ScriptState& state);

}  // namespace vexa::script
