// Connects saved games to the running engine: the save instructions and the slot-name
// editor's tick, and at start-up where saves live and the slot names (written at shutdown).
#include "engine/engine.h"
#include "engine/save.h"

namespace vexa::engine {

namespace {
constexpr int kOpSaveGame = 154;
}

void wire_saves(Engine& e) {
  SaveState& s = e.saves;
  s.world = e.world.get();
  s.animation = e.animation.get();
  s.data = &e.data;
  s.platform = e.platform.get();
  s.input = &e.input;
  s.charset = e.options.charset;
  register_save_ops(s);
  // The frame tick keeps its own pending screen: it follows the world's after a save or a load.
  script::register_world_op(*e.script, kOpSaveGame, [&e](script::OpCall& c) {
    save_game(e.saves, c.args[0]);
    e.tick.screen_pending = e.world->screen_pending;
    return int{script::kRunSaved};
  });
  e.script->hooks.load_game = [&e](std::int32_t slot) {
    const bool pending = e.tick.screen_pending;
    e.tick.screen_pending = false;
    if (load_game(e.saves, slot) == 1) return true;
    e.tick.screen_pending = pending;
    return false;
  };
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
