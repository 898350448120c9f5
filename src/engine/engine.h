// The engine's entry, start-up, message loop, frame tick and shutdown. Engine owns the
// whole-run state of every subsystem; a test makes a fresh one with a headless platform.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/config.h"
#include "engine/save.h"
#include "core/options.h"
#include "core/random.h"
#include "engine/film_playback.h"
#include "engine/engine_player.h"
#include "engine/tick_profile.h"
#include "graphics/compositor.h"
#include "graphics/font.h"
#include "graphics/graphics_state.h"
#include "interaction/char_tool.h"
#include "interaction/input.h"
#include "interaction/inventory.h"
#include "interaction/tell.h"
#include "platform/cd_audio.h"
#include "platform/platform.h"
#include "script/script.h"
#include "sound/sound.h"
#include "storage/archive.h"
#include "storage/data_set.h"
#include "world/animation.h"
#include "world/animation_media.h"
#include "world/character_media.h"
#include "world/world.h"

namespace vexa::engine {

struct InventoryWiring;

constexpr int kMaxWords = 10;
constexpr int kCommandLineSize = 1024;
constexpr int kTicksPerSecond = 25;
constexpr const char* kVersion = "2.295";
// The start banner is the game's own text; the date this player was built is logged after it.
constexpr const char* kStartBanner = "\n\nVEXA version 2.295 ( made Sep 11 2003 11:55:41 )  started\ndemo\n";
extern const char kBuildDate[];

// The split command line: the leading w and up to nine words (the text is cut in place).
struct CommandLine {
  bool windowed = false;
  char text[kCommandLineSize] = {};
  char* words[kMaxWords] = {};
  int argc = 0;
};

// Tick state: whole run.
struct TickState {
  bool running = false;           // window active and not minimised
  long long idle_count = 0;
  bool film_playing = false;
  std::uint64_t last_tick = 0;    // performance counter at the last paced tick
  int half_tick = 0;              // 0 or ~0, alternating in slow-computer mode
  bool hide_cursor = false;
  int last_music_volume = -1;
  bool quit_requested = false;    // the close request of the idle step
  long long ticks = 0;            // frame ticks run so far
  double compose_seconds = 0;     // wall time spent composing frames (for benchmarks)
  TickProfile profile;            // per-part time of the ticks, when switched on
};

// The per-tick work of the subsystems, called by frame_tick and the idle step in their fixed
// order. Every step does nothing by default; the engine's one implementation (tick_steps.cpp)
// hands each to its subsystem as it exists, and tests put their own in its place.
struct TickSteps {
  virtual ~TickSteps() = default;
  virtual void restore_background() {}
  virtual int check_end_flag() { return 1; }  // 0: the game asks to quit
  virtual void animation_tick() {}
  virtual void sound_tick() {}
  virtual void run_processes() {}
  virtual void read_mouse(int& x, int& y) { (void)x, (void)y; }  // world position: raw mouse plus scroll
  virtual void update_mouse_areas(int x, int y) { (void)x, (void)y; }
  virtual void update_inventory_region(int x, int y) { (void)x, (void)y; }
  virtual void update_hovered(int x, int y) { (void)x, (void)y; }  // hover object and the cursor for it
  virtual void dispatch_event() {}
  virtual void move_character() {}
  virtual void check_traps() {}
  virtual void cursor_animation() {}
  virtual void scroll_follow() {}
  virtual void tool_tick() {}
  virtual void compose() {}
  virtual void present() {}
  virtual void film_step() {}
  // The music volume to report when it changes; false: there is none.
  virtual bool music_volume(int& volume) { (void)volume; return false; }
  virtual bool fade_in_progress() { return false; }
  virtual void window_event(const platform::Event& event) { (void)event; }  // input layer
};

// A recorded input event: the number of ticks run before it was taken, and the event.
struct RecordedEvent {
  long long tick = 0;
  platform::Event event;
};

// How this run was asked to behave (command-line options of the player).
struct RunOptions {
  long long max_ticks = -1;  // quit cleanly after this many frame ticks
  bool headless = false;
  bool fast = false;            // no tick pacing, and a virtual clock when headless
  bool wire_subsystems = true;  // false: the tick steps are left to the caller (tests)
  std::FILE* record = nullptr;  // every input event is written here with its tick
  std::vector<RecordedEvent> replay;  // events fed back at their ticks
  std::size_t replay_next = 0;
  bool replaying = false;
  std::uint32_t seed = 1;       // of the engine's random generator
  std::string dump_folder;      // presented frames are written here as NNNNNN.png
  std::vector<long long> dump_at;  // only these ticks (empty: every tick)
  long long dump_every = 1;
  int load_slot = -1;           // 0..98: the saved game to start from (--load)
};

// The whole engine. Every subsystem's whole-run state lives here; the world and the script
// machine also hold the state of one game and of the current screen.
struct Engine {
  core::Options options;
  core::KeywordList keywords;
  CommandLine command_line;
  TickState tick;
  // The tick's steps: the engine's own once wire_subsystems ran (or a test's); none do nothing.
  TickSteps no_steps;
  TickSteps* steps = &no_steps;
  std::unique_ptr<TickSteps> engine_steps;
  std::unique_ptr<TickSteps> profiled_steps;  // --profile: times each step, then hands it to `steps`
  RunOptions run;
  std::unique_ptr<platform::Platform> platform;
  core::Random random;  // the engine's one random generator

