// Binds the animation layer's media to the graphics loaders and the sound mixer, and its CD
// instructions to the platform's CD layer. Kept in its own file so that users of the world
// library that never construct them need neither library.
#include "world/animation_media.h"

#include "graphics/flic.h"
#include "graphics/graphics_state.h"
#include "graphics/picture_load.h"
#include "platform/cd_audio.h"
#include "sound/sound.h"

namespace vexa::world {

int MixerAnimationMedia::load_animation(const char* file, graphics::AnimFrames& anim) {
  return graphics::load_animation(gs, anim, file);
}

int MixerAnimationMedia::next_frame(graphics::AnimFrames& anim) { return graphics::anim_next_frame(gs, anim); }

void MixerAnimationMedia::free_animation(graphics::AnimFrames& anim) { graphics::free_animation(gs, anim); }

int MixerAnimationMedia::load_sample(const char* file, sound::Sample& sample, int mode) {
  sound::SampleLoadOptions options;
  options.sound_available = mixer.sound_available.load();
  options.normalize = normalize_sample;
  return sound::load_sample(archives, sample, file, mode, options);
}

void MixerAnimationMedia::release_sample(sound::Sample& sample) {
  sound::stop_sample(mixer, sample);
  sound::release_sample(sample);
}

int MixerAnimationMedia::play(sound::Sample& sample, int* handle) { return sound::play_sample(mixer, handle, sample); }

void MixerAnimationMedia::stop_slot(int slot) { sound::stop_slot(mixer, slot); }

void MixerAnimationMedia::rewind_slot(int slot) { sound::rewind_slot(mixer, slot); }

int MixerAnimationMedia::read_handle(const int& handle) { return sound::read_handle(mixer, handle); }

bool MixerAnimationMedia::sound_on() { return mixer.sound_available.load(); }

void PlatformCdControl::play(int track) { platform::cd_play(cd, track); }
void PlatformCdControl::stop() { platform::cd_stop(cd); }
void PlatformCdControl::pause() { platform::cd_pause(cd); }
void PlatformCdControl::resume() { platform::cd_resume(cd); }

}  // namespace vexa::world
