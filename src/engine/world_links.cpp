// The engine's links for the world: the tick's mouse position and the event queue from the input
// layer, the end flag from the engine; the character, cursor and inventory parts stay neutral.
#include "engine/world_links.h"

#include "engine/engine.h"

namespace vexa::engine {

void EngineCursor::mouse_world_position(int& x, int& y) {
  x = input_.tick_mouse_x;
  y = input_.tick_mouse_y;
}

void EngineInteraction::clear_input_queue() { interaction::clear_events(input_); }

bool EngineInteraction::dialog_running() { return texts_ && interaction::dialog_running(texts_->dialog); }

// A screen change drops the dialog without waking its owner: the owner went with the screen.
void EngineInteraction::end_dialog() {
  if (dialog_running()) interaction::drop_dialog(texts_->dialog, *texts_->script);
}

bool EngineInteraction::tell_tick(int x, int y) { return texts_ && interaction::tell_tick(*texts_, x, y); }

bool EngineInteraction::spoken_text_shown() { return texts_ && texts_->tell.shown; }

void wire_world_links(Engine& e) {
  if (!e.character_link) e.character_link = std::make_unique<NeutralCharacter>();
  if (!e.cursor_link) e.cursor_link = std::make_unique<EngineCursor>(e.input);
  if (!e.interaction_link) e.interaction_link = std::make_unique<EngineInteraction>(e.input, e.end_flag);
  e.world->character = e.character_link.get();
  e.world->cursor = e.cursor_link.get();
  e.world->interaction = e.interaction_link.get();
}

}  // namespace vexa::engine
