// The script instructions that start and steer animations, samples, sound groups, walking
// sound volume and CD audio; each checks its arguments, logs what it cannot resolve and hands
// the work to the animation layer.
#include <cstring>

#include "core/log.h"
#include "world/animation.h"
#include "world/animation_internal.h"
#include "world/world.h"

namespace vexa::world {

// Connects script opcodes to the animation and sound functions through a table of small handlers
// with one shared signature. register_anim_ops stores the CD control, registers this table and
// then the effect instructions. A handler reads its arguments from the OpCall, calls the animation
// layer and returns kOpContinue, so a name or volume that cannot be used is logged and the script
// runs on; op_start_sample can yield instead. Handlers that need a screen do no work on it while
// the world has none.
void register_anim_effect_ops(AnimationState& state, WorldState& world);

namespace {

using anim_detail::or_empty;
using script::OpCall;
using script::kOpContinue;

// Turns the name in argument 0 into a file name first, and starts the animation only if that and
// preload_check succeed and a screen exists. The calling process and its depth are passed on to
// start_animation.
int op_start_animation(AnimationState* a, WorldState* w, OpCall& c) {
  char file[kNameSize];
  if (!anim_detail::resolve_file(*w, c.str(0), file)) {
    core::log_printf(1, "Cannot find animation name %s.\n", or_empty(c.str(0)));
    return kOpContinue;
  }
  if (!preload_check(c.process, "animation", c.str(0)) || !w->screen) return kOpContinue;
  start_animation(*a, *w, *w->screen, file, c.process.depth, &c.process);
  return kOpContinue;
}

int op_start_sample(AnimationState* a, WorldState* w, OpCall& c) {
  char file[kNameSize];
  if (!anim_detail::resolve_file(*w, c.str(0), file)) {
    core::log_printf(1, "Cannot find sample name %s.\n", or_empty(c.str(0)));
    return kOpContinue;
  }
  if (!preload_check(c.process, "sample", c.str(0)) || !w->screen) return kOpContinue;
  // Must be read before add_sound, which receives the process and may change its sleep time.
  const std::int32_t sleep_before = c.process.sleep;
  add_sound(*a, *w, *w->screen, file, &c.process, kSampleLoadMode, c.str(0));
  // Without sound output the process sleeps for the sample's length instead of waiting.
  if (c.process.sleep > 0 && c.process.sleep != sleep_before) return static_cast<int>(script::kRunYield);
  return kOpContinue;
}

// Phase-variable requests: the variable's index, -1 when it does not exist (nothing happens).
int phase_request(AnimationState* a, WorldState* w, OpCall& c,
                  void (*request)(AnimationState&, WorldState&, Screen&, int)) {
  // The index is handed on as it is, -1 included. The handlers below differ only in the request
  // function they pass here.
  if (w->screen) request(*a, *w, *w->screen, c.var_index(0));
  return kOpContinue;
}
int op_play_preloaded(AnimationState* a, WorldState* w, OpCall& c) { return phase_request(a, w, c, play_preloaded_sound); }
int op_stop_sound(AnimationState* a, WorldState* w, OpCall& c) { return phase_request(a, w, c, stop_sound); }
int op_show_preloaded(AnimationState* a, WorldState* w, OpCall& c) {
  return phase_request(a, w, c, show_preloaded_animation);
}
int op_step_preloaded(AnimationState* a, WorldState* w, OpCall& c) {
  return phase_request(a, w, c, step_preloaded_animation);
}
int op_drop_preloaded(AnimationState* a, WorldState* w, OpCall& c) {
  return phase_request(a, w, c, drop_preloaded_animation);
}

// Argument 0 names the phase variable and is passed as its index; argument 1 is passed by value.
int op_pause_animation(AnimationState* a, WorldState* w, OpCall& c) {
  if (w->screen) pause_animation(*a, *w, *w->screen, c.var_index(0), c.args[1]);
  return kOpContinue;
}

int op_set_sound_volume(AnimationState* a, WorldState* w, OpCall& c) {
  // A missing screen and a failed request end in the same message, and the short circuit keeps the
  // screen from being dereferenced when there is none.
  if (!w->screen || !set_sound_volume(*a, *w, *w->screen, c.var_index(0), c.args[1], c.args[2]))
    core::log_printf(1, "Cannot set volume\n");
  return kOpContinue;
}

int op_sample_volume(AnimationState*, WorldState* w, OpCall& c) {
  int index = c.var_index(0);
  // An index of -1 or a missing screen skips the search and ends like a sound that was not found:
  // a message and the result -1.
  ScreenSound* s = w->screen && index >= 0 ? find_sound_by_phase(*w->screen, index) : nullptr;
  if (!s) {
    core::log_printf(1, "Cannot get sample volume\n");
    c.result = -1;
  } else {
    // Only the left channel is reported, so a sound with different volumes left and right gives
    // the script no sign of the right one.
    c.result = s->left_volume;
  }
  return kOpContinue;
}

// Argument 0 is the group and argument 1 the text to add; no screen is needed, as the call works
// on the animation state and the world.
int op_add_to_group(AnimationState* a, WorldState* w, OpCall& c) {
  add_to_sound_group(*a, *w, c.args[0], c.str(1));
  return kOpContinue;
}

int op_clear_group(AnimationState* a, WorldState*, OpCall& c) {
  clear_sound_group(*a, c.args[0]);
  return kOpContinue;
}

int op_set_step_volume(AnimationState* a, WorldState*, OpCall& c) {
  int volume = c.args[0];
  // Both ends are allowed: 0 and 100 are stored, while -1 or 101 is logged and leaves the earlier
  // volume in force.
  if (volume < 0 || volume > 100) core::log_printf(1, "Step volume (%d) out of range (0,100)\n", volume);
  else a->step_volume = volume;
  return kOpContinue;
}

// The CD handlers reach the control through cd_of on the animation state, so they need neither the
// world nor a screen.
int op_cd_play(AnimationState* a, WorldState*, OpCall& c) {
  cd_of(*a).play(c.args[0]);
  return kOpContinue;
}

int op_cd_stop(AnimationState* a, WorldState*, OpCall&) {
  cd_of(*a).stop();
  return kOpContinue;
}

int op_cd_pause(AnimationState* a, WorldState*, OpCall&) {
  cd_of(*a).pause();
  return kOpContinue;
}

int op_cd_resume(AnimationState* a, WorldState*, OpCall&) {
  cd_of(*a).resume();
  return kOpContinue;
}

// The animation, sample, sound-group and CD instructions, by opcode.
constexpr anim_detail::AnimationInstruction kAnimationInstructions[] = {
    {script::OP_START_ANIMATION, op_start_animation},
    {script::OP_START_SAMPLE, op_start_sample},
    {script::OP_PLAY_PRELOADED, op_play_preloaded},
    {script::OP_STOP_SOUND, op_stop_sound},
    {script::OP_SHOW_PRELOADED, op_show_preloaded},
    {script::OP_STEP_PRELOADED, op_step_preloaded},
    {script::OP_DROP_PRELOADED, op_drop_preloaded},
    {script::OP_PAUSE_ANIMATION, op_pause_animation},
    {script::OP_SET_SOUND_VOLUME, op_set_sound_volume},
    {script::OP_SAMPLE_VOLUME, op_sample_volume},
    {script::OP_ADD_TO_GROUP, op_add_to_group},
    {script::OP_CLEAR_GROUP, op_clear_group},
    {script::OP_SET_STEP_VOLUME, op_set_step_volume},
    {script::OP_CD_PLAY, op_cd_play},
    {script::OP_CD_STOP, op_cd_stop},
    {script::OP_CD_PAUSE, op_cd_pause},
    {script::OP_CD_RESUME, op_cd_resume},
};

}  // namespace

// Call this before scripts use these opcodes. The state keeps the cd pointer itself, so the
// control object must live as long as CD instructions can run.
void register_anim_ops(AnimationState& state, WorldState& world, CdControl* cd) {
  state.cd = cd;
  anim_detail::register_instructions(state, world, kAnimationInstructions);
  register_anim_effect_ops(state, world);
}

}  // namespace vexa::world
