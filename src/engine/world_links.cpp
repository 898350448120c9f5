// The engine's links for the world: pictures and the display from the graphics state, the
// compositor and the platform; the tick's mouse position and the event queue from the input
// layer. The character, cursor, text and inventory parts stay neutral until their features
// replace them (the player layer wraps the interaction link and owns the end flag).
#include "engine/world_links.h"

#include "engine/engine.h"
#include "graphics/picture_load.h"

namespace vexa::engine {

int EngineDisplay::load_picture(const char* file, graphics::PictureDesc& out) {
  graphics::GraphicsState& gs = e_.graphics;
  graphics::Picture p;
  if (graphics::load_picture(gs, p, file) != 0 || !p.pixels) return 1;
  graphics::crop_picture(gs, p);
  // The reader left the pixels in the shared LoadArea: the sprite gets its own copy.
  if (graphics::finish_picture(gs, p, file, nullptr) != 1) return 1;
  out = {p.width, p.height, p.depth, p.x, p.y, p.pixels, p.kind, p.palette, 0};
  return 0;
}

int EngineDisplay::engine_picture(const char* name, graphics::PictureDesc& out) {
  return slot_thumbnail_picture(e_.saves, e_.graphics.format, name, out);
}

bool EngineDisplay::picture_size(const char* file, int& width, int& height) {
  return graphics::picture_size(e_.graphics, file, width, height) == 0;
}

bool EngineDisplay::read_palette(const char* file, std::uint8_t* palette) {
  return graphics::read_pal(e_.graphics, palette, file) == 0;
}

void EngineDisplay::palette_to_send() { e_.platform->set_palette(e_.graphics.palette, 0, 256); }
void EngineDisplay::send_palette_now() { e_.platform->set_palette(e_.graphics.palette, 0, 256); }
void EngineDisplay::reset_compositor() { graphics::reset_compositor(e_.compositor); }
void EngineDisplay::clear_screen() { graphics::clear_screen(e_.graphics, *e_.platform); }
void EngineDisplay::clear_screen_black() { graphics::clear_screen_black(e_.graphics, *e_.platform); }
void EngineDisplay::force_full_redraw() { e_.compositor.force_full = true; }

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
  if (!e.display_link) e.display_link = std::make_unique<EngineDisplay>(e);
  if (!e.text_link) e.text_link = std::make_unique<NeutralText>();
  if (!e.character_link) e.character_link = std::make_unique<NeutralCharacter>();
  if (!e.cursor_link) e.cursor_link = std::make_unique<EngineCursor>(e.input);
  if (!e.interaction_link) e.interaction_link = std::make_unique<EngineInteraction>(e.input);
  e.world->display = e.display_link.get();
  e.world->text = e.text_link.get();
  e.world->character = e.character_link.get();
  e.world->cursor = e.cursor_link.get();
  e.world->interaction = e.interaction_link.get();
}

}  // namespace vexa::engine
