// The interpreter run on assembled snippets: arithmetic, assignment forms, stack faults,
// variables, temporary strings, clone names and variables, parameters and bad bytecode.
#include <climits>

#include "fixture.h"

namespace vexa::script::test {
namespace {

// One row of the operator table: the operator's mnemonic, its two operands and the value it must
// leave on the stack.
struct BinaryCase {
  const char* op;
  // left is pushed first and right second, so right is on top when the operator runs. For OP_SUB
  // and OP_DIV this order decides the result.
  std::int32_t left, right, expected;
};

// Pins the arithmetic where plain C++ would be undefined or surprising. Division truncates toward
// zero (-7 / 2 is -3) and a remainder takes the sign of its left operand. Shift counts wrap at 32,
// so 1 shifted left by 33 gives 2, and right shifts keep the sign. Overflow wraps: 65536 * 65536
// is 2^32, which leaves 0, and INT_MIN / -1 stays INT_MIN.
TEST_F(ScriptTest, BinaryOperatorsFollowIntegerRules) {
  // No two neighbouring rows expect the same result. The variable r carries over from row to row,
  // so a process that ended before its set would show the previous row's value and fail. Keep this
  // when adding rows.
  const BinaryCase cases[] = {
      {"OP_DIV", -7, 2, -3},        {"OP_MOD", -7, 2, -1},         {"OP_MOD", 7, -2, 1},
      {"OP_DIV", 7, -2, -3},        {"OP_SHL", 1, 33, 2},          {"OP_SHR", -8, 33, -4},
      {"OP_SHR", -1, 31, -1},       {"OP_ADD", INT_MAX, 1, INT_MIN}, {"OP_SUB", INT_MIN, 1, INT_MAX},
      {"OP_MUL", 65536, 65536, 0},  {"OP_DIV", INT_MIN, -1, INT_MIN}, {"OP_MOD", INT_MIN, -1, 0},
      {"OP_EQ", 3, 3, 1},           {"OP_NE", 3, 3, 0},            {"OP_GT", -1, -2, 1},
      {"OP_LT", -1, -2, 0},         {"OP_GE", 2, 2, 1},            {"OP_LE", 3, 2, 0},
      {"OP_AND", 12, 10, 8},        {"OP_OR", 12, 10, 14},         {"OP_XOR", 12, 10, 6},
      {"OP_LAND", 5, 0, 0},         {"OP_LAND", 5, -1, 1},         {"OP_LOR", 0, 0, 0},
      {"OP_LOR", 0, 7, 1},
  };
  for (const BinaryCase& c : cases) {
    const std::string source = "push " + std::to_string(c.left) + "\npush " + std::to_string(c.right) + "\n" + c.op +
                               "\nset \"r\"\nend\n";
    // Loading also runs the main code up to its first yield or its end, which is why the variable
    // can be checked right away.
    load("calc", source);
    EXPECT_EQ(var("r"), c.expected) << c.op << " " << c.left << ", " << c.right;
  }
}

// OP_BITNOT flips bits (5 becomes -6), while OP_LNOT is logical and gives only 1 for zero and 0
// for a nonzero value such as 9.
TEST_F(ScriptTest, UnaryOperators) {
  load("calc", "push 5\nOP_BITNOT\nset \"a\"\npush 0\nOP_LNOT\nset \"b\"\npush 9\nOP_LNOT\nset \"c\"\n"
               "push -4\nOP_NEG\nset \"d\"\nend\n");
  EXPECT_EQ(var("a"), ~5);
  EXPECT_EQ(var("b"), 1);
  EXPECT_EQ(var("c"), 0);
  EXPECT_EQ(var("d"), 4);
}

// A zero divisor stops the process at the operator, so the set behind it is not reached. The value
// -999999 is what var() reports for a variable that was not created.
TEST_F(ScriptTest, DivisionByZeroEndsTheProcessWithoutPushing) {
  for (const char* op : {"OP_DIV", "OP_MOD"}) {
    load("calc", std::string("push 1\npush 0\n") + op + "\nset \"after\"\nend\n");
    EXPECT_EQ(var("after"), -999999) << op;
  }
  // The log gathers over both loads, one message for each operator, hence 2.
  EXPECT_EQ(log_count("division by zero\n"), 2);
  // The address is that of the failing operator. The first instruction sits at 0x16 and each small
  // push takes two bytes, so the operator is at 0x16 + 2 + 2 = 0x1a.
  EXPECT_EQ(log_count("Error 4 encountered at addr 001a in object 'calc'"), 2);
  // The compound forms leave the variable unchanged.
  load("calc", "push 10\nset \"v\"\npush 0\npush \"v\"\nOP_DIV_ASSIGN\nend\n");
  EXPECT_EQ(var("v"), 10);
}

// A compound assignment leaves its right operand on the stack, not the new value of the variable:
// adding 3 to a, which holds 7, makes a 10 but leaves 3. The value is pushed before the variable's
// name.
TEST_F(ScriptTest, AssignmentFormsAndWhatTheyLeaveOnTheStack) {
  ScriptObject& o = load("assign",
                         "push 7\npush \"a\"\nOP_ASSIGN\n"      // leaves 7
                         "push 8\npush \"b\"\nOP_STORE\n"       // leaves nothing
                         "push 3\npush \"a\"\nOP_ADD_ASSIGN\n"  // leaves 3, a = 10
                         "push \"n\"\nOP_POSTINC\n"              // undefined: leaves 0, n = 1
                         "push \"n\"\nOP_PREINC\n"               // leaves 2
                         "push \"n\"\nOP_POSTDEC\n"              // leaves 2, n = 1
                         "push 2\npush \"a\"\nOP_SHL_ASSIGN\n"  // leaves 2, a = 40
                         "OP_YIELD\nend\n");
  // The yield before the end keeps the process in its slot. Once it ended, there would be no
  // process to find and no stack to look at.
  Process* p = process_of(o);
  ASSERT_NE(p, nullptr);
  // Seven instructions are tried but six values remain, because OP_STORE consumes its value.
  ASSERT_EQ(p->sp, 6);
  const std::int32_t expected[] = {7, 3, 0, 2, 2, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p->stack[i], expected[i]) << i;
  // a goes from 7 to 10 by the addition, then to 10 << 2 = 40 by the shift.
  EXPECT_EQ(var("a"), 40);
  EXPECT_EQ(var("b"), 8);
  EXPECT_EQ(var("n"), 1);
  // Only the first OP_POSTINC finds n undefined. It creates the variable, so the later steps log
  // nothing.
  EXPECT_EQ(log_count("Global variable n used before definition\n"), 1);
}

// Checks that a process ends at its first stack fault: the rest of its code is not run, its slot
// is given up and the fault is logged once.
TEST_F(ScriptTest, StackOverflowAndUnderflowEndTheProcess) {
  std::string source;
  // With the push added below, this makes 102 pushes in a row. A process that went on after the
  // first overflow would log more than one message.
  for (int i = 0; i < 101; ++i) source += "push 1\n";
  source += "push 1\nset \"after\"\nend\n";
  ScriptObject& o = load("deep", source);
  EXPECT_EQ(log_count("stack overflow\n"), 1);
  EXPECT_EQ(log_count("Error 1 encountered"), 1);
  EXPECT_EQ(var("after"), -999999);
  EXPECT_EQ(process_of(o), nullptr);

  load("shallow", "OP_POP\npush 1\nset \"after\"\nend\n");
  EXPECT_EQ(log_count("stack underflow\n"), 1);
  // The popping instruction is the first of the block, so its address is 0x16, where the code
  // begins.
  EXPECT_EQ(log_count("Error 2 encountered at addr 0016 in object 'shallow'"), 1);
  EXPECT_EQ(var("after"), -999999);
}

// Reading an undefined variable gives 0 and a log line but does not stop the process. Lookups
// ignore case, so Score, SCORE and score are one variable.
TEST_F(ScriptTest, UndefinedVariablesReadAsZeroAndNamesIgnoreCase) {
  load("vars", "get \"missing\"\nset \"copy\"\npush 5\nset \"Score\"\nget \"SCORE\"\nset \"seen\"\n"
               "push \"score\"\nOP_VAR_EXISTS\nset \"e1\"\npush \"nope\"\nOP_VAR_EXISTS\nset \"e2\"\nend\n");
  EXPECT_EQ(var("copy"), 0);
  EXPECT_EQ(var("seen"), 5);
  EXPECT_EQ(var("e1"), 1);
  EXPECT_EQ(var("e2"), 0);
  // Asking whether a variable exists must not create it.
  EXPECT_EQ(find_var(state_->vars, "nope"), -1);
  EXPECT_EQ(log_count("Global variable missing used before definition\n"), 1);
}

// A name that is too long costs only that one assignment, unlike a full table, which ends the
// process.
TEST_F(ScriptTest, OverlongVariableNameIsRefusedWithoutEndingTheProcess) {
  const std::string name(40, 'v');
  load("long", "push 1\nset \"" + name + "\"\npush 2\nset \"after\"\nend\n");
  EXPECT_EQ(log_count("Too long ident: " + name + "\n"), 1);
  // The one entry is "after"; the refused name took no place in the table.
  EXPECT_EQ(state_->vars.count, 1);
  EXPECT_EQ(var("after"), 2);
}

// In a full table, existing variables can still be assigned. Only a new name fails, and it ends
// the process with error 5.
TEST_F(ScriptTest, FullVariableTableRefusesOnlyNewNames) {
  char name[32];
  // Leaves exactly one place free, which the script's "last" takes.
  for (int i = 0; i < kMaxVars - 1; ++i) {
    std::snprintf(name, sizeof(name), "v%d", i);
    ASSERT_GE(add_var(state_->vars, name), 0);
  }
  load("fill", "push 1\nset \"last\"\npush 2\nset \"v17\"\npush 3\nset \"one_more\"\npush 4\nset \"v18\"\nend\n");
  EXPECT_EQ(state_->vars.count, kMaxVars);
  EXPECT_EQ(var("last"), 1);
  EXPECT_EQ(var("v17"), 2);
  EXPECT_EQ(var("one_more"), -999999);
  // It reads 0 rather than -999999 because the loop above already created it.
  EXPECT_EQ(var("v18"), 0);  // the process ended before it
  EXPECT_EQ(log_count("Too many global variables\n"), 1);
  EXPECT_EQ(log_count("Error 5 encountered"), 1);
  EXPECT_EQ(add_var(state_->vars, "last"), -1);  // checked first, even for an existing name
}

// Indexes outside 0 to count - 1 read as 0, and a write through index -1 is ignored. The second
// half fills entries by hand, the way a loaded table arrives, and checks the name lookup built
// from them.
TEST_F(ScriptTest, VariableIndexAccessAndIndexRebuild) {
  VarTable& vars = state_->vars;
  EXPECT_EQ(var_by_index(vars, -1), 0);
  set_var_by_index(vars, -1, 5);
  const int b = add_var(vars, "beta");
  add_var(vars, "alpha");
  set_var_by_index(vars, b, 9);
  EXPECT_EQ(var_by_index(vars, b), 9);
  EXPECT_EQ(var_by_index(vars, vars.count), 0);
  // A loaded table may hold the same name twice; the first entry wins and lookups stay sound.
  std::snprintf(vars.entries[2].name, kNameSize, "%s", "ALPHA");
  vars.entries[2].value = 77;
  std::snprintf(vars.entries[3].name, kNameSize, "%s", "gamma");
  vars.entries[3].value = 3;
  vars.count = 4;
  // Writing entries and count directly bypasses add_var, which otherwise keeps the lookup current,
  // so the index has to be rebuilt before names are searched.
  rebuild_var_index(vars);
  // beta is entry 0 and alpha entry 1. The duplicate ALPHA at entry 2 differs only in case and
  // stays hidden behind it.
  EXPECT_EQ(find_var(vars, "alpha"), 1);
  EXPECT_EQ(find_var(vars, "gamma"), 3);
  EXPECT_EQ(find_var(vars, "zeta"), -1);
  EXPECT_EQ(add_var(vars, "delta"), 4);
  EXPECT_EQ(find_var(vars, "delta"), 4);
}

// Temporary strings live in ten slots, referred to by the numbers -2 down to -11. The eleventh
// copy takes the first slot again, so an old reference then yields the newer text.
TEST_F(ScriptTest, TemporaryStringsWrapAfterTenSlots) {
  std::string source;
  for (int i = 0; i < 11; ++i) source += "push \"s" + std::to_string(i) + "\"\nOP_COPY_STRING\n";
  source += "OP_YIELD\nend\n";
  ScriptObject& o = load("temps", source);
  Process* p = process_of(o);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->sp, 11);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p->stack[i], -2 - i);
  EXPECT_EQ(p->stack[10], -2);
  EXPECT_STREQ(string_of(*state_, &o, -2), "s10");  // the first slot has been reused
  EXPECT_STREQ(string_of(*state_, &o, -11), "s9");
  // -1 and -12 lie just outside the range of temporary references and must give null instead of a
  // neighbouring slot.
  EXPECT_EQ(string_of(*state_, &o, -1), nullptr);
  EXPECT_EQ(string_of(*state_, &o, -12), nullptr);
  EXPECT_EQ(string_of(*state_, &o, 11), nullptr);
}

