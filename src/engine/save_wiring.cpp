// Connects saved games to the running engine: the save instructions (the slot-name editor's tick
// is a tick step), and at start-up where saves live and the slot names (written at shutdown).
#include "engine/engine.h"
#include "engine/save.h"

namespace vexa::engine {

void wire_saves(Engine& e) {
  SaveState& s = e.saves;
  s.world = e.world.get();
  s.animation = e.animation.get();
  s.data = &e.data;
  s.platform = e.platform.get();
  s.compositor = &e.compositor;
  s.graphics = &e.graphics;
  s.input = &e.input;
  s.charset = e.options.charset;
  register_save_ops(s);
}

void open_saves(Engine& e) {
  e.saves.folder = choose_save_folder(std::string());  // the game folder is the current one
  read_slot_names(e.saves);
}

}  // namespace vexa::engine
