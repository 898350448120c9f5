// The world as scripts see it: the WorldState that holds the current screen, the pending
// screen request and the databases the screens read and patch, the links and hooks through which
// the other subsystems take part, and the screen change and object life cycle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/options.h"
#include "graphics/bw_overlay.h"
#include "script/script.h"
#include "world/links.h"
#include "world/region.h"
#include "world/screen.h"

namespace vexa::world {

struct AnimationState;

// One database as the world sees it: fetch, store and delete records by name. An empty
// `fetch` means the database is not open.
struct RecordStore {
  std::function<bool(const char* name, std::vector<std::uint8_t>& record)> fetch;
  std::function<bool(const char* name, const std::vector<std::uint8_t>& record)> store;
  std::function<bool(const char* name)> remove;
  bool open() const { return static_cast<bool>(fetch); }
};

// The data set's roles and patch.adb. Texts and file names are handed over unscrambled.
struct GameData {
  RecordStore texts;   // "texts.adb"
  RecordStore fnames;  // "fnames.adb"
  RecordStore regions; // "regions.adb"
  RecordStore patch;   // "patch.adb"; writes do nothing while it is not open
  // Closes patch.adb and creates a new, empty one; false when that fails.
  std::function<bool()> recreate_patch;
};

// A screen about to be freed, for whoever keeps a reference to it (the main character); may
// stay empty.
struct WorldHooks {
  // Called first when a screen is freed: developer tool windows, the cursor's own picture and
  // the main character's fog reference to this screen go away before the lists are emptied.
  std::function<void(Screen& screen)> screen_freeing;
};

constexpr int kEntryNormal = 0;
constexpr int kEntryFresh = 1;
constexpr int kEntryBack = 2;
constexpr const char* kNewGameScreen = "new_game_tmp_screen";
constexpr int kMaxLoadsPerChange = 100;  // screen loads one frame tick's change may run

struct WorldState {
  explicit WorldState(const core::Options& engine_options) : options(engine_options) {}
  WorldState(const WorldState&) = delete;
  WorldState& operator=(const WorldState&) = delete;
  // Whole run
  script::ScriptState* script = nullptr;
  const core::Options& options;  // the engine's, which outlives the world
  int view_w = 640, view_h = 480, bits = 8;
  bool wide_work_surface = false;
  GameData data;
  WorldHooks hooks;
  // Pictures and the display, texts, the main character, the cursor and the player's side;
  // none: the world behaves neutrally.
  DisplayLink* display = nullptr;
  TextLink* text = nullptr;
  CharacterLink* character = nullptr;
  CursorLink* cursor = nullptr;
  InteractionLink* interaction = nullptr;
  std::unique_ptr<script::WorldHost> script_side;
  AnimationState* animation = nullptr;  // the animation layer; none: objects stay still  // what the script machine asks of the world
  ListSizes list_sizes;
  std::uint8_t own_palette[kPaletteSize] = {};
  // The current palette and the shadow level are the graphics state's; the engine points these at
  // them (a world of its own, as in tests, keeps them here).
  std::uint8_t* palette = own_palette;
  std::uint8_t* bw_work_area = nullptr;  // the one-bit overlay, 6 x view width by 4 x view height bits
  graphics::BwRows* bw_drawn = nullptr;  // its rows drawn this frame, given to every bw_ drawing into it
  bool verbose = false;

  // One game
  int write_patch_on_leave = 0;

  // Per screen change
  Screen* screen = nullptr;        // the current screen, none before the first load
  std::intptr_t screen_serial = 0;  // id of the current screen for the process table
  bool screen_pending = false;
  char pending_screen[kNameSize] = {};
  int entry_mode = kEntryNormal;
  char patching[kNameSize] = {};   // screen whose patch is being applied, empty otherwise
  bool scene_on = true;
  bool restricted = false;
  int own_shadow_level = 0;
  int* shadow_level = &own_shadow_level;
  int rain_density = 100, rain_speed = 100;  // rain intensity and change rate until a script sets them
};

// The world keeps a reference to `options`: they must outlive it.
std::unique_ptr<WorldState> make_world_state(script::ScriptState* script, const core::Options& options, int view_w,
                                             int view_h, int bits);

// Registers the screen and object instructions and becomes the script machine's world host.
void install_world(WorldState& world);
void register_screen_ops(WorldState& world);

// Screen change
int load_screen(WorldState& world, const char* name, int write_patch);
void request_screen(WorldState& world, const char* name, int mode);
void return_to_previous_screen(WorldState& world);
void back_to_game(WorldState& world);
// One pass of the frame tick's screen change: while a screen is pending, end the processes of
// the current screen and load the pending one. Returns how many loads ran.
int perform_screen_change(WorldState& world);
// Ends the processes of the current screen (before a screen change).
void end_screen_processes(WorldState& world);

// Object life cycle
GameObject* add_object(WorldState& world, const char* name, Screen& screen, int run_init, int count);
GameObject* add_clone(WorldState& world, const char* name, Screen& screen, int run_init, int count,
                      const char* record);
int remove_object_by_name(WorldState& world, const script::ScriptObject* caller, const char* name, Screen& screen);
int release_object(WorldState& world, const script::ScriptObject* caller, GameObject* object, Screen& screen);
void new_game(WorldState& world);
// Frees an object that removed itself once none of its processes is left (process-table hook).
void free_removed_object(WorldState& world, script::ScriptObject& object);
// Carries out requests 8, 9 and 13 here and hands the others to the interaction link.
void carry_out_request(WorldState& world, int code, const script::Request& request, script::Process& process);

// The game object under a point (mode 0 mouse, 8 trap regions, 9 walk sounds).
GameObject* find_hovered(WorldState& world, int x, int y, Screen* screen, int mode);
// The frame tick's hover step: the object under the mouse's world position becomes the
// current screen's hover object.
GameObject* update_hovered(WorldState& world, int mouse_x, int mouse_y);

// Object held by a ScriptObject's host pointer, when it belongs to the world.
GameObject* host_object(script::ScriptObject* object);

}  // namespace vexa::world
