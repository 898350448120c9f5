// The effect instructions that load pictures: the screen's depth fog and its scene filter (the
// tint map). Both are PictureDesc records owned by the screen, freed with its media
// (free_screen_media).
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "world/animation.h"
#include "world/animation_internal.h"
#include "world/world.h"

namespace vexa::world {

namespace {

using anim_detail::free_picture_desc;
using script::OpCall;
using script::kOpContinue;

// Loads a picture into a new PictureDesc; none when the file does not load.
PictureDesc* load_desc(WorldState& world, const char* file) {
  if (!world.display) return nullptr;
  PictureDesc loaded;
  if (world.display->load_picture(file, loaded) != 0 || !loaded.pixels) return nullptr;
  return new PictureDesc(loaded);
}

// OP_SET_FOG and OP_SET_FILTER share their shape: drop the old picture, load the named one.
int set_screen_picture(AnimationState& state, WorldState& world, OpCall& c, void*& slot, const char* what,
                       const char* label) {
  free_picture_desc(slot);
  const char* name = c.str(0);
  if (name) {
    char file[kNameSize];
    if (!anim_detail::resolve_file(world, name, file)) {
      core::log_printf(1, "Cannot find %s picture name %s.\n", what, name);
      return -1;
    }
    PictureDesc* picture = load_desc(world, file);
    if (!picture) {
      core::log_printf(1, "Cannot find filename %s for %s picture %s.\n", file,
                       std::strcmp(what, "fog") == 0 ? "fog" : "scene filter", name);
      return -1;
    }
    slot = picture;
  }
  if (state.character_refresh) state.character_refresh->refresh_character(label);
  return 1;
}

int op_set_fog(AnimationState* a, WorldState* w, OpCall& c) {
  if (!w->screen) return kOpContinue;
  c.result = set_screen_picture(*a, *w, c, w->screen->fog_picture, "fog", "fog on character");
  if (w->screen->fog_picture) {
    w->screen->fog_near = c.args[1];
    w->screen->fog_far = c.args[2];
  }
  return kOpContinue;
}

int op_set_filter(AnimationState* a, WorldState* w, OpCall& c) {
  if (!w->screen) return kOpContinue;
  w->screen->filter_value = c.args[1];
  c.result = set_screen_picture(*a, *w, c, w->screen->filter_picture, "scene_filter", "scene_filter on character");
  return kOpContinue;
}

constexpr anim_detail::AnimationInstruction kEffectInstructions[] = {
    {script::OP_SET_FOG, op_set_fog},
    {script::OP_SET_FILTER, op_set_filter},
};

}  // namespace

void register_anim_effect_ops(AnimationState& state, WorldState& world) {
  anim_detail::register_instructions(state, world, kEffectInstructions);
}

}  // namespace vexa::world
