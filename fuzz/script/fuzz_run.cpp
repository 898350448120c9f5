// Random bytes as an object record whose main code runs to its end or first yield, then a few
// scheduler passes; every world instruction gets a handler that only resolves its strings.
// Scripts may loop for ever by design, so a budget of pumps, world calls and ended processes
// raises the stop flag.
#include <cstdint>
#include <cstring>
#include <vector>

#include "../../tests/support/script_hosts.h"
#include "core/log.h"
#include "run_input.h"
#include "script/script.h"

using namespace vexa::script;

namespace {
constexpr long kBudget = 100;
struct Harness {  // reused across inputs: building a state is costly
  std::unique_ptr<ScriptState> state;
  vexa::test_support::TestEngineHost host;
  long spent = 0;
};
Harness harness;

void spend(ScriptState& s) {
  if (++harness.spent > kBudget) s.stop = true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!harness.state) {
    vexa::core::throw_on_fatal();
    harness.state = make_script_state();
    ScriptState& s = *harness.state;
    for (int op = 0; op < kOpcodeCount; ++op) {
      if (!op_info(op).name) continue;
      WorldOp inner = s.world_ops[op];
      register_world_op(s, op, [inner](OpCall& c) {
        spend(c.state);
        if (inner) return inner(c);
        for (int k = 0; k < op_info(c.opcode).argc; ++k) (void)c.str(k);
        return kOpContinue;
      });
    }
    s.engine_host = &harness.host;
    harness.host.on_pump_one_message = [&s] { spend(s); };
    // Init handlers that declare inits again nest and restart without ever pumping; every
    // ended process counts against the budget too.
    harness.host.on_release_process = [&s](Process&) { spend(s); };
    harness.host.on_key_code = [](const char* name, std::int32_t& code) {
      code = static_cast<std::int32_t>(std::strlen(name));
      return code % 2 == 0;
    };
  }
  harness.spent = 0;
  vexa::fuzz::run_input(*harness.state, data, size);
  free_all_processes(*harness.state);
  return 0;
}
