// Ogg Vorbis samples: the compressed file is kept in memory and libvorbisfile reads it through
// memory callbacks; the PCM buffer is filled progressively by the mixer as the sample plays.
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/log.h"
#include "sound/ogg_stream.h"

namespace vexa::sound {
namespace {

// Lets libvorbisfile decode from a block of memory as if it were a file, and fills a sample's PCM
// step by step. load_ogg copies the compressed bytes into an OggStream, opens the decoder on it
// and sizes a zeroed PCM buffer; decode_more_locked later appends to that buffer. Reads by the
// decoder come back through the callbacks, which share the stream's read_position. The decoder
// keeps a pointer to the stream, so free_ogg_stream clears the decoder before it frees the bytes.
std::size_t memory_read(void* destination, std::size_t size, std::size_t count, void* source) {
  auto* s = static_cast<OggStream*>(source);
  if (size == 0 || s->read_position < 0 || s->read_position >= s->file_size) return 0;
  std::size_t left = static_cast<std::size_t>(s->file_size - s->read_position);
  // Compares by division first, so size * count cannot overflow for a huge count. With size 1,
  // count 8192 and 100 bytes left, 8192 exceeds 101 and the read is cut to 100.
  std::size_t bytes = count > left / size + 1 ? left : size * count;
  if (bytes > left) bytes = left;
  std::memcpy(destination, s->file_data + s->read_position, bytes);
  s->read_position += static_cast<long>(bytes);
  return bytes / size;
}

// Positions outside the file are refused, so the read position always stays inside it.
int memory_seek(void* source, ogg_int64_t offset, int origin) {
  auto* s = static_cast<OggStream*>(source);
  ogg_int64_t target;
  switch (origin) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = s->read_position + offset; break;
    case SEEK_END: target = s->file_size + offset; break;
    default: return -1;
  }
  // The end itself is a valid position: the decoder seeks there to learn the file size, and a read
  // from there returns 0.
  if (target < 0 || target > s->file_size) return -1;
  s->read_position = static_cast<long>(target);
  return 0;
}

int memory_close(void*) { return 0; }  // the sample frees the file data itself

long memory_tell(void* source) { return static_cast<OggStream*>(source)->read_position; }

}  // namespace

ov_callbacks ogg_memory_callbacks() {
  ov_callbacks callbacks;
  callbacks.read_func = memory_read;
  callbacks.seek_func = memory_seek;
  callbacks.close_func = memory_close;
  callbacks.tell_func = memory_tell;
  return callbacks;
}

void free_ogg_stream(OggStream* stream) {
  if (!stream) return;
  // The decoder member has no initial value, so ov_clear may run only after a successful open.
  if (stream->decoder_open) ov_clear(&stream->decoder);
  std::free(stream->file_data);
  delete stream;
}

