// The audio-output contract: one looping 44100 Hz 16-bit stereo buffer that plays on its own,
// its play position, and locking byte ranges of it for writing. The sound core (sound/) owns
// the thread that keeps the buffer filled; SDL2 and headless back ends implement the contract.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace vexa::platform {

constexpr int kAudioRate = 44100;
constexpr int kAudioChannels = 2;
constexpr int kAudioBits = 16;
constexpr int kAudioBlockAlign = kAudioChannels * kAudioBits / 8;  // bytes per stereo frame
constexpr int kAudioBytesPerSecond = kAudioRate * kAudioBlockAlign;
constexpr int kAudioBufferBytes = 32768;                            // about 186 ms

// Result codes of the audio calls. Unknown codes may come from a back end as well.
enum AudioResult : long {
  kAudioOk = 0,
  kAudioUnsupported = 1,
  kAudioNoInterface = 2,
  kAudioGeneric = 3,
  kAudioNoAggregation = 4,
  kAudioOutOfMemory = 5,
  kAudioInvalidParameter = 6,
  kAudioAllocated = 7,          // the device is used by another application
  kAudioControlUnavailable = 8,
  kAudioInvalidCall = 9,
  kAudioPriorityNeeded = 10,
  kAudioBadFormat = 11,
  kAudioNoDriver = 12,
  kAudioBufferLost = 13,        // the device went away: restore() brings it back
  kAudioOtherAppHasPriority = 14,
  kAudioUninitialized = 15,
};

struct AudioBufferFormat {
  int bytes = kAudioBufferBytes;
  int rate = kAudioRate;
  int channels = kAudioChannels;
  int bits = kAudioBits;
};

// A locked range of the looping buffer: one part, or two when the range wraps at its end.
struct AudioLock {
  std::uint8_t* part1 = nullptr;
  int bytes1 = 0;
  std::uint8_t* part2 = nullptr;
  int bytes2 = 0;
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;

  virtual long create_device() = 0;                               // open the default output device
  virtual long create_buffer(const AudioBufferFormat& format) = 0;  // the looping buffer, silent
  virtual int volume() = 0;        // output attenuation in hundredths of a decibel (0 = full)
  virtual int buffer_size() = 0;   // bytes of the looping buffer (0 before create_buffer)
  virtual long play() = 0;         // start looping playback
  virtual long stop() = 0;
  // Byte offset in the buffer that is being played now; kAudioBufferLost when the device went.
  virtual long play_position(int& position) = 0;
  virtual long restore() = 0;      // bring a lost buffer back (silent, stopped)
  // Lock bytes [offset, offset + bytes) for writing, wrapping at the end. Until unlock the
  // back end does not read the locked bytes; the lock is never held longer than one fill.
  virtual long lock(int offset, int bytes, AudioLock& out) = 0;
  virtual void unlock(const AudioLock& lock) = 0;
  virtual long release_buffer() = 0;
  virtual long release_device() = 0;
};

// The looping buffer both back ends keep in memory: the writer locks ranges, the consumer
// (a device callback or a pacing thread) copies from the play position and advances it.
struct AudioRing {
  std::vector<std::uint8_t> bytes;
  std::atomic<int> position{0};  // play position, a byte offset below bytes.size()
  std::mutex mutex;              // held by a writer between lock and unlock, and by consume

  void reset(int size) {
    std::lock_guard<std::mutex> guard(mutex);
    bytes.assign(static_cast<std::size_t>(size), 0);
    position = 0;
  }
  long lock(int offset, int count, AudioLock& out) {
    int size = static_cast<int>(bytes.size());
    out = AudioLock{};
    if (size == 0 || offset < 0 || offset >= size || count < 0 || count > size) return kAudioInvalidParameter;
    mutex.lock();
    out.part1 = bytes.data() + offset;
    out.bytes1 = count < size - offset ? count : size - offset;
    if (out.bytes1 < count) {
      out.part2 = bytes.data();
      out.bytes2 = count - out.bytes1;
    }
    return kAudioOk;
  }
  void unlock() { mutex.unlock(); }
  // Copies the next `count` bytes from the play position to `out` (when given) and advances.
  void consume(std::uint8_t* out, int count) {
    std::lock_guard<std::mutex> guard(mutex);
    int size = static_cast<int>(bytes.size());
    if (size == 0) {
      if (out) std::memset(out, 0, static_cast<std::size_t>(count));
      return;
    }
    int pos = position;
    int done = 0;
    while (done < count) {
      int piece = count - done < size - pos ? count - done : size - pos;
      if (out) std::memcpy(out + done, bytes.data() + pos, static_cast<std::size_t>(piece));
      done += piece;
      pos = (pos + piece) % size;
    }
    position = pos;
  }
};

std::unique_ptr<AudioOutput> make_sdl2_audio();

// Headless output: consumes the buffer at the real pace on its own thread (paced) or only
// when a test pulls frames (manual), and keeps what it consumed so tests can read the mix.
struct HeadlessAudioConfig {
  bool paced = true;
  std::size_t capture_limit = 64u << 20;  // bytes of consumed PCM kept; older bytes are dropped
  long fail_create_device = kAudioOk;     // a result to return from create_device (tests)
  long fail_create_buffer = kAudioOk;
  long fail_play = kAudioOk;
};

class HeadlessAudio : public AudioOutput {
 public:
  virtual void pull(int frames) = 0;                     // consume frames now (any mode)
  virtual std::vector<std::uint8_t> take_captured() = 0;  // the consumed PCM since the last take
  virtual void lose_buffer() = 0;                         // the next play_position reports loss
};

std::unique_ptr<HeadlessAudio> make_headless_audio(const HeadlessAudioConfig& config = {});

}  // namespace vexa::platform
