// SDL2 audio output: an SDL device in callback mode plays the in-memory looping buffer, so the
// sound core sees the same play position and lockable ranges as with a looping hardware buffer.
#include <SDL.h>

#include "platform/audio.h"

namespace vexa::platform {
namespace {

constexpr int kDeviceFrames = 1024;  // SDL's own buffer: about 23 ms on top of the looping buffer

class Sdl2AudioOutput final : public AudioOutput {
 public:
  ~Sdl2AudioOutput() override {
    release_buffer();
    release_device();
  }

  long create_device() override {
    if (subsystem_) return kAudioOk;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return kAudioNoDriver;
    subsystem_ = true;
    return kAudioOk;
  }

  long create_buffer(const AudioBufferFormat& format) override {
    if (!subsystem_) return kAudioUninitialized;
    if (format.rate != kAudioRate || format.channels != kAudioChannels || format.bits != kAudioBits ||
        format.bytes <= 0 || format.bytes % kAudioBlockAlign != 0)
      return kAudioBadFormat;
    ring_.reset(format.bytes);
    return open_device();
  }

  int volume() override { return 0; }
  int buffer_size() override { return static_cast<int>(ring_.bytes.size()); }

  long play() override {
    if (!device_) return kAudioUninitialized;
    SDL_PauseAudioDevice(device_, 0);
    playing_ = true;
    return kAudioOk;
  }
  long stop() override {
    if (!device_) return kAudioUninitialized;
    SDL_PauseAudioDevice(device_, 1);
    playing_ = false;
    return kAudioOk;
  }

  long play_position(int& position) override {
    // A buffer without a device was lost and not yet brought back: the poll keeps trying.
    if (!device_) return ring_.bytes.empty() ? kAudioUninitialized : kAudioBufferLost;
    // A removed device stops for good; the poll restores it.
    if (playing_ && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) return kAudioBufferLost;
    position = ring_.position;
    return kAudioOk;
  }

  long restore() override {
    close_device();
    ring_.reset(static_cast<int>(ring_.bytes.size()));
    playing_ = false;
    return open_device();
  }

  long lock(int offset, int bytes, AudioLock& out) override { return ring_.lock(offset, bytes, out); }
  void unlock(const AudioLock&) override { ring_.unlock(); }

  long release_buffer() override {
    close_device();
    ring_.reset(0);
    return kAudioOk;
  }
  long release_device() override {
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    return kAudioOk;
  }

 private:
  static void callback(void* user, Uint8* stream, int len) {
    static_cast<Sdl2AudioOutput*>(user)->ring_.consume(stream, len);
  }

  long open_device() {
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16LSB;
    want.channels = kAudioChannels;
    want.samples = kDeviceFrames;
    want.callback = &Sdl2AudioOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if it must
    return device_ ? kAudioOk : kAudioAllocated;
  }
  void close_device() {
    if (device_) SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
  }

  AudioRing ring_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  bool playing_ = false;
};

}  // namespace

std::unique_ptr<AudioOutput> make_sdl2_audio() { return std::make_unique<Sdl2AudioOutput>(); }

}  // namespace vexa::platform
