// The engine's links for the world: the tick's mouse position and the event queue from the input
// layer; the character, cursor and inventory parts stay neutral.
#include "engine/world_links.h"

#include "engine/engine.h"

namespace vexa::engine {

void EngineCursor::mouse_world_position(int& x, int& y) {
  x = input_.tick_mouse_x;
  y = input_.tick_mouse_y;
}

void EngineInteraction::clear_input_queue() { interaction::clear_events(input_); }

void wire_world_links(Engine& e) {
  if (!e.character_link) e.character_link = std::make_unique<NeutralCharacter>();
  if (!e.cursor_link) e.cursor_link = std::make_unique<EngineCursor>(e.input);
  if (!e.interaction_link) e.interaction_link = std::make_unique<EngineInteraction>(e.input);
  e.world->character = e.character_link.get();
  e.world->cursor = e.cursor_link.get();
  e.world->interaction = e.interaction_link.get();
}

}  // namespace vexa::engine
