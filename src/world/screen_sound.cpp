// Screen sounds: samples started by scripts on the current screen, with cycles, delays,
// random and periodic pauses, preloading, phase variables and the process that waits for them.
#include <algorithm>
#include <cstring>

#include "core/log.h"
#include "world/animation.h"
#include "world/animation_internal.h"
#include "world/world.h"

namespace vexa::world {

using namespace anim_detail;

namespace {

// Both rates serve add_sound when sound is off: a sample's length in bytes becomes the sleep of
// the process that would have waited for it.
constexpr int kBytesPerSecond = 176400;  // 44100 Hz, 16-bit stereo
constexpr int kSleepTicksPerSecond = 24;

// The volumes handed to the mixer: the script's left and right volume scaled by sample_volume.
void apply_volumes(ScreenSound& s) {
  int sv = std::clamp(s.sample_volume, 0, 100);
  // The script's volumes stay unscaled in the entry and only the sample gets the product, so
  // scaling again never compounds. Left 80 at sample_volume 50 gives 40.
  s.sample.left_volume = s.left_volume * sv / 100;
  s.sample.right_volume = s.right_volume * sv / 100;
}

void start(AnimationState& state, ScreenSound& s) {
  media_of(state).play(s.sample, &s.handle);
}

void stop(AnimationState& state, ScreenSound& s) {
  int slot = media_of(state).read_handle(s.handle);
  if (slot >= 0) media_of(state).stop_slot(slot);
  // -1 stands for "not playing", so a second stop finds no slot and does nothing.
  s.handle = -1;
}

void release(AnimationState& state, sound::Sample& sample) {
  media_of(state).release_sample(sample);
  // Blanking the copy keeps the entry from referring to data that was just released.
  sample = sound::Sample{};
}

ScreenSound* find_or_report(WorldState& world, Screen& screen, int index) {
  ScreenSound* s = find_sound_by_phase(screen, index);
  if (!s) core::log_printf(1, "Cannot find sample associated with phase_var %s.\n", var_name(world, index));
  return s;
}

// The end of a sound: its variable reads 0, or the process that waited for it goes on.
void finish(AnimationState& state, WorldState& world, Screen& screen, ScreenSound*& s) {
  // This must come before the removal below, which clears the owner and hands the entry back to
  // the list. A sound with a variable reports its end there; one with kPhaseWait has a passive
  // process to wake.
  if (s->phase_var != kPhaseWait) write_phase(world, s->phase_var, 0);
  else release_waiter(s->owner);
  // Music takes its own way out because remove_sound would only unlink it; stop_music also
  // releases the sample and clears the names kept for saving.
  if (s == &state.music) {
    stop_music(state);
    s = nullptr;
    return;
  }
  s->sample.loop = 0;
  remove_sound(state, screen, s);
}

}  // namespace

// The side the pan points to keeps the full volume and the other is lowered. Volume 80 with pan
// -50 gives left 80 and right 50 * 80 / 100 = 40; pan 25 gives left 60 and right 80. Out-of-range
// input is clamped first.
void pan_volumes(int volume, int pan, std::int32_t& left, std::int32_t& right) {
  volume = std::clamp(volume, 0, 100);
  pan = std::clamp(pan, -100, 100);
  if (pan < 0) {
    left = volume;
    right = (pan + 100) * volume / 100;
  } else {
    left = (100 - pan) * volume / 100;
    right = volume;
  }
}

bool sound_playing(AnimationState& state, const ScreenSound& s) {
  int h = media_of(state).read_handle(s.handle);
  return h >= 0;
}

// When several sounds share a variable, the first in list order wins; the walk still visits the
// rest.
ScreenSound* find_sound_by_phase(Screen& screen, int index) {
  ScreenSound* found = nullptr;
  core::list_for_each<ScreenSound>(&screen.sounds, [&](ScreenSound* s) {
    if (!found && s->phase_var == index) found = s;
  });
  return found;
}

ScreenSound* add_sound(AnimationState& state, WorldState& world, Screen& screen, const char* file,
                       script::Process* process, int load_mode, const char* name) {
  const char* shown = name ? name : "";
  sound::Sample loaded;
  // Loading comes before any entry is touched, so a file that fails to load leaves the current
  // music and the list as they were.
  int r = media_of(state).load_sample(file ? file : "", loaded, load_mode);
  core::log_printf(r == 0 ? 4 : 2, "Loading sample %s(%s) :%i\n", shown, file ? file : "", r);
  if (r != 0) return nullptr;

  const bool music = process && process->music;
  ScreenSound* s;
  if (music) {
    // There is one music entry and it lives in the state, not in the screen's pool, so the old
    // music must be unlinked and released before the entry is reused. For the same reason it must
    // never go through list_release.
    stop_music(state);
    s = &state.music;
    *s = ScreenSound{};
    core::list_append(s, &screen.sounds);
    s->listed = 1;
    state.music_list = &screen.sounds;
    state.music_loaded = true;
    copy_name(state.music_file, file);
    // The variable is kept by name as well as by index, since save_music writes the name and
    // load_music looks it up again.
    copy_name(state.music_phase_name, var_name(world, process->phase_var));
  } else {
    core::ListItem* item = core::list_take_free(&screen.sounds);
    if (!item) {
      // A script that starts more samples than a screen holds loses the extra one, not the game.
      core::log_printf(1, "Out of items in list %s.\n", screen.sounds.name);
      release(state, loaded);
      return nullptr;
    }
    s = static_cast<ScreenSound*>(item);
    // The entry may hold values from an earlier sound, so it is zeroed, but its list links have to
    // survive the memset and are put back afterwards.
    core::ListItem links = *item;
    std::memset(static_cast<void*>(s), 0, sizeof(ScreenSound));
    static_cast<core::ListItem&>(*s) = links;
    core::list_append(s, &screen.sounds);
    s->listed = 1;
    s->owner = process;
  }
  s->handle = -1;
  s->sample = loaded;
  s->left_volume = s->sample.left_volume;
  s->right_volume = s->sample.right_volume;
  s->sample_volume = 100;
  copy_name(s->name, name);
  s->phase_var = kPhaseWait;
  // Without a process the sample plays once at its own volumes. sound_tick skips entries that have
  // no owner, so this one stays listed until something removes it.
  if (!process) {
    start(state, *s);
    return s;
  }

  script::Process& p = *process;
  if (music) {
    s->sample.type = sound::kSampleMusic;  // music follows the music volume
    s->owner = process;
  } else {
    ring_join(p.samples, s);
  }
  s->cycles = p.cycles;
  s->random = p.random;
  s->periodic = p.periodic;
  s->phase_var = p.phase_var;
  s->preload = p.preload;
  s->delay = 0;
  // sound_tick makes periodic and random repeats by waiting for the sample to end, so looping is
  // passed on only when neither is set.
  if (p.loop && !p.periodic && !p.random) s->sample.loop = p.loop;
  pan_volumes(p.volume, music ? 0 : p.pan, s->left_volume, s->right_volume);
  s->sample_volume = p.sample_volume;
  apply_volumes(*s);

  // The extra cycle pays for the first start, which sound_tick makes by lowering the count. With
  // delay 3 and cycles 1 the count becomes 2; three ticks use up the delay, the fourth lowers the
  // count to 1 and starts the sound, and after it ends the count reaches 0 and the sound is
  // finished.
  if (p.delay > 0) {
    s->cycles += 1;
    s->delay = p.delay;
  } else if (p.periodic) {
    // Only a delay of exactly 0 plays at once; a negative one waits for the first pause. Periodic
    // 50 with random 10 gives pauses of 50 to 59 ticks.
    if (p.delay == 0) start(state, *s);
    s->delay = p.random > 0 ? core::random_below(animation_random(state), p.random) + p.periodic : p.periodic;
  } else if (!s->preload) {
    start(state, *s);
  }

  const bool sound_on = media_of(state).sound_on();
  if (p.phase_var != kPhaseWait) {
    std::int32_t v = read_phase(world, p.phase_var);
    // With sound off, a variable at 0 stays 0, so a script polling it sees the sound as already
    // ended.
    write_phase(world, p.phase_var, (v != 0 || sound_on) ? 1 : 0);
  } else if (sound_on) {
    // The process sleeps without a time limit here; finish wakes it through release_waiter.
    p.state = script::PS_PASSIVE;
  } else {
    // With sound off the process still waits as long as the sample would last: 352800 bytes * 24 /
    // 176400 = 48 ticks. The product is taken in 64 bits because 32 would overflow above about 89
    // million bytes.
    p.sleep = static_cast<std::int32_t>(static_cast<long long>(s->sample.length) * kSleepTicksPerSecond / kBytesPerSecond);
  }
  return s;
}

void remove_sound(AnimationState& state, Screen& screen, ScreenSound*& s) {
  if (!s) return;
  stop(state, *s);
  if (s == &state.music) {
    // Music may be linked to a list other than this screen's, so the remembered list is used. Its
    // sample stays loaded.
    if (s->listed && state.music_list) core::list_remove(s, state.music_list);
    s->listed = 0;
    state.music_list = nullptr;
    s = nullptr;
    return;
  }
  release(state, s->sample);
  // The entry has to leave its owner's ring before it returns to the pool, or the process would
  // keep a link to a reusable entry.
  if (s->owner) ring_leave(s->owner->samples, s);
  s->owner = nullptr;
  if (s->listed) core::list_release(s, &screen.sounds);
  s->listed = 0;
  s = nullptr;
}

void sound_tick(AnimationState& state, WorldState& world, Screen& screen) {
  core::list_for_each<ScreenSound>(&screen.sounds, [&](ScreenSound* s) {
    const bool scripted = s->preload || s == &state.music;
    // For preloaded sounds and music the variable is the control: 0 is ended, 1 is playing, and
    // higher bits are requests from scripts. The countdown below is not used for them.
    if (scripted && s->phase_var >= 0) {
      std::int32_t v = read_phase(world, s->phase_var);
      if (v <= 1) {
        if (v == 1 && !sound_playing(state, *s)) write_phase(world, s->phase_var, 0);
        return;
      }
      // Both bits are tested on the value read above, so a play and a stop asked for in the same
      // tick start the sound and then end it.
      if (v & kPhasePlayBit) {
        write_phase(world, s->phase_var, 1);
        if (sound_playing(state, *s)) stop(state, *s);
        start(state, *s);
      }
      if (v & kPhaseStopBit) {
        if (sound_playing(state, *s)) s->preload = 0;
        finish(state, world, screen, s);
      }
      return;
    }
    if (sound_playing(state, *s) || !s->owner) return;
    if (s->delay > 0) {
      s->delay -= 1;
      return;
    }
    s->cycles -= 1;
    // A random or periodic sound goes on whatever its cycle count says; the others end when the
    // count reaches 0.
    if (s->cycles > 0 || s->random > 0 || s->periodic > 0) {
      s->delay = s->random > 0 ? core::random_below(animation_random(state), s->random) + s->periodic : s->periodic;
      start(state, *s);
      return;
    }
    finish(state, world, screen, s);
  });
  if (world.script) script::resume_finished(*world.script);
}

void play_preloaded_sound(AnimationState& state, WorldState& world, Screen& screen, int index) {
  (void)state;
  if (index < 0) return;
  // Only the request bit is set here; the sound starts at the next sound_tick, which reads the bit
  // for preloaded sounds and music. Or-ing keeps a request already waiting.
  if (find_or_report(world, screen, index)) write_phase(world, index, read_phase(world, index) | kPhasePlayBit);
}

void stop_sound(AnimationState& state, WorldState& world, Screen& screen, int index) {
  (void)state;
  if (index < 0) return;
  if (find_or_report(world, screen, index)) write_phase(world, index, read_phase(world, index) | kPhaseStopBit);
}

bool set_sound_volume(AnimationState& state, WorldState& world, Screen& screen, int index, int volume, int pan) {
  (void)state;
  (void)world;
  if (index < 0) return false;
  ScreenSound* s = find_sound_by_phase(screen, index);
  if (!s) return false;
  // The sample_volume given at the start still applies: volume 50, pan 0 and sample_volume 80 give
  // 40 on both sides.
  pan_volumes(volume, pan, s->left_volume, s->right_volume);
  apply_volumes(*s);
  return true;
}

}  // namespace vexa::world
