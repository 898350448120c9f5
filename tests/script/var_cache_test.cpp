// The interpreter's variable cache against plain lookups by name: random valid programs leave
// the same variables and log with the cache on and off, and the cache never outlives what it
// remembers (a cleared or reloaded table, a reloaded object).
#include <random>

#include "fixture.h"

namespace vexa::script::test {
namespace {

// A random straight-line program over a few variables whose names differ in letter case only
// in spelling, with reads of variables that do not exist yet.
std::string random_program(std::mt19937& rng) {
  static const char* const kNames[] = {"score", "SCORE", "Lives", "lives", "door.open", "n", "N", "unset_yet"};
  static const char* const kBinary[] = {"OP_ADD", "OP_SUB", "OP_MUL", "OP_AND", "OP_OR", "OP_XOR", "OP_SHL", "OP_LT"};
  static const char* const kCompound[] = {"OP_ADD_ASSIGN", "OP_SUB_ASSIGN", "OP_MUL_ASSIGN", "OP_XOR_ASSIGN"};
  auto name = [&] { return std::string("\"") + kNames[rng() % 8] + "\""; };
  std::string s;
  for (int i = 0; i < 60; ++i) {
    switch (rng() % 6) {
      case 0: s += "push " + std::to_string(static_cast<int>(rng() % 200) - 100) + "\nset " + name() + "\n"; break;
      case 1: s += "get " + name() + "\nget " + name() + "\n" + kBinary[rng() % 8] + "\nset " + name() + "\n"; break;
      case 2: s += "push " + name() + "\n" + (rng() % 2 ? "OP_PREINC" : "OP_POSTDEC") + "\nOP_POP\n"; break;
      case 3: s += "push " + std::to_string(rng() % 9) + "\npush " + name() + "\n" + kCompound[rng() % 4] + "\nOP_POP\n"; break;
      case 4: s += "push 3\npush " + name() + "\nOP_ASSIGN\nset " + name() + "\n"; break;
      default: s += "push " + name() + "\nOP_VAR_EXISTS\nset " + name() + "\n"; break;
    }
  }
  return s + "end\n";
}

std::map<std::string, std::int32_t> all_vars(const VarTable& vars) {
  std::map<std::string, std::int32_t> out;
  for (int i = 0; i < vars.count; ++i) out[vars.entries[i].name] = vars.entries[i].value;
  return out;
}

TEST_F(ScriptTest, VariableCacheGivesTheSameRunsAsLookupsByName) {
  std::mt19937 rng(2295);
  for (int round = 0; round < 40; ++round) {
    const std::string program = random_program(rng);
    std::map<std::string, std::int32_t> results[2];
    std::string logs[2];
    for (int cached = 0; cached < 2; ++cached) {
      state_->var_cache_off = !cached;
      clear_vars(state_->vars);
      const std::size_t start = log_text().size();
      load("prog", program);
      load("prog", program);  // the same object loaded again runs on what the first run left
      results[cached] = all_vars(state_->vars);
      logs[cached] = log_text().substr(start);
    }
    EXPECT_EQ(results[0], results[1]) << program;
    EXPECT_EQ(logs[0], logs[1]) << program;
  }
}

TEST_F(ScriptTest, VariableCacheForgetsAClearedTableAndAReloadedObject) {
  // The same code block and string numbers, but the variables behind them change.
  load("prog", "push 5\nset \"a\"\npush 6\nset \"b\"\nend\n");
  clear_vars(state_->vars);
  load("prog", "push 7\nset \"b\"\nget \"a\"\nset \"c\"\nend\n");  // b is now entry 0, a unknown
  EXPECT_EQ(var("b"), 7);
  EXPECT_EQ(var("c"), 0);
  EXPECT_EQ(log_count("Global variable a used before definition\n"), 1);
  // A loaded game replaces the entries and their order.
  VarTable& vars = state_->vars;
  std::swap(vars.entries[0], vars.entries[1]);
  rebuild_var_index(vars);
  load("prog", "get \"b\"\nset \"d\"\nend\n");
  EXPECT_EQ(var("d"), 7);
}

}  // namespace
}  // namespace vexa::script::test
