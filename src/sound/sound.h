// The sound subsystem: samples (WAV and Ogg Vorbis), the eight mixing slots, the sound thread
// that keeps the looping output buffer filled, and CD music played from ripped track files.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

#include "platform/audio.h"
#include "platform/cd_audio.h"

namespace vexa::core {
struct Options;
}
namespace vexa::storage {
struct Archives;
}

namespace vexa::sound {

struct OggStream;  // progressive Ogg Vorbis decoding state (ogg_stream.h)

constexpr int kDefaultPriority = 100;
constexpr int kFullVolume = 100;
constexpr int kMaxSampleBytes = 1 << 29;  // PCM of one sample: about 50 minutes of stereo

enum SampleType { kSampleMusic = 0, kSampleSpeech = 1, kSampleEffect = 2, kSampleFullVolume = 3 };

// One sound as its owner keeps it. PCM is 16-bit signed little-endian, channels interleaved.
// Plain and trivially copyable so owners can keep it in list items; free it with release_sample.
struct Sample {
  std::uint8_t* data = nullptr;
  std::int32_t length = 0;       // bytes of data
  std::int32_t rate = 0;         // file rate, halved for one-channel files; selects the mixing
  std::int32_t value_bytes = 0;  // 2 (16-bit) or 1 (8-bit)
  std::int32_t channels = 0;
  std::int32_t play_count = 0;   // slots playing it; guarded by the mixer lock
  std::int32_t priority = kDefaultPriority;  // smaller is more important
  std::int32_t loop = 0;
  std::int32_t left_volume = kFullVolume, right_volume = kFullVolume;  // 0..100
  std::int32_t type = kSampleEffect;
  OggStream* stream = nullptr;
};
static_assert(std::is_trivially_copyable_v<Sample>);

constexpr int kMixSlots = 8;

struct MixSlot {
  int* handle = nullptr;  // the owner's int holding this slot's index; set to -1 when it ends
  int active = 0;
  int position = 0;       // byte offset in the sample's data
  Sample* sample = nullptr;
};

// Engine volumes by sample type (0..100), set from the engine variables.
struct SoundVolumes {
  int music = 80;   // "music_volume"
  int speech = 100; // "tell_volume"
  int effects = 100;  // "sound_volume"
};

// The mixer and its output: whole-run state, created at start-up and emptied by reset_mixer
// (after start and at shutdown). Tests make a fresh one.
struct Mixer {
  // Guarded by `lock`: the slot table, the active count, positions, play counts and volumes.
  std::mutex lock;
  MixSlot slots[kMixSlots] = {};
  int active_count = 0;
  SoundVolumes volumes;
  int divisor = 100;            // 800 with the normalize_sample option
  bool reference_mix = false;   // mix with the slow reference twin (tests and diagnosis)

  std::atomic<bool> sound_available{false};  // every start request is refused while clear
  std::atomic<bool> clear_pending{false};    // reset_mixer asks the sound thread to clear the buffer

  // Output state: touched by sound_start/sound_close and, in between, only by the sound thread.
  std::unique_ptr<platform::AudioOutput> output;
  int buffer_size = 0;
  int write_cursor = -1;        // byte offset in the buffer; -1 = not yet placed
  bool error_reported = false;
  std::uint32_t last_poll_ms = 0;
  long poll_counter = 0;
  int alternating = 1;
  int loglevel = 1;             // "loglevel" option: decides what the poll shows on screen

