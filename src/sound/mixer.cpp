// The eight mixing slots: starting a sample (with the priority replacement rule), stopping and
// rewinding slots, and the values the main thread sets or reads under the mixer lock.
#include <algorithm>

#include "core/log.h"
#include "sound/mix.h"

namespace vexa::sound {

void reset_mixer(Mixer& mixer) {
  {
    std::lock_guard<std::mutex> guard(mixer.lock);
    // Playing slots end as if stopped, so owners see their handles and play counts drop.
    for (int i = 0; i < kMixSlots; ++i) end_slot_locked(mixer, i);
    for (MixSlot& slot : mixer.slots) slot = MixSlot{};
    mixer.active_count = 0;
  }
  // The output buffer belongs to the sound thread: it clears it at its next poll.
  mixer.clear_pending = true;
  mixer.sound_available = true;
}

int play_sample_at(Mixer& mixer, int* handle, Sample& sample, int position) {
  if (!mixer.sound_available) return -1;
  std::lock_guard<std::mutex> guard(mixer.lock);
  int index = -1;
  for (int i = 0; i < kMixSlots; ++i)
    if (!mixer.slots[i].active) {
      index = i;
      break;
    }
  if (index < 0) {
    // All busy: the first slot with the least important sample gives way, unless the new
    // sample is less important still.
    index = 0;
    for (int i = 1; i < kMixSlots; ++i)
      if (mixer.slots[i].sample->priority > mixer.slots[index].sample->priority) index = i;
    if (sample.priority > mixer.slots[index].sample->priority) {
      core::log_printf(5, "Cannot start sample (type=%d,priority=%d).\n", sample.type, sample.priority);
      return -1;
    }
    end_slot_locked(mixer, index);
  }
  MixSlot& slot = mixer.slots[index];
  slot.handle = handle;
  slot.position = position > 0 && position < sample.length ? position : 0;
  slot.sample = &sample;
  slot.active = 1;
  sample.play_count += 1;
  mixer.active_count += 1;
  // The owner's int gets the index here, under the lock, so a slot that ends at once can never
  // leave a stale index behind.
  if (handle) *handle = index;
  return index;
}

int play_sample(Mixer& mixer, int* handle, Sample& sample) { return play_sample_at(mixer, handle, sample, 0); }

void stop_slot(Mixer& mixer, int index) {
  if (index < 0 || index >= kMixSlots) return;
  std::lock_guard<std::mutex> guard(mixer.lock);
  end_slot_locked(mixer, index);
}

void rewind_slot(Mixer& mixer, int index) {
  if (index < 0 || index >= kMixSlots) return;
  std::lock_guard<std::mutex> guard(mixer.lock);
  // The play count is left as it is: it counts every slot that plays the sample.
  if (mixer.slots[index].active) mixer.slots[index].position = 0;
}

void stop_sample(Mixer& mixer, Sample& sample) {
  std::lock_guard<std::mutex> guard(mixer.lock);
  for (int i = 0; i < kMixSlots; ++i)
    if (mixer.slots[i].active && mixer.slots[i].sample == &sample) end_slot_locked(mixer, i);
}

void mixer_set_volumes(Mixer& mixer, const SoundVolumes& volumes) {
  std::lock_guard<std::mutex> guard(mixer.lock);
  mixer.volumes.music = std::clamp(volumes.music, 0, kFullVolume);
  mixer.volumes.speech = std::clamp(volumes.speech, 0, kFullVolume);
  mixer.volumes.effects = std::clamp(volumes.effects, 0, kFullVolume);
}

void mixer_set_normalize(Mixer& mixer, bool normalize_sample) {
  std::lock_guard<std::mutex> guard(mixer.lock);
  mixer.divisor = normalize_sample ? kNormalizeDivisor : kPlainDivisor;
}

int read_handle(Mixer& mixer, const int& handle) {
  std::lock_guard<std::mutex> guard(mixer.lock);
  return handle;
}

int sample_play_count(Mixer& mixer, const Sample& sample) {
  std::lock_guard<std::mutex> guard(mixer.lock);
  return sample.play_count;
}

int slot_position(Mixer& mixer, int index) {
  if (index < 0 || index >= kMixSlots) return -1;
  std::lock_guard<std::mutex> guard(mixer.lock);
  return mixer.slots[index].active ? mixer.slots[index].position : -1;
}

}  // namespace vexa::sound
