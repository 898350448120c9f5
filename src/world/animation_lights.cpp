// The screen's lights as the character pipeline applies them: every present object that a
// script made a light, with its mouse region (when it has one) limiting the lit columns.
#include "graphics/effects.h"
#include "world/animation.h"
#include "world/region.h"

namespace vexa::world {

namespace {
bool inside_region(const void* region, int x, int y) {
  return region_contains(x, y, *static_cast<const Region*>(region)) >= 0;
}
}  // namespace

int screen_lights(Screen& screen, graphics::Light* out, int capacity) {
  int n = 0;
  core::list_for_each<GameObject>(&screen.objects, [&](GameObject* o) {
    const script::ScriptObject& s = o->script;
    if (n >= capacity || !s.light_on || !object_present(*o)) return;
    graphics::Light& l = out[n++];
    l = graphics::Light{};
    l.enabled = true;
    l.colour = s.light_colour;
    l.x = s.light_x;
    l.y = s.light_y;
    l.depth = s.light_depth;
    l.radius = s.light_radius;
    l.divisor = s.light_divisor ? s.light_divisor : 100;
    l.multiplier = s.light_multiplier ? s.light_multiplier : 100;
    if (o->region) {
      l.region = o->region;
      l.inside = inside_region;
    }
  });
  return n;
}

}  // namespace vexa::world