  bool run_thread = true;       // false: no sound thread, the caller polls (deterministic tests)
  std::thread thread;
  std::mutex wake_mutex;
  std::condition_variable wake;
  bool stop_thread = false;     // guarded by wake_mutex
};

// Output and thread.
int sound_start(Mixer& mixer, std::unique_ptr<platform::AudioOutput> device, const core::Options& options);
void sound_close(Mixer& mixer);
void reset_mixer(Mixer& mixer);
void sound_poll(Mixer& mixer, std::uint32_t now_ms);  // one wake-up of the sound thread
void report_ds_error(const char* text, long code, bool on_screen);
const char* audio_error_name(long code, char* unknown_buffer, int size);

// Slots. Indices are 0..7; -1 means none. play_sample also stores the index in *handle (under
// the lock); the owner reads it back with read_handle while the sound thread runs.
int play_sample(Mixer& mixer, int* handle, Sample& sample);
// The same, starting at a byte position of the sample (resuming paused music).
int play_sample_at(Mixer& mixer, int* handle, Sample& sample, int position);
void stop_slot(Mixer& mixer, int index);
void rewind_slot(Mixer& mixer, int index);
void mixer_set_volumes(Mixer& mixer, const SoundVolumes& volumes);
void mixer_set_normalize(Mixer& mixer, bool normalize_sample);
// Reads, under the lock, values the sound thread may change: an owner's handle and a play count.
int read_handle(Mixer& mixer, const int& handle);
int sample_play_count(Mixer& mixer, const Sample& sample);
// Stops every slot that plays this sample (before its owner frees it).
void stop_sample(Mixer& mixer, Sample& sample);
int slot_position(Mixer& mixer, int index);  // -1 for an inactive slot

// Mixes n bytes of output (n/4 stereo frames) from the slots; takes the lock slot by slot.
void mix_region(Mixer& mixer, std::uint8_t* out, int n);

// Loading. Returns 0 on success, 1 on failure.
struct SampleLoadOptions {
  bool sound_available = true;  // false: keep the format only, the PCM is not read (silence)
  bool normalize = true;        // "normalize_sample"
};
int load_sample(storage::Archives& archives, Sample& sample, const char* name, int type,
                const SampleLoadOptions& options);
// Loads from bytes already in memory (the fuzzers and the WAV/Ogg decoders share this).
int load_sample_memory(Sample& sample, const std::uint8_t* bytes, std::size_t size, const char* name, int type,
                       const SampleLoadOptions& options);
// Decodes further PCM of a streamed sample; the bytes decoded by this call. Sound thread, lock held.
int decode_more_locked(Sample& sample, int wanted);
void release_sample(Sample& sample);

// CD music from ripped track files, played through the mixer as music.
// Whole-run state beside the Mixer; the platform CD layer reaches it through a CdMusicPlayer.
struct CdMusic {
  Sample sample;
  int slot = -1;
  bool loaded = false;
  bool paused = false;
  int paused_position = 0;
  bool normalize = true;  // "normalize_sample" for ripped WAV tracks
};
// 0 played; 1 no such file; 2 a file that would not load.
int cd_music_play(CdMusic& music, Mixer& mixer, storage::Archives& archives, const char* file_name);
void cd_music_stop(CdMusic& music, Mixer& mixer);
void cd_music_pause(CdMusic& music, Mixer& mixer);
void cd_music_resume(CdMusic& music, Mixer& mixer);
// The CD layer's player: ripped tracks played as CD music through the mixer.
class CdMusicPlayer final : public platform::CdPlayer {
 public:
  CdMusicPlayer(CdMusic& music, Mixer& mixer, storage::Archives& archives)
      : music_(music), mixer_(mixer), archives_(archives) {}
  int play(const char* file_name) override { return cd_music_play(music_, mixer_, archives_, file_name); }
  void stop() override { cd_music_stop(music_, mixer_); }
  void pause() override { cd_music_pause(music_, mixer_); }
  void resume() override { cd_music_resume(music_, mixer_); }

 private:
  CdMusic& music_;
  Mixer& mixer_;
  storage::Archives& archives_;
};

// The sound self-test sample "f001.wav" that the walking code plays. Whole-run state.
constexpr const char* kTestSampleName = "f001.wav";
struct TestSample {
  Sample sample;
  bool loaded = false;
};
// Nothing (0) while sound is off; the first call only loads (without normalisation), every
// later call starts the sample without a slot handle and returns the slot or -1.
int play_test_sample(TestSample& test, Mixer& mixer, storage::Archives& archives);
void free_test_sample(TestSample& test, Mixer& mixer);

}  // namespace vexa::sound