int load_ogg(Sample& sample, const std::uint8_t* bytes, std::size_t size, const char* name) {
  sample.data = nullptr;
  sample.priority = kDefaultPriority;
  if (size < 4 || std::memcmp(bytes, "OggS", 4) != 0) {
    core::log_printf(2, "Sample %s is neither RIFF WAVE nor Ogg Vorbis.\n", name);
    return 1;
  }
  // Keeps the size within a long even where that type has 32 bits.
  if (size > 0x7fffffffu) {
    core::log_printf(2, "Ogg file %s is too large.\n", name);
    return 1;
  }
  auto* stream = new (std::nothrow) OggStream;
  if (!stream) {
    core::log_printf(0, "Out of memory\n");
    return 1;
  }
  stream->file_size = static_cast<long>(size);
  stream->file_data = static_cast<std::uint8_t*>(std::malloc(size));
  if (!stream->file_data) {
    core::log_printf(0, "Out of memory\n");
    delete stream;
    return 1;
  }
  std::memcpy(stream->file_data, bytes, size);
  if (ov_open_callbacks(stream, &stream->decoder, nullptr, 0, ogg_memory_callbacks()) != 0) {
    core::log_printf(2, "Ogg file %s: the decoder does not accept it.\n", name);
    free_ogg_stream(stream);  // a failed open has cleaned the decoder up itself
    return 1;
  }
  stream->decoder_open = true;
  // From here the sample owns the stream. The failure returns below free nothing and rely on
  // load_sample_memory to call release_sample.
  sample.stream = stream;

  vorbis_comment* comment = ov_comment(&stream->decoder, -1);
  if (comment)
    for (int i = 0; i < comment->comments; ++i)
      if (comment->user_comments[i]) core::log_printf(5, "%s\n", comment->user_comments[i]);
  vorbis_info* info = ov_info(&stream->decoder, -1);
  ogg_int64_t total = ov_pcm_total(&stream->decoder, -1);
  // Two bytes per value: ten seconds of stereo at 44100 Hz give 2 * 2 * 441000 = 1764000 bytes. A
  // null info or a total that is not positive gives 0, so info can be used freely after the next
  // check.
  long long length = info && total > 0 ? static_cast<long long>(info->channels) * 2 * total : 0;
  if (length == 0) {
    core::screen_message("Error in ogg file:%s\n", name);
    return 1;
  }
  if (info->channels <= 0 || info->rate <= 0 || length > kMaxSampleBytes) {
    core::log_printf(2, "Ogg file %s: implausible stream (%d channels, %ld Hz, %lld bytes).\n", name,
                     info->channels, info->rate, length);
    return 1;
  }
  sample.rate = static_cast<std::int32_t>(info->rate);
  sample.channels = info->channels;
  sample.value_bytes = 2;
  sample.length = static_cast<std::int32_t>(length);
  if (sample.channels == 1) sample.rate /= 2;
  sample.play_count = 0;
  // Zeroed memory makes any part that is not decoded yet, or never will be, play as silence.
  sample.data = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(length), 1));
  if (!sample.data) {
    core::log_printf(0, "Ogg file %s: out of memory for %lld bytes of PCM.\n", name, length);
    return 1;
  }
  core::log_printf(5, "\nBitstream is %d channel, %ldHz\n", info->channels, info->rate);
  core::log_printf(5, "\nDecoded length: %ld samples\n", static_cast<long>(length));
  core::log_printf(5, "Encoded by: %s\n", comment && comment->vendor ? comment->vendor : "");
  return 0;
}

int decode_more_locked(Sample& sample, int wanted) {
  OggStream* s = sample.stream;
  if (!s || !sample.data) return 0;
  // A finished stream reports the full request as met, so the caller does not take the silent
  // remainder for a shortage.
  if (s->done || s->decoded >= sample.length) return wanted;
  int count = 0;
  for (;;) {
    // Clipping to the room left keeps ov_read inside the buffer. Each pass asks for the full
    // amount again, so a call can decode more than requested: with plenty of room, wanted 4096 and
    // a first read of 3000, the second may add up to 4096 more.
    if (wanted > sample.length - s->decoded) wanted = sample.length - s->decoded;
    if (wanted <= 0) break;
    // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed values, the PCM layout of a
    // Sample. One call may return fewer bytes than asked, hence the loop.
    long got = ov_read(&s->decoder, reinterpret_cast<char*>(sample.data + s->decoded), wanted, 0, 2, 1,
                       &s->bitstream);
    if (got == OV_HOLE) break;  // a gap in the data: the next call goes on after it
    if (got < 0) {
      // The stream is broken beyond repair: what is left of the sample stays silent.
      core::log_printf(2, "Error in ogg stream (%ld); the rest of the sample is silent.\n", got);
      s->done = 1;
      break;
    }
    if (got == 0) {  // the stream ended before the length it announced
      s->done = 1;
      break;
    }
    s->decoded += static_cast<int>(got);
    count += static_cast<int>(got);
    if (count >= wanted) break;
  }
  if (s->decoded >= sample.length) s->done = 1;
  return count;
}

}  // namespace vexa::sound
