// Object fades: the item an object's fade acts on and the redraw a change asks for.
#include "world/object_fade.h"

#include "world/animation.h"

namespace vexa::world {

namespace {

SceneItem* process_sprite(script::Process& process) {
  return process.animations ? first_process_animation_sprite(process) : nullptr;
}

}  // namespace

SceneItem* fade_item(WorldState& world, GameObject& object, script::Process& caller) {
  if (object.picture) return object.picture;
  if (object.animation) return animation_sprite(object.animation);
  if (caller.object == &object.script) return process_sprite(caller);
  if (!world.script) return nullptr;
  for (script::Process& p : world.script->processes) {
    if (p.state == script::PS_FREE || p.object != &object.script) continue;
    if (SceneItem* sprite = process_sprite(p)) return sprite;
  }
  return nullptr;
}

void set_item_fade(Screen& screen, SceneItem& item, int density) {
  item.fade = density;
  if (item.drawn) add_item_rect(screen, item, item.name);
}

}  // namespace vexa::world