// A clone's variable puts the clone number behind the variable's name: "open" of door.7 is
// door.open.7, and "open" of plain door is door.open. Names that do not fit are logged without
// ending the process.
TEST_F(ScriptTest, CloneNamesAndCloneVariables) {
  const std::string base30(30, 'b');
  ScriptObject& o = load("door.7",
                         "push \"door\"\npush 12\nOP_CLONE_NAME\n"
                         "push \"" + base30 + "\"\npush 12\nOP_CLONE_NAME\n"
                         "push \"" + std::string(32, 'x') + "\"\npush 1\nOP_CLONE_NAME\n"
                         "OP_OWN_NAME\n"
                         "push 5\npush \"door.open.7\"\nOP_STORE\n"
                         "OP_OWN_NAME\npush \"open\"\nOP_GET_CLONE_VAR\nset \"got\"\n"
                         "push \"door.2\"\npush \"open\"\npush 11\nOP_SET_CLONE_VAR\nOP_POP\n"
                         "push \"door\"\npush \"open\"\npush 12\nOP_SET_CLONE_VAR\nOP_POP\n"
                         "push \"" + base30 + "\"\npush \"open\"\npush 1\nOP_SET_CLONE_VAR\nset \"long\"\n"
                         "OP_YIELD\nend\n");
  Process* p = process_of(o);
  ASSERT_NE(p, nullptr);
  // Four names stay on the stack: three from OP_CLONE_NAME and the last OP_OWN_NAME. The clone
  // variable calls clean up after themselves through a pop or a set.
  ASSERT_EQ(p->sp, 4);
  EXPECT_STREQ(string_of(*state_, &o, p->stack[0]), "door.12");
  // The full name would have 30 + 1 + 2 = 33 characters. It is cut after the dot, at 31, while the
  // log shows it whole.
  EXPECT_EQ(std::string(string_of(*state_, &o, p->stack[1])), base30 + ".");
  // Here the base name alone is too long, so the result is an empty string and not a cut one.
  EXPECT_STREQ(string_of(*state_, &o, p->stack[2]), "");
  EXPECT_STREQ(string_of(*state_, &o, p->stack[3]), "door.7");
  EXPECT_EQ(log_count("CloneName too long: " + base30 + ".12 in door.7\n"), 1);
  EXPECT_EQ(log_count("Too long ident: "), 1);
  EXPECT_EQ(var("got"), 5);
  EXPECT_EQ(var("door.open.2"), 11);
  EXPECT_EQ(var("door.open"), 12);
  // The refused assignment leaves 0, which the script stores in "long".
  EXPECT_EQ(var("long"), 0);
  EXPECT_EQ(log_count("SetCloneVar too long: " + base30 + ".open in door.7\n"), 1);
}

