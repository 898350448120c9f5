// Shared by the sound fuzz targets: plays a loaded sample through the mixer to its end (or for
// a bounded number of regions), under every rate mapping, so that the mixer meets its fields.
#pragma once

#include <vector>

#include "sound/sound.h"

namespace vexa::sound::fuzz {

constexpr int kRegionBytes = 3280;
constexpr int kMaxRegions = 64;

inline void play_all(Sample& sample, bool normalize) {
  Mixer mixer;
  reset_mixer(mixer);
  mixer_set_normalize(mixer, normalize);
  std::vector<std::uint8_t> region(kRegionBytes);
  int handle = -1;
  play_sample(mixer, &handle, sample);
  for (int i = 0; i < kMaxRegions && handle >= 0; ++i) mix_region(mixer, region.data(), kRegionBytes);
  stop_sample(mixer, sample);
}

}  // namespace vexa::sound::fuzz
