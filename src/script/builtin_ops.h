// Internal: installs the script machine's own implementations of table-driven instructions
// (requests, engine variables, curtain, player lock, inventory slot names).
#pragma once

namespace vexa::script {
struct ScriptState;
void install_builtin_ops(ScriptState& state);
}  // namespace vexa::script
