// The curtain: the engine's 20-step fade of screen, sound and music, out and in, and the
// player lock counters it lowers and raises.
#include <cstdlib>

#include "core/log.h"
#include "script/script.h"

namespace vexa::script {
namespace {

// The three fade-out bits lie below the three fade-in bits, so a sum smaller than kScreenIn means
// that nothing fades in. start_curtain relies on this order when it decides whether to remember
// the current levels.
constexpr std::int32_t kScreenOut = 1, kSoundOut = 2, kMusicOut = 4, kScreenIn = 8, kSoundIn = 16, kMusicIn = 32;

// A full redraw is requested only when the engine host reports no gamma support; without an engine
// host that step is skipped.
void set_fade(ScriptState& state, std::int32_t density) {
  if (state.world_host) state.world_host->set_fade_density(density);
  bool gamma = state.engine_host && state.engine_host->gamma_supported();
  if (!gamma && state.engine_host) state.engine_host->force_full_redraw();
}

}  // namespace

// Has no lower limit: two calls in a row take 1 to -1, and two calls of sysuser_on are then needed
// before player_enabled can be true again.
void sysuser_off(ScriptState& state) { state.sysuser_enabled -= 1; }

// Undoes one sysuser_off but never lifts the counter above 1, so a surplus call is logged and
// cannot cancel a later lock.
void sysuser_on(ScriptState& state) {
  if (state.sysuser_enabled <= 0) {
    state.sysuser_enabled += 1;
    return;
  }
  core::log_printf(1, "sysuser_enabled to (%d) - corrected to 1\n", state.sysuser_enabled + 1);
  state.sysuser_enabled = 1;
}

void user_off(ScriptState& state) {
  state.user_enabled -= 1;
  if (state.engine_host) state.engine_host->hide_cursor();
}

void user_on(ScriptState& state) {
  if (state.user_enabled + 1 > 1) {
    core::log_printf(1, "user_enabled to (%d) - corrected to 1\n", state.user_enabled + 1);
    state.user_enabled = 1;
  } else {
    state.user_enabled += 1;
  }
  if (state.engine_host) state.engine_host->show_cursor();
}

// Both locks must stand at exactly 1; one unmatched lowering of either counter keeps the player
// out.
bool player_enabled(const ScriptState& state) { return state.user_enabled == 1 && state.sysuser_enabled == 1; }

// A counter of 0 still counts as running: the last level is set, but curtain_step has not yet
// released the lock. Only -1 marks a finished curtain.
bool curtain_running(const ScriptState& state) { return state.curtain.counter >= 0; }

// Changes only who is woken at the end. The process state is not touched here, and curtain_step
// wakes the slot only if it finds it PS_PASSIVE.
void hand_to_curtain(ScriptState& state, int slot) { state.curtain.owner = slot; }

void open_curtain(ScriptState& state) {
  const std::int32_t* v = state.engine.ints;
  // Negating the remembered settings turns them into fade-ins: a screen_curtain of 1 is passed as
  // -1. With `remember` false the settings themselves stay as they are.
  start_curtain(state, kCurtainEngine, -v[kVarScreenCurtain], -v[kVarSoundCurtain], -v[kVarMusicCurtain], false);
}

// The sign of `a`, `b` and `c` picks the direction for screen, sound and music: positive fades
// out, negative fades in, 0 leaves that channel alone. For example 1, 1, -1 gives the bits 1 + 2 +
// 32 = 35.
void start_curtain(ScriptState& state, std::int32_t owner, std::int32_t a, std::int32_t b, std::int32_t c,
                   bool remember) {
  std::int32_t* v = state.engine.ints;
  Curtain& curtain = state.curtain;
  if (remember) {
    v[kVarScreenCurtain] = std::abs(a);
    v[kVarSoundCurtain] = std::abs(b);
    v[kVarMusicCurtain] = std::abs(c);
  }
  const std::int32_t bits = (a > 0 ? kScreenOut : 0) + (b > 0 ? kSoundOut : 0) + (c > 0 ? kMusicOut : 0) +
                            (a < 0 ? kScreenIn : 0) + (b < 0 ? kSoundIn : 0) + (c < 0 ? kMusicIn : 0);
  // Three zeros may still have been remembered above, but no lock is taken and no process is
  // paused.
  if (bits == 0) return;
  if (curtain_running(state)) {
    // Replacing a running curtain gives back the lock that it took, since its own ending will not
    // be reached. The levels return to the remembered ones, so half-faded values are never taken
    // for the normal setting.
    sysuser_on(state);
    if (state.world_host) state.world_host->set_fade_density(v[kVarOldScreenFade]);
    v[kVarMusicVolume] = v[kVarOldMusicVolume];
    v[kVarSoundVolume] = v[kVarOldSoundVolume];
  } else if (bits < kScreenIn || curtain.bits == -1) {
    // Levels are remembered before a pure fade-out, while they still are the normal ones. A
    // curtain with a fade-in usually follows a closed one, where a volume may be 0; remembering
    // that would make the fade-in rise only to 0.
    v[kVarOldScreenFade] = state.world_host ? state.world_host->fade_density() : 0;
    v[kVarOldMusicVolume] = v[kVarMusicVolume];
    v[kVarOldSoundVolume] = v[kVarSoundVolume];
  }
  curtain.bits = bits;
  curtain.counter = 100;
  curtain.owner = owner;
  // Only an owner that is a real process slot is paused; curtain_step makes it active again when
  // the fade ends.
  if (owner >= 0 && owner < kMaxProcesses) state.processes[owner].state = PS_PASSIVE;
  sysuser_off(state);
  curtain_step(state);
}

// Advances the fade by one step per call. The call that brings the counter to 0 sets the final
// level; a later call finds the 0 and ends the curtain, or goes on waiting for a leave owner.
void curtain_step(ScriptState& state) {
  Curtain& curtain = state.curtain;
  std::int32_t* v = state.engine.ints;
  if (state.stop) {
    curtain.owner = kCurtainNone;
    curtain.counter = 0;
    if (state.world_host) state.world_host->set_fade_density(0);
    return;
  }
  if (curtain.owner == kCurtainNone) return;
  if (curtain.counter > 0) {
    curtain.leave_wait = 0;
    // Counting down before the levels are computed lets the last step work with n = 0 and so land
    // exactly on the end value.
    curtain.counter -= kCurtainStep;
    const std::int32_t n = curtain.counter;
    const std::int32_t fade = v[kVarOldScreenFade];
    // In 64 bits: the remembered values come from scripts and saved games and may be anything.
    auto share = [](std::int64_t percent, std::int64_t value, std::int64_t base) {
      return static_cast<std::int32_t>(percent * value / 100 + base);
    };
    // Moves from the remembered density to 100. With a remembered density of 20 and n = 40 this
    // gives 60 * 80 / 100 + 20 = 68, and 100 at n = 0.
    if (curtain.bits & kScreenOut) set_fade(state, share(100 - n, 100 - std::int64_t{fade}, fade));
    if (curtain.bits & kSoundOut) v[kVarSoundVolume] = share(n, v[kVarOldSoundVolume], 0);
    if (curtain.bits & kMusicOut) v[kVarMusicVolume] = share(n, v[kVarOldMusicVolume], 0);
    // Runs the other way, from 100 down to the remembered density: with 20 remembered and n = 40
    // it gives 40 * 80 / 100 + 20 = 52.
    if (curtain.bits & kScreenIn) set_fade(state, share(n, 100 - std::int64_t{fade}, fade));
    if (curtain.bits & kSoundIn) v[kVarSoundVolume] = share(100 - n, v[kVarOldSoundVolume], 0);
    if (curtain.bits & kMusicIn) v[kVarMusicVolume] = share(100 - n, v[kVarOldMusicVolume], 0);
  } else if (curtain.counter == 0) {
    // While waiting, the counter stays at 0, so the curtain still counts as running and the player
    // stays locked.
    if (curtain.owner == kCurtainLeaveOwner && curtain.leave_wait <= kLeaveWaitLimit) {
      curtain.leave_wait += 1;
      core::log_printf(0, "Hiding process waiting for leave\n");
      if (state.engine_host && state.engine_host->main_character_standing()) curtain.leave_wait = 500;
    } else if (curtain.leave_wait > kLeaveWaitLimit) {
      core::log_printf(1, "Hiding process - emergency break (%d)\n", curtain.leave_wait);
      curtain.leave_wait = 0;
      // The counter is still 0 here, so start_curtain treats this as replacing a running curtain
      // and releases the old lock before it takes its own.
      open_curtain(state);
      return;
    } else {
      sysuser_on(state);
      // Setting -1 makes the block below run in this same call, so the owner wakes as soon as the
      // lock is released.
      curtain.counter = -1;
      curtain.leave_wait = 0;
    }
  }
  if (curtain.counter < 0) {
    if (curtain.owner >= 0 && curtain.owner < kMaxProcesses && state.processes[curtain.owner].state == PS_PASSIVE)
      state.processes[curtain.owner].state = PS_ACTIVE;
    curtain.owner = kCurtainNone;
    curtain.bits = 0;
  }
}

}  // namespace vexa::script
