// Animations and screen sounds: the entries of a screen's "Anim list" and "Snd list", created
// from the starting process's parameters and advanced once per frame; the eleven walk-sound
// groups, the one music entry that survives screen changes and the film's sound entry.
#pragma once

#include <cstdint>
#include <vector>

#include "core/item_list.h"
#include "core/random.h"
#include "graphics/picture.h"
#include "graphics/scene.h"
#include "script/script.h"
#include "sound/sound.h"
#include "world/screen.h"

namespace vexa::graphics {
struct GraphicsState;
struct Light;
}
namespace vexa::storage {
struct Archives;
}

namespace vexa::world {

struct WorldState;
struct RecordStore;

// Phase variable values with a meaning of their own.
constexpr std::int32_t kPhaseWait = -1;    // no variable: the starting process waits for the end
constexpr std::int32_t kPhaseNoWait = -2;  // no variable, nobody waits
// Requests a script puts into a sample's phase variable; the sound tick carries them out.
constexpr std::int32_t kPhasePlayBit = 2;
constexpr std::int32_t kPhaseStopBit = 4;

constexpr int kSoundGroupCount = 11;     // ids 0..10
constexpr int kSoundGroupCapacity = 11;  // list capacity; at most 10 samples are used
constexpr int kSoundGroupMax = 10;
constexpr int kSampleLoadMode = 2;       // samples of scripts and groups load as effects
constexpr int kMusicRecordSize = 72;

// The frames and the offset (`file`, `x_offset`, `y_offset`) are the part the compositor draws.
struct Animation : core::ListItem, graphics::SceneAnimation {
  Animation* ring_next;  // ring of the animations started by the same process
  Animation* ring_prev;
  std::int32_t tick;  // ticks elapsed on the current frame
  script::Process* owner;
  SceneItem* sprite;  // none while delayed, preloaded or hidden
  std::int32_t cycles, phase_var, loop, preload;
  std::int32_t random;
  std::int32_t delay;  // start delay, then random pauses
  std::int32_t depth;
  std::int32_t paused;
  std::int32_t stuck;  // the file could not advance; reported once
  char name[kNameSize];
};

struct ScreenSound : core::ListItem {
  ScreenSound* ring_next;  // ring of the samples started by the same process
  ScreenSound* ring_prev;
  sound::Sample sample;
  int handle;  // mixing slot, -1 = none; the mixer clears it when the slot ends
  std::int32_t cycles, random, periodic;
  std::int32_t phase_var;
  std::int32_t sample_volume;
  std::int32_t preload;
  std::int32_t delay;
  script::Process* owner;
  char name[kNameSize];
  std::int32_t left_volume, right_volume;  // as set by the script, before sample_volume
  std::int32_t listed;                     // 1 while linked into a "Snd list"
};

struct GroupSample : core::ListItem {
  sound::Sample sample;
  int handle;
};

// The media operations the animation layer needs from graphics and sound: MixerAnimationMedia
// (animation_media.h) over the graphics loaders and the mixer; NoAnimationMedia where there is
// none, under which animations fail to load and samples stay silent.
struct AnimationMedia {
  virtual ~AnimationMedia() = default;
  virtual int load_animation(const char* file, graphics::AnimFrames& anim) = 0;  // 0 = loaded
  virtual int next_frame(graphics::AnimFrames& anim) = 0;  // new frame number, -1 when stuck
  virtual void free_animation(graphics::AnimFrames& anim) = 0;
  virtual int load_sample(const char* file, sound::Sample& sample, int mode) = 0;  // 0 = loaded
  virtual void release_sample(sound::Sample& sample) = 0;  // stops its slots, frees its data
  virtual int play(sound::Sample& sample, int* handle) = 0;  // slot or -1; writes *handle
  virtual void stop_slot(int slot) = 0;
  virtual void rewind_slot(int slot) = 0;
  virtual int read_handle(const int& handle) = 0;  // read under the mixer lock
  virtual bool sound_on() = 0;
};

// No media: nothing loads, nothing plays, a handle reads as it stands, sound is off.
struct NoAnimationMedia : AnimationMedia {
  int load_animation(const char*, graphics::AnimFrames&) override { return 1; }
  int next_frame(graphics::AnimFrames&) override { return -1; }
  void free_animation(graphics::AnimFrames&) override {}
  int load_sample(const char*, sound::Sample&, int) override { return 1; }
  void release_sample(sound::Sample&) override {}
  int play(sound::Sample&, int*) override { return -1; }
  void stop_slot(int) override {}
  void rewind_slot(int) override {}
  int read_handle(const int& handle) override { return handle; }
  bool sound_on() override { return false; }
};

// CD audio as the instructions drive it: PlatformCdControl (animation_media.h) over the
// platform's CD layer; NoCdControl does nothing.
struct CdControl {
  virtual ~CdControl() = default;
  virtual void play(int track) = 0;
  virtual void stop() = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
};

struct NoCdControl : CdControl {
  void play(int) override {}
  void stop() override {}
  void pause() override {}
  void resume() override {}
};

// Told when the fog or the scene filter changes ("fog on character", "scene_filter on
// character"), so that the character's look can follow.
struct CharacterRefresh {
  virtual ~CharacterRefresh() = default;
  virtual void refresh_character(const char* label) = 0;
};

// State of the animation layer. Whole run, except the music entry (one game: stop_music at a
// new game or a load) and the film entry (one film).
struct AnimationState {
  AnimationMedia* media = nullptr;  // none: no_media
  CdControl* cd = nullptr;          // none: no_cd
  NoAnimationMedia no_media;
  NoCdControl no_cd;
  core::Random* random = nullptr;  // the engine's generator; own_random when none is given
  core::Random own_random;
  int bits = 8;  // screen depth: what format the frames are drawn in
  core::ItemList groups[kSoundGroupCount] = {};
  bool groups_ready = false;
  int step_volume = 100;  // volume of walking sounds
  CharacterRefresh* character_refresh = nullptr;  // none: nobody is told

