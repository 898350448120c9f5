// Internals of the WAVE reader: the chunk walk over a file held in memory and normalisation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sound/sound.h"

namespace vexa::sound {

int load_wav(Sample& sample, const std::uint8_t* bytes, std::size_t size, const char* name,
             const SampleLoadOptions& options);
// Scales 16-bit values so that the loudest becomes +/-32760; silence is left as it is.
void normalize_pcm(std::uint8_t* data, int length);

}  // namespace vexa::sound
