// The WorldState and its wiring into the script machine: the hooks of the process table that
// the world serves and the registration of the screen and object instructions.
#include "world/world.h"

#include "core/log.h"
#include "world/patch.h"

namespace vexa::world {

// The script pointer is stored without taking ownership and may be null, in which case
// install_world does nothing.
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

namespace {

// The world's side of the script machine.
class ScriptSide final : public script::WorldHost {
 public:
  explicit ScriptSide(WorldState& world) : w_(world) {}
  bool load_trap_region(script::ScriptObject& object, const char* region) override {
    GameObject* game_object = host_object(&object);
    // Both an object the world does not own and a regions database that is not open count as a
    // failed load.
    if (!game_object || !w_.data.regions->open()) return false;
    return load_region_into(*w_.data.regions, region, game_object->trap_region);
  }
  void remove_object(script::ScriptObject& object) override { free_removed_object(w_, object); }
  bool user_action_blocked(script::ScriptObject& object) override {
    // Spoken text on the screen blocks every object, before the restricted mode is considered.
    if (w_.interaction && w_.interaction->spoken_text_shown()) return true;
    GameObject* game_object = host_object(&object);
    // In restricted mode only objects with special_only equal to 1 react; a script object without
    // a game object is blocked too.
    return w_.restricted && (!game_object || game_object->special_only != 1);
  }
  void carry_out_request(int code, const script::Request& request, script::Process& process) override {
    // The namespace has to be written out, because inside the class the plain name finds this
    // member instead of the free function.
    world::carry_out_request(w_, code, request, process);
  }
  void set_pending_screen(const char* name, bool fresh) override {
    request_screen(w_, name, fresh ? kEntryFresh : kEntryNormal);
  }
  // With no current screen the density reads as 0, and setting it has no effect.
  std::int32_t fade_density() override { return w_.screen ? w_.screen->fade_density : 0; }
  void set_fade_density(std::int32_t density) override {
    if (w_.screen) w_.screen->fade_density = density;
  }

 private:
  WorldState& w_;
};

}  // namespace

void install_world(WorldState& world) {
  if (!world.script) return;
  world.script_side = std::make_unique<ScriptSide>(world);
  // The script machine gets a plain pointer while the world owns the object, so the world must
  // stay alive as long as the script machine may call its host.
  world.script->world_host = world.script_side.get();
  register_screen_ops(world);
}

}  // namespace vexa::world
