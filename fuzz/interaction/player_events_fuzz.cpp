// Random event streams played into the frame tick's player steps of a small game: a screen with
// objects that handle clicks, keys and a held object, a mouse area, a cursor picture per object.
// Each 8-byte record is one window event (type, button, x, y, key) with any values, impossible
// positions and codes included; nothing may crash and the event queue never overflows.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/log.h"
#include "interaction/input.h"
#include "interaction/user_action.h"
#include "interaction/user_action_bindings.h"
#include "script/assembler.h"
#include "script/script.h"
#include "world/world.h"
#include "../../tests/support/memory_db.h"
#include "../../tests/support/script_hosts.h"

using namespace vexa;

namespace {

// Gives every non-empty file name the same blank picture, 6 by 5 at 8 bits, hence the 30 bytes (6
// * 5 * 1). The pixels come from calloc and no pointer is kept here; an empty or null name fails.
struct Pictures : interaction::PictureLinks {
  bool load_picture(const char* file, world::PictureDesc& out) override {
    if (!file || !file[0]) return false;
    out = {};
    out.width = 6;
    out.height = 5;
    out.depth = 8;
    out.pixels = static_cast<std::uint8_t*>(std::calloc(30, 1));
    return out.pixels != nullptr;
  }
};

// Pairs of object name and assembler source. Play starts in "room", whose escape_scr string names
// "menu"; the "back" object there returns to the previous screen. The handlers cover holding
// "key", a sleep in the middle of a use, hiding and showing the mouse, and switching the mouse
// area's mode from the SPACE key.
const char* kSources[][2] = {
    {"room", ".class screen\npush \"arrow\"\nOP_SET_DEFAULT_CURSOR\npush \"escape_scr\"\npush \"menu\"\n"
             "OP_SET_INTERNAL_STRING\non init\n  push \"door\"\n  OP_ADD_OBJECT\n  push \"key\"\n  OP_ADD_OBJECT\n"
             "  push \"box\"\n  push \"on\"\n  push \"off\"\n  OP_ADD_MOUSE_AREA\n  OP_POP\nend\nend\n"},
    {"menu", ".class screen\non init\n  push \"back\"\n  OP_ADD_OBJECT\nend\nend\n"},
    {"back", "push \"box\"\nOP_SET_REGION\non info\n  OP_PREVIOUS_SCREEN\nend\nend\n"},
    {"door", ".with_slots 1\npush \"box\"\nOP_SET_REGION\npush \"hand\"\nOP_SET_CURSOR\n"
             "on info\n  push \"key\"\n  OP_HOLD\nend\non use\n  push 3\n  OP_SLEEP\nend\n"
             "on with \"key\"\n  OP_DEFAULT_CURSOR\nend\non doubleuse\n  OP_HIDE_MOUSE\n  OP_SHOW_MOUSE\nend\n"
             "on key \"SPACE\"\n  push 0\n  push 0\n  OP_MOUSE_AREA_MODE\n  push 0\n  push 1\n  OP_MOUSE_AREA_MODE\nend\nend\n"},
    {"key", "push \"hand\"\nOP_SET_CURSOR\non useon\n  push \"key\"\n  OP_REMOVE_OBJECT\nend\n"
            "on throw\n  OP_DEFAULT_CURSOR\nend\nend\n"},
    {"on", "end\n"},
    {"off", "end\n"},
};

// Key names for the onkey handlers, and the player's cursor behind the user lock.
struct Host : test_support::TestEngineHost {
  // Must be set before any script runs, since both overrides follow it without a test; Game's
  // constructor does so before it installs the host.
  interaction::PlayerState* player = nullptr;
  void hide_cursor() override { interaction::hide_cursor(player->cursor, player->world->screen); }
  void show_cursor() override { interaction::show_cursor(player->cursor, player->world->screen, true); }
};

// One complete small game, built afresh for each input. The hook and the host keep pointers into
// it, so it must stay where it was constructed.
struct Game {
  core::Options options;  // the world reads it for as long as it lives
  std::unique_ptr<script::ScriptState> script = script::make_script_state();
  Host host;
  std::unique_ptr<world::WorldState> world;
  world::AnimationState animation;
  world::test::MemoryDb objects, fnames, regions, texts, patch;
  Pictures pictures;
  interaction::PlayerState player;
  interaction::InputState input;
  interaction::PlayerBindings bindings;
  int key_slots[200] = {};

