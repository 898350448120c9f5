// Internals of the mixer: the per-slot mixing step and the PCM adders it uses, a fast one and
// its slow, obviously correct twin. Callers hold the mixer lock where the name says so.
#pragma once

#include <cstdint>

#include "sound/sound.h"

namespace vexa::sound {

constexpr int kNormalizeDivisor = 800;
constexpr int kPlainDivisor = 100;

struct MixGains {
  int left = 0, right = 0;  // v x left_volume / 100 and v x right_volume / 100
  int divisor = kPlainDivisor;
};

// Adds out_bytes of output at out from the sample values at src (src_bytes of them readable),
// mapped by the stored rate and channel count. Never reads or writes outside the two ranges.
void add_pcm(std::uint8_t* out, int out_bytes, const std::uint8_t* src, int src_bytes, int rate, int channels,
             const MixGains& gains);
void add_pcm_reference(std::uint8_t* out, int out_bytes, const std::uint8_t* src, int src_bytes, int rate,
                       int channels, const MixGains& gains);

int type_volume(const SoundVolumes& volumes, int type);
// Mixes the slot's share of one region of n output bytes; ends it when a one-shot sample ends.
void mix_slot_locked(Mixer& mixer, int index, std::uint8_t* out, int n);
void end_slot_locked(Mixer& mixer, int index);

}  // namespace vexa::sound