// The suffix is the position of the last dot, or -1 when the dot is missing, comes first or has
// nothing behind it. The number does not depend on a valid suffix: "x7" gives 7 and ".12" gives 12
// with suffix -1, yet "door12" gives 0.
TEST_F(ScriptTest, CloneSuffixAndNumber) {
  const struct {
    const char* name;
    int suffix;
    std::int32_t number;
  } cases[] = {{"door.12", 4, 12}, {"door12", -1, 0}, {".12", -1, 12}, {"door.", -1, 0},
               {"a.b.3", 3, 3},    {"x7", -1, 7},     {"", -1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(clone_suffix(c.name), c.suffix) << c.name;
    EXPECT_EQ(clone_number_of(c.name), c.number) << c.name;
  }
  ScriptObject& o = make_object("lamp.4");
  mark_clone(o);
  EXPECT_EQ(o.flags & kFlagClone, kFlagClone);
  EXPECT_EQ(o.clone_number, 4);
}

// Runs in two parts, split by the first yield, so that the parameters can be checked as set and
// again after the reset. jumpf jumps on zero: the 1 falls through and sets "taken", the 0 skips
// "wrong".
TEST_F(ScriptTest, ControlFlowAndParameters) {
  ScriptObject& o = load("flow",
                         "OP_JUMP next\nnext:\n"
                         "push 1\njumpf skip\npush 11\nset \"taken\"\nskip:\n"
                         "push 0\njumpf over\npush 22\nset \"wrong\"\nover:\n"
                         "push 150\npush -300\nOP_SET_VOLUME\n"
                         "push 255\npush 0\npush 0\nOP_SET_COLOUR\nOP_ACTION_X\nset \"c1\"\n"
                         "push 3\npush 4\nOP_SET_POS\npush 5\npush 6\nOP_SET_SIZE\n"
                         "OP_SET_LOOP\npush 9\nOP_RANDOM\nset \"rnd\"\npush 0\nOP_RANDOM\nset \"rnd0\"\n"
                         "OP_YIELD\n"
                         "push 0\npush 0\npush 256\nOP_SET_COLOUR\nOP_RESET_PARAMS\nOP_YIELD\nend\n");
  Process* p = process_of(o);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(var("taken"), 11);
  EXPECT_EQ(var("wrong"), -999999);
  // Volume and pan are clamped instead of refused: 150 becomes 100 and -300 becomes -100.
  EXPECT_EQ(p->volume, 100);
  EXPECT_EQ(p->pan, -100);
  EXPECT_EQ(p->colour, 0x0000ff);
  EXPECT_EQ(p->x, 3);
  EXPECT_EQ(p->h, 6);
  EXPECT_EQ(p->loop, 1);
  // OP_SET_LOOP sets the loop flag and also this huge cycle count; the reset brings the count back
  // to 1.
  EXPECT_EQ(p->cycles, 1000000000);
  EXPECT_GE(var("rnd"), 0);
  EXPECT_LT(var("rnd"), 9);
  EXPECT_EQ(var("rnd0"), 0);
  // Goes on behind the first yield: a component of 256 is out of bounds and is logged, then the
  // parameters are reset. The second yield keeps the slot in use, so p can still be read.
  run_process(*state_, static_cast<int>(p - state_->processes));
  EXPECT_EQ(log_count("Out of color bounds in flow."), 1);
  EXPECT_EQ(p->colour, 0xffffff);  // reset afterwards
  EXPECT_EQ(p->cycles, 1);
  EXPECT_EQ(p->delay, -1);
  EXPECT_EQ(p->phase_var, -1);
}

// The component pushed last lands in the high byte, the one pushed first in the low byte, as the
// 0x0000ff of the test above shows.
TEST_F(ScriptTest, ColourComponentOrder) {
  ScriptObject& o = load("c", "push 0\npush 0\npush 255\nOP_SET_COLOUR\nOP_YIELD\nend\n");
  EXPECT_EQ(process_of(o)->colour, 0xff0000);
}

// The process keeps the variable's index, not its name. "other" is created first and takes index
// 0, so the expected index is 1 and cannot be mistaken for a zeroed field.
TEST_F(ScriptTest, PhaseVariableIsCreatedAndIndexed) {
  ScriptObject& o = load("ph", "push 4\nset \"other\"\npush \"phase\"\nOP_SET_PHASE_VAR\nOP_YIELD\nend\n");
  EXPECT_EQ(var("phase"), 0);
  EXPECT_EQ(process_of(o)->phase_var, find_var(state_->vars, "phase"));
}

// Records whose code block lies about itself: each ends its process with a script error and
// never reads outside the block.
TEST_F(ScriptTest, BadBytecodeIsAScriptError) {
  const struct {
    const char* what;
    const char* source;
    const char* message;
  } cases[] = {
      {"opcode 64", ".byte 64\nend\n", "Invalid opcode encountered in object bad\n"},
      {"jump outside", "OP_JUMP 1000\n", "Invalid instruction pointer in object bad\n"},
      {"jump backwards", "OP_JUMP -100\n", "Invalid instruction pointer in object bad\n"},
      {"cut operand", ".byte 11, 1, 2\n", "Invalid instruction pointer in object bad\n"},
      {"runs off the end", "push 1\n", "Invalid instruction pointer in object bad\n"},
      {"handler body too long", "OP_ON_USE 500\n", "Invalid instruction pointer in object bad\n"},
  };
  for (const auto& c : cases) {
    // Several rows expect the same message in one growing log, so each row checks for one more
    // than before.
    const int before = log_count(c.message);
    ScriptObject& o = load("bad", c.source);
    EXPECT_EQ(log_count(c.message), before + 1) << c.what;
    EXPECT_EQ(process_of(o), nullptr) << c.what;
    // Drops the code so that the next row can load its own under the same object name.
    free_object_code(o);
  }
}

// Damages one byte of a sound record at a time. The string table's position is a 16-bit value, low
// byte first, in the code header at offsets 11 and 12, counted from the end of that header.
TEST_F(ScriptTest, StringTableOutsideTheBlockIsAScriptError) {
  add_record("strs", "push \"name\"\nOP_COPY_STRING\npush 1\nset \"after\"\nend\n");
  std::vector<std::uint8_t>& r = records_["strs"];
  const std::size_t code = kRecordHeaderSize;
  const std::size_t table = code + kCodeHeaderSize + (r[code + 11] | (r[code + 12] << 8));
  struct Patch {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  };
  // The first patch spoils the low byte of the table's first entry, the second raises the high
  // byte of the table's position to at least 0x7f00, and the third overwrites the last string's
  // terminator.
  const Patch patches[] = {
      {"string offset past the end", table, 0xf0},
      {"table past the end", code + 12, 0x7f},
      {"no NUL inside the block", r.size() - 1, 'x'},
  };
  for (const Patch& patch : patches) {
    std::vector<std::uint8_t> bad = records_["strs"];
    bad[patch.at] = patch.value;
    records_["broken"] = bad;
    ScriptObject& o = make_object("broken");
    const int before = log_count("in object broken\n");
    // The load itself succeeds, since the record's lengths still agree. The damage shows only when
    // the code uses a string.
    ASSERT_EQ(load_object_code(*state_, o, "broken", 1), 1);
    EXPECT_EQ(log_count("in object broken\n"), before + 1) << patch.what;
    // The count taken from the other message serves here too, because each patch adds exactly one
    // line of either kind.
    EXPECT_EQ(log_count("Error 3 encountered"), before + 1) << patch.what;
    EXPECT_EQ(var("after"), -999999) << patch.what;
  }
}

// Two generators with the same seed are kept in step: one is drawn from by the script, the other
// by the test. Equal results show that scripts share the engine's sequence instead of having their
// own.
TEST_F(ScriptTest, RandomDrawsFromTheEnginesGenerator) {
  core::Random engine_random, expected;
  core::random_seed(engine_random, 77);
  core::random_seed(expected, 77);
  state_->random = &engine_random;
  core::random_next(engine_random);  // another user of the generator draws first
  core::random_next(expected);
  load("dice", "push 6\nOP_RANDOM\nset \"a\"\npush 1000\nOP_RANDOM\nset \"b\"\npush 0\nOP_RANDOM\nset \"c\"\nend\n");
  // The test must draw in the script's order, 6 before 1000, because each draw moves the generator
  // on.
  EXPECT_EQ(var("a"), core::random_below(expected, 6));
  EXPECT_EQ(var("b"), core::random_below(expected, 1000));
  EXPECT_EQ(var("c"), 0);  // no range, but the generator moved on
  core::random_next(expected);
  // Equal states prove that the script drew exactly as often as the test, including the one draw
  // for a range of 0.
  EXPECT_EQ(engine_random.state, expected.state);
}

}  // namespace
}  // namespace vexa::script::test
