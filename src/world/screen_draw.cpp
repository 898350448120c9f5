// The current screen's scene handed to the compositor, and what a shown frame changes on the
// screen (its frame counter, the first-frame flag, a rain that has run its course).
#include "world/screen_draw.h"

#include "world/character.h"
#include "world/screen.h"
#include "world/world.h"

namespace vexa::world {

namespace {

// A screen that counts its frames drops its rain once the count has passed one; the rain's
// object loses its picture with it.
void drop_spent_rain(WorldState& world, Screen& screen) {
  if (screen.frames_shown <= 1) return;
  SceneItem* rain = nullptr;
  core::list_for_each<SceneItem>(&screen.scene, [&](SceneItem* item) {
    if (!rain && item->picture.kind == graphics::kKindRain && !item->owner_animation) rain = item;
  });
  if (!rain) return;
  core::list_for_each<GameObject>(&screen.objects, [&](GameObject* object) {
    if (object->picture == rain) object->picture = nullptr;
  });
  remove_sprite(world, screen, rain);
}

}  // namespace

graphics::Scene frame_scene(WorldState& world, Screen& screen) {
  graphics::Scene scene = screen_scene(screen);
  const int gamma = world.script ? world.script->engine.ints[script::kVarGamma] : 0;
  scene.fade_density = graphics::darkness_level(gamma, screen.fade_density);
  scene.fading = scene.fade_density != 0 || screen.frames_shown != 0;
  scene.scene_on = world.scene_on;
  scene.torus = world.options.optimizedraw != 0;
  scene.rain_density = world.rain_density;
  scene.rain_speed = world.rain_speed;
  fill_character_effects(screen, scene.character);
  return scene;
}

void compose_screen(WorldState& world, graphics::Compositor& compositor, graphics::GraphicsState& gs,
                    platform::Platform& display) {
  if (!world.screen) return;
  Screen& screen = *world.screen;
  graphics::Scene scene = frame_scene(world, screen);
  if (!graphics::draw_screen(compositor, gs, display, scene)) return;
  if (screen.frames_shown > 0) ++screen.frames_shown;
  if (screen.frames_shown < 0) --screen.frames_shown;
  screen.first_frame = 0;
  drop_spent_rain(world, screen);
}

void present_screen(WorldState& world, graphics::Compositor& compositor, platform::Platform& display) {
  graphics::Scene scene;
  if (world.screen) scene = frame_scene(world, *world.screen);
  scene.torus = world.options.optimizedraw != 0;
  graphics::present_frame(compositor, display, scene);
}

}  // namespace vexa::world
