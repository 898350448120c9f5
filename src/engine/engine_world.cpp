// Creates the subsystems' state, connects them through their hooks and wires the frame tick's
// steps to them; start-up and shutdown call in here in their fixed order.
#include <cstring>

#include "core/log.h"
#include "engine/engine.h"
#include "engine/script_host.h"
#include "engine/world_links.h"
#include "graphics/picture_load.h"
#include "platform/audio.h"
#include "script/database_io.h"
#include "script/engine_vars.h"
#include "world/world_data.h"
#include "world/screen_draw.h"

namespace vexa::engine {

namespace {

constexpr std::size_t kTickAudioKeep = 1u << 16;  // bytes of consumed sound kept between ticks

// The engine comes back through two untyped pointers: node.user must be the StartupBindings and
// its quit_user the Engine that install_engine_input stored there. A different type behind either
// one would compile and then crash here.
int quit_action(interaction::InputState&, interaction::BindingNode& node) {
  auto* engine = static_cast<Engine*>(static_cast<interaction::StartupBindings*>(node.user)->quit_user);
  player_escape(*engine);
  return 1;
}


}  // namespace

// Makes the parts in order of need: the media takes references to the mixer and archives, so the
// mixer comes first, and the tick steps are built last. The parts keep plain pointers to each
// other and to members of e, so the Engine must stay at one address afterwards.
void wire_subsystems(Engine& e) {
  e.graphics.archives = &e.archives;
  e.script = script::make_script_state();
  e.script->random = &e.random;
  e.mixer = std::make_unique<sound::Mixer>();
  e.cd_music = std::make_unique<sound::CdMusic>();
  e.animation = std::make_unique<world::AnimationState>();
  e.animation->random = &e.random;
  e.animation_media = std::make_unique<world::MixerAnimationMedia>(e.graphics, *e.mixer, e.archives,
                                                                  e.options.normalize_sample != 0);
  e.animation->media = e.animation_media.get();
  e.script_host = std::make_unique<ScriptHost>(e);
  e.script->engine_host = e.script_host.get();

  e.engine_steps = make_engine_tick_steps(e);
  e.steps = e.engine_steps.get();
}

// quit_user is filled in before the keys are bound, because quit_action casts it without a null
// check.
void install_engine_input(Engine& e) {
  interaction::input_init(e.input, e.options.charset);
  e.bindings.quit_user = &e;
  interaction::bind_startup_keys(e.input, e.bindings, e.options.key_slots, quit_action, &e);
  interaction::install_input(e.input, *e.platform);
}

// The archives come first because the data set is opened from their folders. The script gets its
// objects database before create_world connects the world to the same data.
void open_game_data(Engine& e) {
  storage::archives_init(e.archives, e.options);
  storage::DataSetPlaces places;  // the game folder is the current one
  places.temp_folder = choose_patch_folder(places.game_folder);
  storage::open_data_set(e.data, e.archives.folders, places);
  script::use_objects_database(*e.script, *e.data.objects);
  create_world(e);
  open_saves(e);
}

// Needs wire_subsystems and an open data set: the script and animation are used here without a
// check.
void create_world(Engine& e) {
  const core::VideoModeInfo& mode = video_mode(e);
  e.world = world::make_world_state(e.script.get(), e.options, mode.width, mode.height, mode.depth);
  e.world->verbose = e.options.loguseractions != 0;  // the screens entered are logged by name
  // The world borrows these graphics buffers and does not own them; start_display_parts hands over
  // the first two again once the display mode is set.
  e.world->bw_work_area = e.graphics.bw_work_area.data();
  e.world->bw_drawn = &e.graphics.bw_drawn;
  e.world->palette = e.graphics.palette;
  e.world->shadow_level = &e.graphics.shadow_level;
  e.animation->bits = mode.depth;
  world::set_animation_list_sizes(e.world->list_sizes);
  world::connect_data_set(*e.world, e.data);
  e.world->animation = e.animation.get();
  wire_world_links(e);
  e.cd_control = std::make_unique<world::PlatformCdControl>(e.cd);
  world::register_anim_ops(*e.animation, *e.world, e.cd_control.get());
  // Has to follow the making of the world: install_films returns without registering its
  // instructions while e.world is empty.
  install_films(e);
  world::install_world(*e.world);
  wire_character(e);
  wire_texts(e);
  wire_saves(e);
  wire_character_saves(e);
  wire_player(e);
  wire_inventory(e);
}

void start_display_parts(Engine& e) {
  platform::DisplayInfo info = e.platform->display_info();
  const core::VideoModeInfo& mode = video_mode(e);
  if (!graphics::set_display_mode(e.graphics, mode.width, mode.height, mode.depth, info.green_6bit, e.options))
    core::fatal_error("Fatal: out of memory allocating LoadArea\n");
  graphics::log_shadow_bounds(e.graphics.format);
  // Setting the display mode can give the work area new storage, so the pointers taken in
  // create_world are renewed.
  if (e.world) {
    e.world->bw_work_area = e.graphics.bw_work_area.data();
    e.world->bw_drawn = &e.graphics.bw_drawn;
  }
  graphics::resources_init(e.graphics);
  world::init_sound_groups(*e.animation);
  e.platform->set_palette(e.graphics.palette, 0, 256);
  if (e.options.sound) {
    e.cd.folder = "cd";
    e.cd_player = std::make_unique<sound::CdMusicPlayer>(*e.cd_music, *e.mixer, e.archives);
    platform::cd_open(e.cd, e.cd_player.get());
    std::unique_ptr<platform::AudioOutput> device;
    // A fast headless run has no real time to pace sound by. The mixer gets no thread and the
    // output is unpaced; sound moves on when a tick polls the mixer and pulls from tick_audio, as
    // advance_film_ticks does.
    if (e.run.headless && e.run.fast) {
      platform::HeadlessAudioConfig config;
      config.paced = false;
      config.capture_limit = kTickAudioKeep;
      auto audio = platform::make_headless_audio(config);
      // The plain pointer is taken before the move below gives the output away; close_sound clears
      // it.
      e.tick_audio = audio.get();
      e.mixer->run_thread = false;
      device = std::move(audio);
    } else if (e.run.headless) {
      device = platform::make_headless_audio();
    } else {
      device = platform::make_sdl2_audio();
    }
    if (sound::sound_start(*e.mixer, std::move(device), e.options)) sound::reset_mixer(*e.mixer);
  }
}

// Also copes with a start that stopped halfway, hence the checks for parts that may not exist.
// Users of a part go before the part itself: texts, inventory and screen before the graphics
// resources, and the data set before the archives.
void close_subsystems(Engine& e) {
  close_texts(e);
  platform::cd_stop(e.cd);
  write_slot_names(e.saves);
  if (e.animation) {
    world::free_sound_groups(*e.animation);
    world::stop_music(*e.animation);
  }
  if (e.char_tool) interaction::unwire_char_tool(*e.char_tool);
  free_engine_inventory(e);
  if (e.world && e.world->screen) {
    world::free_screen(*e.world, e.world->screen);
    e.world->screen = nullptr;
  }
  graphics::resources_close(e.graphics);
  if (e.mixer) sound::reset_mixer(*e.mixer);
  interaction::remove_input(e.input, *e.platform);
  // Freed after the mixer reset above, so that no channel is still playing the sample.
  if (e.mixer) sound::free_test_sample(e.test_sample, *e.mixer);
  storage::close_data_set(e.data);
  storage::archives_close(e.archives);
}

void close_sound(Engine& e) {
  if (e.mixer) sound::sound_close(*e.mixer);
  // Cleared once the sound is closed, since tick_audio does not own the output; film ticks test it
  // before pulling.
  e.tick_audio = nullptr;
  platform::cd_close(e.cd);
}

}  // namespace vexa::engine