  storage::Archives archives;
  storage::DataSet data;
  graphics::GraphicsState graphics;  // LoadArea, BWWorkArea, pixel format, resources
  graphics::Compositor compositor;
  std::unique_ptr<script::ScriptState> script;
  std::unique_ptr<script::EngineHost> script_host;  // what the script machine asks of the engine
  // The main character outlives the world that points at it.
  std::unique_ptr<world::CharacterState> character;
  std::unique_ptr<world::GraphicsCharacterMedia> character_media;
  std::unique_ptr<world::CharacterServices> character_services;
  std::unique_ptr<SaveCharacterPort> character_saves;  // the character's part of saved games
  std::unique_ptr<interaction::CharTool> char_tool;  // only with the "chartool" option
  std::unique_ptr<world::WorldState> world;
  // What the world needs of the display, texts, the character, the cursor and the player's side
  // (world/links.h); a feature that owns one of them replaces the engine's stand-in here.
  std::unique_ptr<world::DisplayLink> display_link;
  std::unique_ptr<world::TextLink> text_link;
  std::unique_ptr<world::CharacterLink> character_link;
  std::unique_ptr<world::CursorLink> cursor_link;
  std::unique_ptr<world::InteractionLink> interaction_link;
  std::unique_ptr<world::AnimationState> animation;
  std::unique_ptr<sound::Mixer> mixer;
  interaction::InputState input;
  interaction::StartupBindings bindings;
  platform::CdAudio cd;
  std::unique_ptr<sound::CdMusic> cd_music;
  std::unique_ptr<sound::CdMusicPlayer> cd_player;  // the CD layer's player while it is open
  std::unique_ptr<world::MixerAnimationMedia> animation_media;  // the animation layer's media
  std::unique_ptr<world::PlatformCdControl> cd_control;         // the CD instructions' control
  sound::TestSample test_sample;
  // Headless with --fast: the sound output is consumed once per tick instead of in real time,
  // so that sounds last the same number of ticks on every machine.
  platform::HeadlessAudio* tick_audio = nullptr;
  interaction::GrabState grab;  // the next screen-grab number, the grab folder's choice
  std::unique_ptr<graphics::FontTable> fonts;
  std::unique_ptr<interaction::Texts> texts;  // spoken texts, menus and dialogs
  std::unique_ptr<interaction::TellHost> tell_host;
  SaveState saves;
  FilmPlayback film;
  std::shared_ptr<PlayerWiring> player;  // cursor, user actions, mouse areas (wire_player)
  interaction::InventoryState inventory;
  std::shared_ptr<InventoryWiring> inventory_wiring;       // the inventory's peers (wire_inventory)
  std::unique_ptr<world::InteractionLink> inventory_link;  // wraps the player's interaction link
};

// Record and replay files: "vexa-replay 1", "seed N", then "T TICK EVENT" lines.
bool start_recording(RunOptions& run, const char* path, std::uint32_t seed);
bool load_replay(RunOptions& run, const char* path, std::string& error);
// Feeds the replayed events that belong before the next tick; true when one was handed over.
bool replay_event(Engine& engine, platform::Event& out);
void record_event(Engine& engine, const platform::Event& event);
// Writes the frame just presented when the dump options ask for this tick.
void dump_frame(Engine& engine);

// Creates the subsystems' state and wires the frame tick's steps to them.
void wire_subsystems(Engine& engine);
// The engine's tick steps, each handing its work to the subsystem that owns it.
std::unique_ptr<TickSteps> make_engine_tick_steps(Engine& engine);
// Opens the group archives and the data set and creates the world (start-up).
void open_game_data(Engine& engine);
// Creates the world over the data set, wires it and registers every world instruction.
void create_world(Engine& engine);
// Starts what needs the display: pixel format, sound, resources, sound groups.
void start_display_parts(Engine& engine);
// Saved games: the save instructions (with the world), then their folder and the slot names.
void wire_saves(Engine& engine);
void open_saves(Engine& engine);
// Installs the keyboard and mouse input with the start-up key bindings.
void install_engine_input(Engine& engine);
// Creates the main character (cleared) and wires it to the world, the scripts and the tick.
void wire_character(Engine& engine);
// Saved games keep the main character (after wire_character and wire_saves).
void wire_character_saves(Engine& engine);
// With the "oldscr" option: the main character and the first screen from an old-format scene.
void start_old_scene(Engine& engine);
// With the "chartool" option: the character tool's start key among the game's bindings.
void wire_char_tool(Engine& engine);
// The inventory's wiring (after wire_player): its peers, the player layer's inventory link, the
// world's interaction link, its part of saved games, its key and its per-frame step.
void wire_inventory(Engine& engine);
void free_engine_inventory(Engine& engine);
// The frame tick's inventory step: the region under the mouse and the slot counts drawn.
void inventory_tick(Engine& engine, int x, int y);
// The screen a change leaves is the game screen, never the inventory's: an open one closes. A
// request for the inventory's own screen opens or closes the inventory instead.
void close_inventory_for_screen_change(Engine& engine);
// What the run options add once the display is up: the profiled steps, the saved game to start.
void start_run_options(Engine& engine);
// With --load: loads the saved game of the slot in place of the start screen; a missing or
// refused save is logged and the start screen is entered as usual.
void load_start_save(Engine& engine);
// With the tick profile on: every step of the tick, as wired, adds its time to its part.
void profile_tick_steps(Engine& engine);
// With the tick profile on: logs its one-line summary (before shutdown, while the log is open).
void log_tick_profile(Engine& engine);
// Frees the subsystems in shutdown order; close_sound ends the sound thread and CD audio.
void close_subsystems(Engine& engine);
void close_sound(Engine& engine);
// Fonts, spoken texts and dialogs: created with the world, freed at shutdown; a click on a
// shown text or menu is used up by it.
void wire_texts(Engine& engine);
void close_texts(Engine& engine);
bool text_takes_click(Engine& engine);

int split_command_line(const char* command_line, CommandLine& out);
void install_default_palette(std::uint8_t* palette);
const core::VideoModeInfo& video_mode(const Engine& engine);

int start_engine(Engine& engine);
int create_main_window(Engine& engine);
void after_window_setup(Engine& engine);
void shutdown_engine(Engine& engine, const char* final_text);
// The whole entry sequence from banner to shutdown; returns 0 on every path.
int run_engine(Engine& engine, const char* command_line);

void idle_step(Engine& engine);
int frame_tick(Engine& engine);
void tick_pacing(Engine& engine);
int pump_one_message(Engine& engine);
bool take_message(Engine& engine, bool& quit);  // false when no message waited

std::uint64_t performance_counter(Engine& engine);
std::uint64_t performance_frequency(Engine& engine);
std::uint64_t milliseconds(Engine& engine);
std::uint32_t system_ticks(Engine& engine);
void sleep_ms(Engine& engine, int ms);

}  // namespace vexa::engine
