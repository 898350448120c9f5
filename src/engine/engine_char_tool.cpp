// Wires the developers' character tool into the player when vexa.cfg switches it on: its start
// key joins the game's keyboard bindings, and while it runs the frame tick's tool step draws it.
#include "engine/engine.h"

namespace vexa::engine {

void wire_char_tool(Engine& e) {
  if (!e.options.chartool || !e.world || !e.character) return;
  e.char_tool = std::make_unique<interaction::CharTool>();
  interaction::wire_char_tool(*e.char_tool, e.input, *e.world, *e.character);
}

}  // namespace vexa::engine
