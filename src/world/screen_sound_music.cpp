// The music entry that survives screen changes (moved from one screen's "Snd list" to the
// next, saved with the game) and the sound entry of a playing film.
#include <cstring>

#include "core/le_bytes.h"
#include "core/log.h"
#include "world/animation.h"
#include "world/animation_internal.h"
#include "world/world.h"

namespace vexa::world {

using namespace anim_detail;

namespace {

void stop_entry(AnimationState& state, ScreenSound& s) {
  int slot = media_of(state).read_handle(s.handle);
  if (slot >= 0) media_of(state).stop_slot(slot);
  s.handle = -1;
}

}  // namespace

void stop_music(AnimationState& state) {
  ScreenSound& m = state.music;
  // Unlinking comes first because resetting the entry below also overwrites its list links.
  if (m.listed && state.music_list) core::list_remove(&m, state.music_list);
  m.listed = 0;
  state.music_list = nullptr;
  if (state.music_loaded) {
    // The slot is stopped before the sample it plays is released.
    stop_entry(state, m);
    media_of(state).release_sample(m.sample);
  }
  m = ScreenSound{};
  m.handle = -1;
  state.music_loaded = false;
  state.music_file[0] = '\0';
  state.music_phase_name[0] = '\0';
}

void music_enter_screen(AnimationState& state, WorldState& world, Screen& screen) {
  if (!state.music_loaded) return;
  // The processes of the screen that started the music are gone.
  state.music.owner = nullptr;
  std::int32_t v = read_phase(world, state.music.phase_var);
  // A stop requested just before the change, which no sound_tick has served yet, ends the music
  // here instead of carrying it over. The v > 0 test keeps negative values, whose high bits are
  // set, from counting as a request.
  if (state.music.phase_var >= 0 && v > 0 && (v & kPhaseStopBit)) {
    stop_music(state);
    return;
  }
  // An entry still linked must not be appended again, as that would break the links of the list it
  // is in.
  if (!state.music.listed) {
    core::list_append(&state.music, &screen.sounds);
    state.music.listed = 1;
    state.music_list = &screen.sounds;
  }
}

bool save_music(AnimationState& state, WorldState& world, RecordStore& database, const char* record_name) {
  (void)world;
  // The zero fill ends both names and fills the record when no music is loaded; load_music reads
  // the empty file name as "no music". Storing that record also replaces one from an earlier save.
  std::vector<std::uint8_t> record(kMusicRecordSize, 0);
  if (state.music_loaded) {
    std::memcpy(record.data(), state.music_file, std::strlen(state.music_file));
    std::memcpy(record.data() + kNameSize, state.music_phase_name, std::strlen(state.music_phase_name));
    // add_sound starts music with pan 0, where left and right are equal, so one side is enough to
    // restore the volume.
    core::write_u32(record.data() + 2 * kNameSize, state.music.left_volume);
    core::write_u32(record.data() + 2 * kNameSize + 4, state.music.sample_volume);
  }
  return database.store(record_name, record);
}

bool load_music(AnimationState& state, WorldState& world, RecordStore& database, const char* record_name) {
  // The old music goes first, so every way out below, failures included, leaves none of it behind.
  stop_music(state);
  std::vector<std::uint8_t> record;
  if (!database.fetch(record_name, record)) return false;
  if (record.size() < static_cast<std::size_t>(kMusicRecordSize)) {
    core::log_printf(1, "Music record %s is too short (%d bytes).\n", record_name, static_cast<int>(record.size()));
    return false;
  }
  char file[kNameSize], phase[kNameSize];
  std::memcpy(file, record.data(), kNameSize);
  std::memcpy(phase, record.data() + kNameSize, kNameSize);
  // A name may fill its whole field in the record, so the last byte is forced to end it.
  file[kNameSize - 1] = phase[kNameSize - 1] = '\0';
  if (!file[0]) return true;  // the game was saved without music
  if (!world.screen) {
    core::log_printf(1, "Cannot start music %s without a screen.\n", file);
    return false;
  }
  // add_sound takes its settings from a process, so a temporary one is filled in to carry them.
  script::Process p{};
  script::reset_params(p);
  p.state = script::PS_ACTIVE;
  p.cycles = 1;
  p.random = 0;
  p.periodic = 0;
  p.volume = core::read_i32(record.data() + 2 * kNameSize);
  p.pan = 0;
  // Variable indexes are not saved, so the name is looked up in the present script; without a name
  // the music has no variable.
  p.phase_var = phase[0] && world.script ? script::find_var(world.script->vars, phase) : kPhaseWait;
  p.loop = 1;
  p.sample_volume = core::read_i32(record.data() + 2 * kNameSize + 4);
  p.preload = 0;
  p.music = 1;
  // Not above 0, so add_sound skips its delay branch and, with periodic and preload at 0, starts
  // the music at once.
  p.delay = -1;
  ScreenSound* s = add_sound(state, world, *world.screen, file, &p, kSampleLoadMode, file);
  // This is also needed because add_sound set the owner to p, which ceases to exist when this
  // function returns.
  state.music.owner = nullptr;  // nobody waits for music restored from a saved game
  return s != nullptr;
}

bool start_film_sound(AnimationState& state, const sound::Sample& sample, int volume) {
  // The earlier film sound must be stopped before the entry is overwritten, or its sample would
  // never be released. The new sample then belongs to the entry, and stop_film_sound releases it.
  stop_film_sound(state);
  ScreenSound& f = state.film;
  f = ScreenSound{};
  f.sample = sample;
  f.handle = -1;
  f.sample_volume = 100;
  pan_volumes(volume, 0, f.left_volume, f.right_volume);
  f.sample.left_volume = f.left_volume;
  f.sample.right_volume = f.right_volume;
  state.film_sound = &f;
  media_of(state).play(f.sample, &f.handle);
  return true;
}

bool start_film_sound_file(AnimationState& state, const char* file, int volume) {
  sound::Sample sample;
  int r = media_of(state).load_sample(file ? file : "", sample, kSampleLoadMode);
  core::log_printf(r == 0 ? 4 : 2, "Loading sample %s :%i\n", file ? file : "", r);
  if (r != 0) return false;
  return start_film_sound(state, sample, volume);
}

bool film_sound_playing(AnimationState& state) {
  // The pointer tells whether the film entry holds a sample at all; the handle tells whether that
  // sample is still playing. A sound that has ended keeps its sample, so rewind_film_sound can
  // play it again.
  if (!state.film_sound) return false;
  return media_of(state).read_handle(state.film.handle) >= 0;
}

void rewind_film_sound(AnimationState& state) {
  if (!state.film_sound) return;
  int slot = media_of(state).read_handle(state.film.handle);
  if (slot >= 0) {
    media_of(state).rewind_slot(slot);
  } else {
    media_of(state).play(state.film.sample, &state.film.handle);  // it had ended: play it from the start
  }
}

void stop_film_sound(AnimationState& state) {
  if (!state.film_sound) return;
  // Stopping needs the handle and releasing needs the sample, so both come before the entry is
  // reset.
  stop_entry(state, state.film);
  media_of(state).release_sample(state.film.sample);
  state.film = ScreenSound{};
  state.film.handle = -1;
  state.film_sound = nullptr;
}

}  // namespace vexa::world
