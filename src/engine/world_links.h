// The engine's implementations of what the world needs of the main character, the cursor and the
// player's side while those features are still to come: neutral, except for what the engine
// itself owns (the tick's mouse position and the event queue).
#pragma once

#include "interaction/input.h"
#include "interaction/tell.h"
#include "world/links.h"

namespace vexa::engine {

struct Engine;

// Pictures and palettes from the graphics state, the display through the compositor and the
// platform.
class EngineDisplay final : public world::DisplayLink {
 public:
  explicit EngineDisplay(Engine& engine) : e_(engine) {}
  int load_picture(const char* file, graphics::PictureDesc& out) override;
  bool picture_size(const char* file, int& width, int& height) override;
  int engine_picture(const char* name, graphics::PictureDesc& out) override;  // save slot thumbnails
  const graphics::PictureDesc* resource_picture(int) override { return nullptr; }
  bool read_palette(const char* file, std::uint8_t* palette) override;
  void palette_to_send() override;
  void send_palette_now() override;
  void make_surface(graphics::SceneItem&) override {}
  void release_surface(graphics::SceneItem&) override {}
  void reset_compositor() override;
  void clear_screen() override;
  void clear_screen_black() override;
  void force_full_redraw() override;

 private:
  Engine& e_;
};

class NeutralText final : public world::TextLink {
 public:
  graphics::SceneItem* make_text_sprite(world::Screen&, world::GameObject*, const char*, int, int, int, int) override {
    return nullptr;
  }
  bool font_loaded() override { return false; }
  void overlay_text(int, int, const char*) override {}
};

class NeutralCharacter final : public world::CharacterLink {
 public:
  void snapshot(int&, int&, int&, int&) override {}
  bool shown() override { return false; }
  void leave_screen(int) override {}
  void enter_screen(world::Screen&) override {}
  void place(int, int, int) override {}
  world::GameObject* hit(int, int, int&) override { return nullptr; }
};

class EngineCursor final : public world::CursorLink {
 public:
  explicit EngineCursor(interaction::InputState& input) : input_(input) {}
  bool is_current(const world::GameObject&) override { return false; }
  void restore_default() override {}
  void free_object_cursor(world::GameObject&) override {}
  void move_mouse_world(int, int) override {}
  void redraw() override {}
  void mouse_world_position(int& x, int& y) override;
  bool mouse_hidden() override { return false; }
  const char* default_name() override { return nullptr; }
  void set_default(const char*) override {}
  void show_default() override {}
  bool is_default() override { return false; }
  world::GameObject* held_object() override { return nullptr; }

 private:
  interaction::InputState& input_;
};

class EngineInteraction final : public world::InteractionLink {
 public:
  explicit EngineInteraction(interaction::InputState& input) : input_(input) {}
  void close_mouse_areas() override {}
  const char* return_held_to_inventory() override { return nullptr; }
  void hold_from_inventory(const char*) override {}
  bool dialog_running() override;
  void end_dialog() override;
  bool tell_tick(int x, int y) override;
  bool inventory_open() override { return false; }
  world::GameObject* inventory_hit(int, int) override { return nullptr; }
  bool in_inventory(const char*) override { return false; }
  void clear_inventory() override {}
  void other_request(int, const script::Request&, script::Process&) override {}
  void clear_input_queue() override;
  bool spoken_text_shown() override;
  void raise_end_flag() override {}  // the player layer, wrapped around this link, owns the end flag
  // The spoken texts and dialogs the tell and dialog answers come from (none: neutral).
  void use_texts(interaction::Texts* texts) { texts_ = texts; }

 private:
  interaction::InputState& input_;
  interaction::Texts* texts_ = nullptr;
};

// Makes the engine's links and points the world at them.
void wire_world_links(Engine& engine);

}  // namespace vexa::engine
