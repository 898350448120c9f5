// Binds the animation layer's media hooks to the graphics loaders and the sound mixer. Kept in
// its own file so that users of the world library that never call it need neither library.
#include "graphics/flic.h"
#include "graphics/graphics_state.h"
#include "graphics/picture_load.h"
#include "sound/sound.h"
#include "world/animation.h"

namespace vexa::world {

MediaHooks make_media_hooks(graphics::GraphicsState& gs, sound::Mixer& mixer, storage::Archives& archives,
                            bool normalize_sample) {
  MediaHooks m;
  m.load_animation = [&gs](const char* file, graphics::AnimFrames& anim) {
    return graphics::load_animation(gs, anim, file);
  };
  m.next_frame = [&gs](graphics::AnimFrames& anim) { return graphics::anim_next_frame(gs, anim); };
  m.free_animation = [&gs](graphics::AnimFrames& anim) { graphics::free_animation(gs, anim); };
  m.load_sample = [&mixer, &archives, normalize_sample](const char* file, sound::Sample& sample, int mode) {
    sound::SampleLoadOptions options;
    options.sound_available = mixer.sound_available.load();
    options.normalize = normalize_sample;
    return sound::load_sample(archives, sample, file, mode, options);
  };
  m.release_sample = [&mixer](sound::Sample& sample) {
    sound::stop_sample(mixer, sample);
    sound::release_sample(sample);
  };
  m.play = [&mixer](sound::Sample& sample, int* handle) { return sound::play_sample(mixer, handle, sample); };
  m.stop_slot = [&mixer](int slot) { sound::stop_slot(mixer, slot); };
  m.rewind_slot = [&mixer](int slot) { sound::rewind_slot(mixer, slot); };
  m.read_handle = [&mixer](const int& handle) { return sound::read_handle(mixer, handle); };
  m.sound_on = [&mixer]() { return mixer.sound_available.load(); };
  return m;
}

}  // namespace vexa::world
