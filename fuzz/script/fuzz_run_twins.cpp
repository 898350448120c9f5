// Random code blocks run twice, once with the interpreter's register-kept run of stack and
// variable instructions and once through its full loop alone; both must leave the same
// variables, processes, temporary strings and last address. Traps on the first difference.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "../../tests/support/script_hosts.h"
#include "core/log.h"
#include "run_input.h"
#include "script/script.h"

using namespace vexa::script;

namespace {
constexpr long kBudget = 100;  // pumps and ended processes before the stop flag is raised

struct Twin {  // reused across inputs: building a state is costly
  std::unique_ptr<ScriptState> state;
  vexa::test_support::TestEngineHost host;
  long spent = 0;
};
Twin twins[2];

void spend(Twin& t) {
  if (++t.spent > kBudget) t.state->stop = true;
}

void run_twin(Twin& t, bool reference, const std::uint8_t* data, std::size_t size) {
  if (!t.state) {
    t.state = make_script_state();
    t.state->engine_host = &t.host;
    t.host.on_pump_one_message = [&t] { spend(t); };
    t.host.on_release_process = [&t](Process&) { spend(t); };
  }
  t.spent = 0;
  t.state->reference_interpreter = reference;
  vexa::fuzz::run_input(*t.state, data, size);
}

bool same(const ScriptState& a, const ScriptState& b) {
  if (a.vars.count != b.vars.count || a.last_ip != b.last_ip || a.temp_cursor != b.temp_cursor) return false;
  for (int i = 0; i < a.vars.count; ++i)
    if (std::strcmp(a.vars.entries[i].name, b.vars.entries[i].name) != 0 ||
        a.vars.entries[i].value != b.vars.entries[i].value)
      return false;
  if (std::memcmp(a.temp_strings, b.temp_strings, sizeof(a.temp_strings)) != 0) return false;
  for (int i = 0; i < kMaxProcesses; ++i) {
    const Process& p = a.processes[i];
    const Process& q = b.processes[i];
    if (p.state != q.state || p.ip != q.ip || p.sp != q.sp || p.sleep != q.sleep) return false;
    if (p.state != PS_FREE && std::memcmp(p.stack, q.stack, sizeof(p.stack)) != 0) return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!twins[0].state) vexa::core::throw_on_fatal();
  run_twin(twins[0], false, data, size);
  run_twin(twins[1], true, data, size);
  if (!same(*twins[0].state, *twins[1].state)) __builtin_trap();
  free_all_processes(*twins[0].state);
  free_all_processes(*twins[1].state);
  return 0;
}
