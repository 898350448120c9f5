// Loading a sample: RIFF WAVE with uncompressed PCM read (and optionally normalised) at once,
// anything else tried as Ogg Vorbis; and releasing what a sample owns.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/le_bytes.h"
#include "core/log.h"
#include "sound/ogg_stream.h"
#include "sound/wav.h"
#include "storage/file.h"

namespace vexa::sound {
namespace {

// Turns the bytes of a sound file into a Sample that owns its PCM. load_sample reads the file and
// hands it to load_sample_memory, which picks load_wav or load_ogg by the leading signature.
// load_wav walks the chunks for the format and then the data, copies the PCM and may pass it to
// normalize_pcm. Whichever loader fails, load_sample_memory releases what it had attached and
// resets the record, so the loaders can return in the middle of their work.
constexpr int kNormalizePeak = 32760;
// The last format field read is the two bytes at offset 12, so a usable chunk has at least 14.
constexpr int kWavFormatBytes = 14;
constexpr int kPcmFormatTag = 1;

// Overwrites the pointers without freeing them, so the sample must own nothing at this point.
void reset_sample(Sample& sample, int type) {
  sample = Sample{};
  sample.priority = kDefaultPriority;
  sample.left_volume = sample.right_volume = kFullVolume;
  sample.type = type;
}

// Finds the next chunk header at or after `pos` whose id passes `wanted`; false at the end.
template <typename Want>
bool find_chunk(const std::uint8_t* bytes, std::size_t size, std::size_t& pos, Want wanted,
                std::uint32_t& chunk_size) {
  // The whole eight-byte header must lie inside the file before it is read. On success pos stays
  // at that header, not at the chunk's contents.
  while (pos + 8 <= size) {
    chunk_size = core::read_u32(bytes + pos + 4);
    if (wanted(bytes + pos, chunk_size)) return true;
    pos += 8 + static_cast<std::size_t>(chunk_size);
  }
  return false;
}

}  // namespace

// Finds the largest magnitude in one pass and scales by it in a second. With a peak of 16380, a
// value of 8190 becomes 8190 * 32760 / 16380 = 16380. An odd last byte is left alone.
void normalize_pcm(std::uint8_t* data, int length) {
  if (!data || length < 2) return;
  int count = length / 2;
  int highest = 0, lowest = 0;
  for (int i = 0; i < count; ++i) {
    std::int16_t v;
    // Copying through memcpy needs no alignment of the byte buffer.
    std::memcpy(&v, data + 2 * i, 2);
    highest = std::max<int>(highest, v);
    lowest = std::min<int>(lowest, v);
  }
  // Negating as int matters: -(-32768) is 32768, which does not fit in 16 bits.
  int peak = std::max(highest, -lowest);
  if (peak == 0) return;
  for (int i = 0; i < count; ++i) {
    std::int16_t v;
    std::memcpy(&v, data + 2 * i, 2);
    // The product is at most 32768 * 32760, which still fits in a 32-bit int.
    v = static_cast<std::int16_t>(v * kNormalizePeak / peak);
    std::memcpy(data + 2 * i, &v, 2);
  }
}

// Expects the RIFF and WAVE signature to be checked already. On failure the sample may be partly
// filled in; the caller resets it.
int load_wav(Sample& sample, const std::uint8_t* bytes, std::size_t size, const char* name,
             const SampleLoadOptions& options) {
  // The first chunk follows the 12-byte RIFF header.
  std::size_t pos = 12;
  std::uint32_t chunk = 0;
  auto is_format = [](const std::uint8_t* id, std::uint32_t length) {
    return std::memcmp(id, "fmt ", 4) == 0 && length >= kWavFormatBytes;
  };
  if (!find_chunk(bytes, size, pos, is_format, chunk)) {
    core::log_printf(2, "WAVE: no format chunk in %s.\n", name);
    return 1;
  }
  // The chunk's stated length proves nothing about the file's real size, so the bytes about to be
  // read are checked separately.
  if (pos + 8 + kWavFormatBytes > size) {
    core::log_printf(2, "WAVE: short format chunk in %s.\n", name);
    return 1;
  }
  const std::uint8_t* fmt = bytes + pos + 8;
  int tag = core::read_u16(fmt), channels = core::read_u16(fmt + 2), block_align = core::read_u16(fmt + 12);
  std::uint32_t rate = core::read_u32(fmt + 4);
  if (tag != kPcmFormatTag) {
    core::log_printf(2, "WAVE: %s is not PCM (format %d).\n", name, tag);
    return 1;
  }
  // Zero channels would cause a division by zero below, and the rate has to fit a signed 32-bit
  // field.
  if (channels == 0 || rate > 0x7fffffffu) {
    core::log_printf(2, "WAVE: bad format fields in %s (channels %d, rate %u).\n", name, channels, rate);
    return 1;
  }
  pos += 8 + static_cast<std::size_t>(chunk);
  sample.channels = channels;
  sample.rate = static_cast<std::int32_t>(rate);
  // For 16-bit stereo the block is 4 bytes, and 4 / 2 gives 2 bytes per value.
  sample.value_bytes = block_align / channels;
  sample.play_count = 0;
  if (channels == 1) sample.rate /= 2;

  auto is_data = [](const std::uint8_t* id, std::uint32_t) { return std::memcmp(id, "data", 4) == 0; };
  // The data chunk normally follows the format chunk; a file that has it first still loads.
  if (!find_chunk(bytes, size, pos, is_data, chunk) && (pos = 12, !find_chunk(bytes, size, pos, is_data, chunk))) {
    core::log_printf(2, "WAVE: no data chunk in %s.\n", name);
    return 1;
  }
  std::size_t start = pos + 8;
  // find_chunk guarantees that start is not beyond size, so the subtraction cannot wrap; adding
  // chunk to start could.
  if (chunk > size - start) {
    core::log_printf(2, "WAVE: data chunk of %s runs past the end of the file (%u bytes, %zu left).\n", name, chunk,
                     size - start);
    return 1;
  }
  if (chunk > static_cast<std::uint32_t>(kMaxSampleBytes)) {
    core::log_printf(2, "WAVE: %s is too long (%u bytes).\n", name, chunk);
    return 1;
  }
  sample.length = static_cast<std::int32_t>(chunk);
  // An empty data chunk still gets one byte, so a null pointer means only that memory ran out.
  sample.data = static_cast<std::uint8_t*>(std::calloc(chunk ? chunk : 1, 1));
  if (!sample.data) {
    core::log_printf(0, "WAVE: out of memory for %s (%u bytes).\n", name, chunk);
    sample.length = 0;
    return 1;
  }
  // Without sound the format is kept and the PCM stays silent: nothing will mix it.
  if (options.sound_available) {
    std::memcpy(sample.data, bytes + start, chunk);
    if (options.normalize) normalize_pcm(sample.data, sample.length);
  }
  return 0;
}

int load_sample_memory(Sample& sample, const std::uint8_t* bytes, std::size_t size, const char* name, int type,
                       const SampleLoadOptions& options) {
  reset_sample(sample, type);
  if (!name) name = "";
  // Null bytes count as an empty file, which load_ogg rejects by its size before it reads
  // anything.
  if (!bytes) size = 0;
  int result;
  if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0)
    result = load_wav(sample, bytes, size, name, options);
  else
    result = load_ogg(sample, bytes, size, name);
  if (result != 0) {
    // A failed load leaves an empty record behind, owning nothing.
    release_sample(sample);
    reset_sample(sample, type);
  }
  return result;
}

// Both loaders copy what they keep, so the file buffer may go when this returns. A null name or a
// failed read returns 1 with the sample already reset, so its old contents must have been released
// before the call.
int load_sample(storage::Archives& archives, Sample& sample, const char* name, int type,
                const SampleLoadOptions& options) {
  reset_sample(sample, type);
  std::vector<std::uint8_t> bytes;
  if (!name || !storage::file_read_all(archives, name, bytes)) return 1;
  return load_sample_memory(sample, bytes.data(), bytes.size(), name, type, options);
}

// Clears the pointers and the length, so a second call has nothing to free. The format fields
// stay. Slots playing the sample must be stopped first, as they refer to it by pointer.
void release_sample(Sample& sample) {
  if (sample.stream) free_ogg_stream(sample.stream);
  sample.stream = nullptr;
  std::free(sample.data);
  sample.data = nullptr;
  sample.length = 0;
}

}  // namespace vexa::sound
