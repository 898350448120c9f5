// Connects saved games to the running engine: the save instructions and the slot-name
// editor's tick, and at start-up where saves live and the slot names (written at shutdown).
#include "engine/engine.h"
#include "engine/save.h"

namespace vexa::engine {

void wire_saves(Engine& e) {
  SaveState& s = e.saves;
  s.world = e.world.get();
  s.animation = e.animation.get();
  s.data = &e.data;
  s.platform = e.platform.get();
  s.input = &e.input;
  s.charset = e.options.charset;
  register_save_ops(s);
  std::function<void()> tool_tick = e.steps.tool_tick;
  e.steps.tool_tick = [&e, tool_tick] {
    if (tool_tick) tool_tick();
    slot_edit_tick(e.saves);
  };
}

void open_saves(Engine& e) {
  e.saves.folder = choose_save_folder(std::string());  // the game folder is the current one
  read_slot_names(e.saves);
}

}  // namespace vexa::engine