  ScreenSound music = {};
  bool music_loaded = false;
  core::ItemList* music_list = nullptr;  // the "Snd list" holding the music entry, or none
  char music_file[kNameSize] = {};
  char music_phase_name[kNameSize] = {};

  ScreenSound film = {};
  ScreenSound* film_sound = nullptr;
};

// The media and the CD control in use: the given ones, else the neutral ones.
inline AnimationMedia& media_of(AnimationState& state) { return state.media ? *state.media : state.no_media; }
inline CdControl& cd_of(AnimationState& state) { return state.cd ? *state.cd : state.no_cd; }

// Sets the list item sizes the screen layer uses for "Anim list" and "Snd list".
void set_animation_list_sizes(ListSizes& sizes);
core::Random& animation_random(AnimationState& state);

// Animations
// Preload check made by the starting instructions; false: nothing may start.
bool preload_check(script::Process& process, const char* kind, const char* name);
Animation* start_animation(AnimationState& state, WorldState& world, Screen& screen, const char* file, int depth,
                           script::Process* process);
Animation* add_animation(AnimationState& state, WorldState& world, Screen& screen, const graphics::AnimFrames& loaded,
                         int depth, script::Process* process, const char* name = "animation");
// Advances one frame; the file's result (the new frame number, -1 when it could not advance).
int next_frame(AnimationState& state, WorldState& world, Screen& screen, Animation& animation);
void remove_animation(AnimationState& state, WorldState& world, Screen& screen, Animation*& animation);
void remove_animation_of(AnimationState& state, WorldState& world, Screen& screen, const graphics::AnimFrames& loaded);
void animation_tick(AnimationState& state, WorldState& world, Screen& screen);
// Geometry for the screen layer: current position (box + offset), the file's box, its size.
bool animation_geometry(const Animation* animation, int& x, int& y, int& box_x, int& box_y, int& box_w, int& box_h);
void set_animation_offset(Animation* animation, int offset_x, int offset_y);
SceneItem* animation_sprite(Animation* animation);
bool animation_preloaded(const Animation* animation);
SceneItem* first_process_animation_sprite(script::Process& process);

// Screen sounds
ScreenSound* add_sound(AnimationState& state, WorldState& world, Screen& screen, const char* file,
                       script::Process* process, int load_mode, const char* name);
void remove_sound(AnimationState& state, Screen& screen, ScreenSound*& sound);
void sound_tick(AnimationState& state, WorldState& world, Screen& screen);
bool sound_playing(AnimationState& state, const ScreenSound& sound);

// Phase-variable requests
void play_preloaded_sound(AnimationState& state, WorldState& world, Screen& screen, int index);
void stop_sound(AnimationState& state, WorldState& world, Screen& screen, int index);
void show_preloaded_animation(AnimationState& state, WorldState& world, Screen& screen, int index);
void step_preloaded_animation(AnimationState& state, WorldState& world, Screen& screen, int index);
void drop_preloaded_animation(AnimationState& state, WorldState& world, Screen& screen, int index);
void pause_animation(AnimationState& state, WorldState& world, Screen& screen, int index, int mode);
// False when no sound carries that variable.
bool set_sound_volume(AnimationState& state, WorldState& world, Screen& screen, int index, int volume, int pan);
ScreenSound* find_sound_by_phase(Screen& screen, int index);

// Process and screen life
// Removes the animations and samples a process started (its rings); the process-table hook.
void release_process_media(AnimationState& state, WorldState& world, Screen* screen, script::Process& process);
// Frees every animation and sound of a screen that is being freed, and its fog and filter
// pictures; the music entry only leaves the list.
void free_screen_media(AnimationState& state, WorldState& world, Screen& screen);

// Sound groups
void init_sound_groups(AnimationState& state);
void free_sound_groups(AnimationState& state);
// 1 added, 0 refused (message logged).
int add_to_sound_group(AnimationState& state, WorldState& world, int id, const char* name);
void clear_sound_group(AnimationState& state, int id);
void play_sound_group(AnimationState& state, int id, int left_volume, int right_volume);
int sound_group_size(const AnimationState& state, int id);

// Music
void music_enter_screen(AnimationState& state, WorldState& world, Screen& screen);
void stop_music(AnimationState& state);
bool save_music(AnimationState& state, WorldState& world, RecordStore& database, const char* record_name);
bool load_music(AnimationState& state, WorldState& world, RecordStore& database, const char* record_name);

// Film sound
// Plays a loaded sample (the film's track or a separate file) as the film sound at a volume;
// the film entry takes the sample over and frees it when the film sound stops.
bool start_film_sound(AnimationState& state, const sound::Sample& sample, int volume);
bool start_film_sound_file(AnimationState& state, const char* file, int volume);
bool film_sound_playing(AnimationState& state);
void rewind_film_sound(AnimationState& state);
void stop_film_sound(AnimationState& state);

// The lights of the screen's present objects (at most `capacity`); their count.
int screen_lights(Screen& screen, graphics::Light* out, int capacity);

// Volume split by pan (-100..100): the left and right volumes of a sample.
void pan_volumes(int volume, int pan, std::int32_t& left, std::int32_t& right);

// Instructions
// Registers the animation, sample, group, volume and CD instructions and the effect
// instructions (rain item, fog, scene filter, shade box); the CD instructions use `cd` (none:
// they do nothing).
void register_anim_ops(AnimationState& state, WorldState& world, CdControl* cd = nullptr);

}  // namespace vexa::world
