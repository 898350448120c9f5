// The script instructions that start and steer animations, samples, sound groups, walking
// sound volume and CD audio; each checks its arguments, logs what it cannot resolve and hands
// the work to the animation layer.
#include <cstring>

#include "core/log.h"
#include "world/animation.h"
#include "world/animation_internal.h"
#include "world/world.h"

namespace vexa::world {

void register_anim_effect_ops(AnimationState& state, WorldState& world);

namespace {

using anim_detail::or_empty;
using anim_detail::register_op;
using script::OpCall;

}  // namespace

void register_anim_ops(AnimationState& state, WorldState& world, CdControl cd) {
  AnimationState* a = &state;
  WorldState* w = &world;
  using script::kOpContinue;

  register_op(world, script::OP_START_ANIMATION, [a, w](OpCall& c) {
    char file[kNameSize];
    if (!anim_detail::resolve_file(*w, c.str(0), file)) {
      core::log_printf(1, "Cannot find animation name %s.\n", or_empty(c.str(0)));
      return kOpContinue;
    }
    if (!preload_check(c.process, "animation", c.str(0)) || !w->screen) return kOpContinue;
    start_animation(*a, *w, *w->screen, file, c.process.depth, &c.process);
    return kOpContinue;
  });
  register_op(world, script::OP_START_SAMPLE, [a, w](OpCall& c) {
    char file[kNameSize];
    if (!anim_detail::resolve_file(*w, c.str(0), file)) {
      core::log_printf(1, "Cannot find sample name %s.\n", or_empty(c.str(0)));
      return kOpContinue;
    }
    if (!preload_check(c.process, "sample", c.str(0)) || !w->screen) return kOpContinue;
    const std::int32_t sleep_before = c.process.sleep;
    add_sound(*a, *w, *w->screen, file, &c.process, kSampleLoadMode, c.str(0));
    // Without sound output the process sleeps for the sample's length instead of waiting.
    if (c.process.sleep > 0 && c.process.sleep != sleep_before) return static_cast<int>(script::kRunYield);
    return kOpContinue;
  });

  // Phase-variable requests: the variable's index, -1 when it does not exist (nothing happens).
  auto phase_op = [a, w](void (*request)(AnimationState&, WorldState&, Screen&, int)) {
    return [a, w, request](OpCall& c) {
      if (w->screen) request(*a, *w, *w->screen, c.var_index(0));
      return kOpContinue;
    };
  };
  register_op(world, script::OP_PLAY_PRELOADED, phase_op(play_preloaded_sound));
  register_op(world, script::OP_STOP_SOUND, phase_op(stop_sound));
  register_op(world, script::OP_SHOW_PRELOADED, phase_op(show_preloaded_animation));
  register_op(world, script::OP_STEP_PRELOADED, phase_op(step_preloaded_animation));
  register_op(world, script::OP_DROP_PRELOADED, phase_op(drop_preloaded_animation));
  register_op(world, script::OP_PAUSE_ANIMATION, [a, w](OpCall& c) {
    if (w->screen) pause_animation(*a, *w, *w->screen, c.var_index(0), c.args[1]);
    return kOpContinue;
  });
  register_op(world, script::OP_SET_SOUND_VOLUME, [a, w](OpCall& c) {
    if (!w->screen || !set_sound_volume(*a, *w, *w->screen, c.var_index(0), c.args[1], c.args[2]))
      core::log_printf(1, "Cannot set volume\n");
    return kOpContinue;
  });
  register_op(world, script::OP_SAMPLE_VOLUME, [w](OpCall& c) {
    int index = c.var_index(0);
    ScreenSound* s = w->screen && index >= 0 ? find_sound_by_phase(*w->screen, index) : nullptr;
    if (!s) {
      core::log_printf(1, "Cannot get sample volume\n");
      c.result = -1;
    } else {
      c.result = s->left_volume;
    }
    return kOpContinue;
  });

  register_op(world, script::OP_ADD_TO_GROUP, [a, w](OpCall& c) {
    add_to_sound_group(*a, *w, c.args[0], c.str(1));
    return kOpContinue;
  });
  register_op(world, script::OP_CLEAR_GROUP, [a](OpCall& c) {
    clear_sound_group(*a, c.args[0]);
    return kOpContinue;
  });
  register_op(world, script::OP_SET_STEP_VOLUME, [a](OpCall& c) {
    int volume = c.args[0];
    if (volume < 0 || volume > 100) core::log_printf(1, "Step volume (%d) out of range (0,100)\n", volume);
    else a->step_volume = volume;
    return kOpContinue;
  });

  register_op(world, script::OP_CD_PLAY, [cd](OpCall& c) {
    if (cd.play) cd.play(c.args[0]);
    return kOpContinue;
  });
  register_op(world, script::OP_CD_STOP, [cd](OpCall&) {
    if (cd.stop) cd.stop();
    return kOpContinue;
  });
  register_op(world, script::OP_CD_PAUSE, [cd](OpCall&) {
    if (cd.pause) cd.pause();
    return kOpContinue;
  });
  register_op(world, script::OP_CD_RESUME, [cd](OpCall&) {
    if (cd.resume) cd.resume();
    return kOpContinue;
  });

  register_anim_effect_ops(state, world);
}

}  // namespace vexa::world
