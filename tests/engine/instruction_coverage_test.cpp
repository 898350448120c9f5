// The player's full registration of world instructions: every instruction of the opcode table
// runs in the player, except the ones on the list below that the coming features still owe.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../support/log_capture.h"
#include "engine/engine.h"
#include "platform/headless/headless_platform.h"
#include "script/opcodes.h"

namespace vexa::engine {
namespace {

// Instructions the player does not have yet: each feature that builds one takes it off here.
const std::set<std::string> kMissing = {
    "OP_CLEAR_INVENTORY", "OP_DROP",
    "OP_FREE_SLOTS", "OP_HAS_ITEM",
    "OP_INVENTORY_ON", "OP_PACK_INVENTORY",
    "OP_SLOT_COUNT", "OP_SLOT_OF", "OP_SLOT_USED",
};

TEST(InstructionCoverage, EveryInstructionRunsInThePlayerButTheListedOnes) {
  test_support::LogCapture log(1);
  Engine engine;
  engine.platform = platform::make_headless_platform();
  wire_subsystems(engine);
  create_world(engine);

  std::set<std::string> missing;
  for (int op = 0; op < script::kOpcodeCount; ++op) {
    const script::OpInfo& info = script::op_info(op);
    if (!info.name) continue;
    if (!script::instruction_available(*engine.script, op)) missing.insert(info.name);
  }
  for (const std::string& name : missing)
    EXPECT_TRUE(kMissing.count(name)) << name << " is not available in the player and not on the list";
  for (const std::string& name : kMissing)
    EXPECT_TRUE(missing.count(name)) << name << " is on the list but the player has it: take it off the list";
}

}  // namespace
}  // namespace vexa::engine
