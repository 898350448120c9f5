// CD music from ripped track files: the track is loaded as a music sample and played through
// the mixer; pausing remembers the position so that resuming goes on from there.
#include "sound/sound.h"
#include "storage/file.h"

namespace vexa::sound {

void cd_music_stop(CdMusic& music, Mixer& mixer) {
  if (!music.loaded) return;
  stop_sample(mixer, music.sample);
  release_sample(music.sample);
  music.loaded = false;
  music.paused = false;
  music.slot = -1;
}

int cd_music_play(CdMusic& music, Mixer& mixer, storage::Archives& archives, const char* file_name) {
  // A track that is missing or does not load leaves the current one playing.
  std::FILE* probe = storage::file_open(archives, file_name, "rb");
  if (!probe) return 1;
  storage::file_close(archives, probe);
  SampleLoadOptions options;
  options.sound_available = mixer.sound_available;
  options.normalize = music.normalize;
  Sample loaded;
  if (load_sample(archives, loaded, file_name, kSampleMusic, options) != 0) return 2;
  cd_music_stop(music, mixer);
  music.sample = loaded;
  music.loaded = true;
  if (play_sample(mixer, &music.slot, music.sample) < 0) return 2;
  return 0;
}

void cd_music_pause(CdMusic& music, Mixer& mixer) {
  if (!music.loaded || music.paused) return;
  int index = read_handle(mixer, music.slot);
  if (index < 0) return;  // it has already ended
  music.paused_position = slot_position(mixer, index);
  stop_slot(mixer, index);
  music.paused = true;
}

void cd_music_resume(CdMusic& music, Mixer& mixer) {
  if (!music.loaded || !music.paused) return;
  music.paused = false;
  play_sample_at(mixer, &music.slot, music.sample, music.paused_position);
}

}  // namespace vexa::sound
