// Wires the main character into the player: its state and media over the picture layer, the
// world's and the script machine's hooks for it, and the frame tick's character steps (the
// walking step, the trap check and the view following it).
#include "engine/engine.h"
#include "graphics/bw_overlay.h"
#include "world/character.h"
#include "world/character_media.h"

namespace vexa::engine {

namespace {

// What the character asks of the engine: test-only ways go into the developer overlay.
struct EngineCharacterServices final : world::CharacterServices {
  explicit EngineCharacterServices(Engine& engine) : e(engine) {}
  void overlay_line(int x1, int y1, int x2, int y2) override {
    const core::VideoModeInfo& mode = video_mode(e);
    if (e.graphics.bw_work_area.empty()) return;
    graphics::bw_line(e.graphics.bw_work_area.data(), 6 * mode.width, 4 * mode.height, x1, y1, x2, y2,
                      &e.graphics.bw_drawn);
  }
  Engine& e;
};

}  // namespace

void wire_character(Engine& e) {
  if (!e.world) return;
  e.character = std::make_unique<world::CharacterState>();
  e.character_media = std::make_unique<world::GraphicsCharacterMedia>(e.graphics);
  e.character_services = std::make_unique<EngineCharacterServices>(e);
  world::CharacterState& cs = *e.character;
  cs.media = e.character_media.get();
  cs.services = e.character_services.get();
  cs.animation = e.animation.get();
  cs.precisemove = e.options.precisemove;
  cs.verbose = e.world->verbose;
  world::reset_character(cs.main);
  world::install_character(cs, *e.world);
  world::register_character_ops(cs, *e.world);

  e.character_link = world::make_character_link(cs);
  e.world->character = e.character_link.get();
  e.steps.move_character = [&cs] { world::character_frame_update(cs, cs.main); };
  e.steps.check_traps = [&e, &cs] { world::check_traps(cs, cs.main, e.world ? e.world->screen : nullptr); };
  e.steps.scroll_follow = [&cs] { world::follow_scroll(cs, cs.main); };
}

}  // namespace vexa::engine
