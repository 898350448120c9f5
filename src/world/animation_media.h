// The animation layer's media over the graphics loaders and the sound mixer, and its CD control
// over the platform's CD layer: what the engine wires into the animation state.
#pragma once

#include "world/animation.h"

namespace vexa::platform {
struct CdAudio;
}

namespace vexa::world {

struct MixerAnimationMedia final : AnimationMedia {
  MixerAnimationMedia(graphics::GraphicsState& graphics, sound::Mixer& sound_mixer, storage::Archives& files,
                      bool normalize)
      : gs(graphics), mixer(sound_mixer), archives(files), normalize_sample(normalize) {}

  int load_animation(const char* file, graphics::AnimFrames& anim) override;
  int next_frame(graphics::AnimFrames& anim) override;
  void free_animation(graphics::AnimFrames& anim) override;
  int load_sample(const char* file, sound::Sample& sample, int mode) override;
  void release_sample(sound::Sample& sample) override;
  int play(sound::Sample& sample, int* handle) override;
  void stop_slot(int slot) override;
  void rewind_slot(int slot) override;
  int read_handle(const int& handle) override;
  bool sound_on() override;

  graphics::GraphicsState& gs;
  sound::Mixer& mixer;
  storage::Archives& archives;
  bool normalize_sample;  // loaded samples are brought to full level
};

struct PlatformCdControl final : CdControl {
  explicit PlatformCdControl(platform::CdAudio& audio) : cd(audio) {}
  void play(int track) override;
  void stop() override;
  void pause() override;
  void resume() override;

  platform::CdAudio& cd;
};

}  // namespace vexa::world