  Game() {
    for (const auto& s : kSources) {
      std::string error;
      script::assemble_source(s[1], std::string(s[0]) + ".vasm", objects.records[s[0]], error);
    }
    for (const char* n : {"arrow", "hand"}) {
      std::string file = std::string(n) + ".bmp";
      fnames.records[n] = std::vector<std::uint8_t>(file.begin(), file.end());
    }
    // A square from 100 to 200 on both axes with its anchor at 150, 150. The mouse area, "door"
    // and "back" all use it, so a click at 120, 180 is inside and one at 50, 50 is not.
    world::Region box = world::make_region({{{100, 100}, {100, 200}, {200, 200}, {200, 100}}}, 150, 150);
    regions.records["box"] = world::region_to_record(box, "box");
    // Copies the record out, so the stored one can serve again; an unknown name returns false and
    // leaves the output alone.
    script->hooks.fetch_object_record = [this](const char* name, std::vector<std::uint8_t>& out) {
      auto it = objects.records.find(name);
      if (it == objects.records.end()) return false;
      out = it->second;
      return true;
    };
    // Only SPACE has a code here; other names get -1 and are reported as unknown.
    host.on_key_code = [](const char* name, std::int32_t& code) {
      code = std::string(name) == "SPACE" ? 57 : -1;
      return code > 0;
    };
    host.player = &player;
    script->engine_host = &host;
    world = world::make_world_state(script.get(), options, 640, 480, 8);
    world->data.fnames = &fnames;
    world->data.regions = &regions;
    world->data.texts = &texts;
    world->data.patch = &patch;
    world::install_world(*world);
    interaction::init_player(player, *world, animation, &pictures, &input);
    interaction::connect_player(player);
    interaction::register_player_ops(player);
    interaction::input_init(input, 0);
    input.keyboard_installed = true;
    key_slots[8] = 61;
    key_slots[9] = 60;
    interaction::register_bindings(bindings, player, input, key_slots);
    // This only asks for the screen; the first frame's perform_screen_change makes it, by which
    // time the player, its ops and the bindings are in place.
    world::request_screen(*world, "room", world::kEntryNormal);
  }
  // The screen goes while the world and the player still exist, and the pointer is cleared so that
  // free_player cannot meet a freed screen.
  ~Game() {
    if (world->screen) world::free_screen(*world, world->screen);
    world->screen = nullptr;
    interaction::free_player(player);
  }

  // One tick: screen change, scripts, then the player's steps. The change comes first so that the
  // later steps work on the screen now in place.
  void frame() {
    world::perform_screen_change(*world);
    script::schedule(*script);
    // Mouse positions arrive relative to the window, so the scroll is added to get screen
    // positions: raw x 150 with a scroll of 40 gives 190. Without a screen the scroll counts as 0.
    int sx = world->screen ? world->screen->scroll_x : 0, sy = world->screen ? world->screen->scroll_y : 0;
    interaction::check_end_flag(player);
    interaction::player_mouse_step(player, input.raw_x + sx, input.raw_y + sy);
    world::GameObject* hovered = interaction::player_hover_step(player);
    interaction::QueuedEvent e;
    // Takes at most one event per tick, so events can pile up in the queue across frames.
    if (interaction::take_event(input, e)) interaction::dispatch_player_event(player, hovered, e.type, e.x, e.y, e.key);
    interaction::player_cursor_step(player);
    // Both indices must stay valid slots of the queue after every tick, whatever was posted or
    // taken.
    if (input.queue_read < 0 || input.queue_read >= interaction::kEventQueueSize || input.queue_write < 0 ||
        input.queue_write >= interaction::kEventQueueSize)
      std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  core::log_state().loglevel = -1;
  Game game;
  bool running = true;
  // Only whole records are played: 20 bytes give two, and the last four are ignored.
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    const std::uint8_t* r = data + i;
    platform::Event e;
    // The remainder keeps the type within 0 to 8, so a byte of 200 becomes 2; the other fields
    // keep their full range.
    e.type = static_cast<platform::EventType>(r[0] % 9);
    e.button = static_cast<std::int8_t>(r[1]);
    // Low byte first, then signed, so positions may be negative: bytes 9C FF give -100.
    e.x = static_cast<std::int16_t>(r[2] | r[3] << 8);
    e.y = static_cast<std::int16_t>(r[4] | r[5] << 8);
    e.scan_code = r[6];
    e.character = r[7];
    interaction::input_window_event(game.input, e, running);
    game.frame();
    // An odd button byte doubles as an escape press, but only while the end flag is up after the
    // frame.
    if (game.player.end_flag && r[1] & 1) interaction::escape_pressed(game.player);
  }
  // Further ticks without new input let queued events, sleeping scripts and a requested screen
  // change move on before the game is torn down.
  for (int i = 0; i < 5; ++i) game.frame();
  return 0;
}
