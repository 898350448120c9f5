// The progressive Ogg Vorbis decoding state a streamed sample owns: the whole compressed file
// in memory, libvorbisfile's decoder reading it through memory callbacks, and how far it got.
#pragma once

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstdint>

#include "sound/sound.h"

namespace vexa::sound {

struct OggStream {
  OggVorbis_File decoder;
  std::uint8_t* file_data = nullptr;
  long file_size = 0;
  long read_position = 0;
  int decoded = 0;    // bytes of PCM decoded so far into the sample's data
  int bitstream = 0;  // the logical bitstream the decoder reported last
  int done = 0;       // all PCM decoded (or the stream broke off)
  bool decoder_open = false;
};

// The memory callbacks given to libvorbisfile.
ov_callbacks ogg_memory_callbacks();

// Bytes of PCM already valid in the sample's data: all of it for a sample without a stream.
inline long long ogg_decoded(const Sample& sample) {
  return sample.stream ? sample.stream->decoded : sample.length;
}

int load_ogg(Sample& sample, const std::uint8_t* bytes, std::size_t size, const char* name);
void free_ogg_stream(OggStream* stream);

}  // namespace vexa::sound
