// The WorldState and its wiring into the script machine: the hooks of the process table that
// the world serves and the registration of the screen and object instructions.
#include "world/world.h"

#include "core/log.h"
#include "world/patch.h"

namespace vexa::world {

std::unique_ptr<WorldState> make_world_state(script::ScriptState* script, const core::Options& options, int view_w,
                                             int view_h, int bits) {
  auto world = std::make_unique<WorldState>(options);
  world->script = script;
  world->view_w = view_w;
  world->view_h = view_h;
  world->bits = bits;
  world->wide_work_surface = options.widevideo != 0;
  return world;
}

void install_world(WorldState& world) {
  if (!world.script) return;
  script::ScriptHooks& hooks = world.script->hooks;
  WorldState* w = &world;
  hooks.remove_object = [w](script::ScriptObject& object) { free_removed_object(*w, object); };
  hooks.carry_out_request = [w](int code, const script::Request& request, script::Process& process) {
    carry_out_request(*w, code, request, process);
  };
  hooks.set_pending_screen = [w](const char* name, bool fresh) {
    request_screen(*w, name, fresh ? kEntryFresh : kEntryNormal);
  };
  hooks.user_action_blocked = [w](script::ScriptObject& object) {
    if (w->hooks.spoken_text_shown && w->hooks.spoken_text_shown()) return true;
    GameObject* game_object = host_object(&object);
    return w->restricted && (!game_object || game_object->special_only != 1);
  };
  hooks.load_trap_region = [w](script::ScriptObject& object, const char* region) {
    GameObject* game_object = host_object(&object);
    if (!game_object || !w->data.regions.open()) return false;
    return load_region_into(w->data.regions.fetch, region, game_object->trap_region);
  };
  hooks.get_fade_density = [w]() { return w->screen ? w->screen->fade_density : 0; };
  hooks.set_fade_density = [w](std::int32_t density) {
    if (w->screen) w->screen->fade_density = density;
  };
  register_screen_ops(world);
}

}  // namespace vexa::world
