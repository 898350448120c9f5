// The interpreter's register-kept run of stack and variable instructions against the full loop
// alone: random programs with loops, faults and other instructions between give the same
// variables, log, processes, message pumps and error addresses either way.
#include <random>

#include "fixture.h"

namespace vexa::script::test {
namespace {

// One straight-line piece: mostly sound, sometimes a fault (underflow, division by zero, a jump
// out of the block, an unknown variable), sometimes an instruction the full loop runs itself.
std::string random_piece(std::mt19937& rng) {
  static const char* const kNames[] = {"a", "b", "Total", "total", "x.y"};
  static const char* const kBinary[] = {"OP_EQ", "OP_NE", "OP_GT", "OP_LT", "OP_GE", "OP_LE", "OP_ADD",
                                        "OP_SUB", "OP_MUL", "OP_DIV", "OP_MOD", "OP_AND", "OP_OR", "OP_XOR",
                                        "OP_SHL", "OP_SHR", "OP_LAND", "OP_LOR"};
  static const char* const kUnary[] = {"OP_BITNOT", "OP_LNOT", "OP_NEG"};
  static const char* const kStep[] = {"OP_PREINC", "OP_PREDEC", "OP_POSTINC", "OP_POSTDEC"};
  static const char* const kCompound[] = {"OP_ADD_ASSIGN", "OP_SUB_ASSIGN", "OP_MUL_ASSIGN", "OP_DIV_ASSIGN",
                                          "OP_MOD_ASSIGN", "OP_SHL_ASSIGN", "OP_SHR_ASSIGN", "OP_AND_ASSIGN",
                                          "OP_OR_ASSIGN", "OP_XOR_ASSIGN"};
  static const char* const kOther[] = {"OP_ACTION_X", "OP_CLONE_NUMBER", "OP_OWN_NAME", "OP_NO_EFFECT"};
  auto name = [&] { return std::string("\"") + kNames[rng() % 5] + "\""; };
  auto number = [&] {
    switch (rng() % 4) {
      case 0: return std::to_string(static_cast<int>(rng() % 5));
      case 1: return std::to_string(static_cast<int>(rng() % 300) - 150);
      case 2: return std::to_string(static_cast<int>(rng() % 60000) - 30000);
      default: return std::to_string(static_cast<std::int32_t>(rng()));
    }
  };
  const int pick = rng() % 100;
  if (pick < 20) return "push " + number() + "\nset " + name() + "\n";
  if (pick < 40) return "get " + name() + "\npush " + number() + "\n" + kBinary[rng() % 18] + "\nset " + name() + "\n";
  if (pick < 48) return "get " + name() + "\n" + kUnary[rng() % 3] + "\nset " + name() + "\n";
  if (pick < 56) return "push " + name() + "\n" + kStep[rng() % 4] + "\nOP_POP\n";
  if (pick < 64) return "push " + number() + "\npush " + name() + "\n" + kCompound[rng() % 10] + "\nOP_POP\n";
  if (pick < 70) return "push 4\npush " + name() + "\nOP_ASSIGN\nOP_DUP\nOP_ADD\nset " + name() + "\n";
  if (pick < 74) return "push " + name() + "\nOP_GET_VAR\nOP_POP\n";
  if (pick < 78) return "get \"never_set\"\nOP_POP\n";
  if (pick < 82) return std::string(kOther[rng() % 4]) + "\nOP_POP\n";
  if (pick < 86) return "push " + number() + "\n";  // left on the stack: inside a loop it overflows
  if (pick < 87) return "push 1\nOP_DUP\n";         // in a loop the copy overflows
  if (pick < 89) return "OP_POP\n";                  // may underflow
  if (pick < 91) return "OP_JUMP " + std::to_string(static_cast<int>(rng() % 4000) - 2000) + "\n";
  if (pick < 93) return "OP_JUMP4 0\n";
  if (pick < 95) return "push 0\njumpf skip" + std::to_string(rng()) + "x\n";  // unknown label: replaced below
  return "push 1\nOP_YIELD\nOP_POP\n";
}

// A program of loops around random pieces; the counters run long enough to cross message pumps.
std::string random_program(std::mt19937& rng, int& label) {
  std::string s;
  const int loops = 1 + rng() % 3;
  for (int l = 0; l < loops; ++l) {
    const std::string top = "top" + std::to_string(label), out = "out" + std::to_string(label);
    ++label;
    s += "push " + std::to_string(rng() % 160) + "\nset \"k" + std::to_string(l) + "\"\n" + top + ":\n";
    const int pieces = 1 + rng() % 5;
    for (int i = 0; i < pieces; ++i) {
      std::string piece = random_piece(rng);
      const std::size_t j = piece.find("jumpf skip");
      if (j != std::string::npos) {
        const std::string skip = "skip" + std::to_string(label++);
        piece = piece.substr(0, j) + "jumpf " + skip + "\npush 9\nset \"skipped\"\n" + skip + ":\n";
      }
      s += piece;
    }
    const std::string k = "\"k" + std::to_string(l) + "\"";
    s += "get " + k + "\npush 1\nOP_SUB\nset " + k + "\nget " + k + "\npush 0\nOP_GT\njumpf " + out + "\njump " + top +
         "\n" + out + ":\n";
  }
  return s + "end\n";
}

struct Outcome {
  std::map<std::string, std::int32_t> vars;
  std::string log;
  std::vector<std::int32_t> pumps;      // ip and sp of the running process at each message pump
  std::vector<std::int32_t> processes;  // state, ip, sp, sleep and the stack of every slot
  std::int32_t last_ip = 0;
  bool operator==(const Outcome&) const = default;
};

class FastRunTest : public ScriptTest {
 protected:
  // Runs the program on a fresh state whose variable table already holds `filled` entries.
  Outcome run_program(const std::string& program, bool reference, int stop_at_pump, int filled = 0) {
    SetUp();  // a fresh state: the same temporary slots, variables and processes for both runs
    state_->reference_interpreter = reference;
    for (int i = 0; i < filled; ++i) {
      char name[kNameSize];
      std::snprintf(name, sizeof(name), "filler%05d", i);
      add_var(state_->vars, name);
    }
    Outcome out;
    engine_host_.on_pump_one_message = [&] {
      const Process& p = state_->processes[state_->current];
      out.pumps.push_back(p.ip);
      out.pumps.push_back(p.sp);
      if (static_cast<int>(out.pumps.size()) / 2 == stop_at_pump) state_->stop = true;
    };
    const std::size_t start = log_text().size();
    ScriptObject& o = load("prog", program);
    for (int pass = 0; pass < 3; ++pass) {  // the yields and a stop go on in later passes
      state_->stop = false;
      schedule(*state_);
    }
    for (int i = 0; i < state_->vars.count; ++i) out.vars[state_->vars.entries[i].name] = state_->vars.entries[i].value;
    out.log = log_text().substr(start);
    for (const Process& p : state_->processes) {
      out.processes.insert(out.processes.end(), {p.state, p.ip, p.sp, p.sleep});
      if (p.state != PS_FREE) out.processes.insert(out.processes.end(), p.stack, p.stack + kStackSize);
    }
    out.last_ip = state_->last_ip;
    engine_host_.on_pump_one_message = nullptr;
    free_object_code(o);
    return out;
  }
};

TEST_F(FastRunTest, RandomProgramsRunAlikeInBothLoops) {
  std::mt19937 rng(2295);
  int label = 0;
  for (int round = 0; round < 150; ++round) {
    const std::string program = random_program(rng, label);
    const int stop_at_pump = rng() % 4 == 0 ? 1 + static_cast<int>(rng() % 3) : 0;
    const Outcome reference = run_program(program, true, stop_at_pump);
    const Outcome fast = run_program(program, false, stop_at_pump);
    EXPECT_EQ(reference.vars, fast.vars) << program;
    EXPECT_EQ(reference.log, fast.log) << program;
    EXPECT_EQ(reference.pumps, fast.pumps) << program;
    EXPECT_EQ(reference.processes, fast.processes) << program;
    EXPECT_EQ(reference.last_ip, fast.last_ip) << program;
  }
}

// Faults met inside the register-kept run report the same message and address as before.
TEST_F(FastRunTest, FaultsInsideARunKeepTheirMessageAndAddress) {
  const struct {
    const char* what;
    const char* source;
    const char* message;
    int filled;
  } cases[] = {
      {"division", "push 1\npush 2\npush 0\nOP_DIV\nend\n", "Error 4 encountered at addr 001c in object 'prog'\n", 0},
      {"underflow", "push 1\nOP_POP\nOP_POP\nend\n", "Error 2 encountered at addr 0019 in object 'prog'\n", 0},
      {"compound division", "push 0\npush \"v\"\nOP_DIV_ASSIGN\nend\n",
       "Error 4 encountered at addr 001a in object 'prog'\n", 0},
      {"compound modulo", "push 0\npush \"v\"\nOP_MOD_ASSIGN\nend\n",
       "Error 4 encountered at addr 001a in object 'prog'\n", 0},
      {"overflow", "top:\npush 1\njump top\n", "Error 1 encountered at addr 0016 in object 'prog'\n", 0},
      {"copy overflows", "push 1\ntop:\nOP_DUP\njump top\n", "Error 1 encountered at addr 0018 in object 'prog'\n", 0},
      {"table full", "push 1\nset \"one\"\npush 2\nset \"two\"\npush 3\nset \"three\"\nend\n",
       "Too many global variables\nError 5 encountered at addr 001f in object 'prog'\n", kMaxVars - 1},
      // Immediates cut by the end of the block are never read.
      {"cut push32", ".byte 11, 1, 2\n", "Invalid instruction pointer in object prog\n", 0},
      {"cut push16", ".byte 12, 1\n", "Invalid instruction pointer in object prog\n", 0},
      {"cut push8", ".byte 13\n", "Invalid instruction pointer in object prog\n", 0},
      {"cut get8", ".byte 18\n", "Invalid instruction pointer in object prog\n", 0},
      {"cut get16", ".byte 17, 0\n", "Invalid instruction pointer in object prog\n", 0},
      {"cut jump", ".byte 6, 0\n", "Invalid instruction pointer in object prog\n", 0},
      {"cut jump4", ".byte 2, 0, 0, 0\n", "Invalid instruction pointer in object prog\n", 0},
      {"cut jumpf", "push 0\n.byte 5, 0\n", "Invalid instruction pointer in object prog\n", 0},
  };
  for (const auto& c : cases) {
    for (bool reference : {true, false}) {
      const Outcome out = run_program(c.source, reference, 0, c.filled);
      EXPECT_NE(out.log.find(c.message), std::string::npos) << c.what << (reference ? " (reference)" : "") << out.log;
    }
  }
}

}  // namespace
}  // namespace vexa::script::test
