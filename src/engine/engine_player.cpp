// Wires the player layer (cursor, user actions, mouse areas, grabs) into the engine: its links
// to graphics and the pointer, the world's cursor hooks, its instructions and its part of the
// frame tick (end flag, mouse areas, hover, one event, cursor placement).
#include "engine/engine_player.h"

#include <cstring>

#include "engine/engine.h"
#include "core/log.h"
#include "graphics/picture_load.h"
#include "interaction/user_action_bindings.h"
#include "world/character.h"

namespace vexa::engine {

namespace {

struct EnginePictureLinks : interaction::PictureLinks {
  Engine& e;
  // Backs the pointer that resource_picture returns. There is one slot, so the next successful
  // lookup overwrites what an earlier caller was given; copy the description to keep it longer.
  world::PictureDesc resource = {};
  explicit EnginePictureLinks(Engine& engine) : e(engine) {}
  bool load_picture(const char* file, world::PictureDesc& out) override {
    // The display's loader reports success as 0, turned into true here. A missing world or display
    // counts as a failed load.
    return e.world && e.world->display && e.world->display->load_picture(file, out) == 0;
  }
  const world::PictureDesc* resource_picture(const char* name) override {
    const graphics::Picture* p = graphics::resource_find(e.graphics, name);
    if (!p || !p->pixels) return nullptr;
    resource = {p->width, p->height, p->depth, p->x, p->y, p->pixels, p->kind, p->palette, 0};
    return &resource;
  }
  int resource_load(const char* file) override { return graphics::resource_load(e.graphics, file); }
  void resource_free(int number) override { graphics::resource_free(e.graphics, number); }
  void warp_pointer(int x, int y) override {
    if (e.platform) interaction::set_mouse(e.input, *e.platform, x, y, 0, 0);
  }
};

struct EngineInputLink : interaction::InputLink {
  Engine& e;
  explicit EngineInputLink(Engine& engine) : e(engine) {}
  bool no_tool() override { return interaction::no_tool(e.input); }
  void tool_event(int type, int x, int y, int key) override {
    interaction::tool_event(e.input, interaction::QueuedEvent{type, x, y, key});
  }
  void start_text_input() override { interaction::start_text_input(e.input); }
  void grab_screen() override {
    if (e.platform) interaction::grab_screen_to_file(e.grab, e.graphics, *e.platform);
  }
};

// The main character as the user actions use it: its waiting process, the walk of a move click
// and the halt that a new action asks for (which a character leaving the screen refuses).
struct EngineWalker : interaction::CharacterLink {
  world::CharacterState& cs;
  explicit EngineWalker(world::CharacterState& state) : cs(state) {}
  bool exists() override { return cs.main.loaded != 0; }
  void position(int& x, int& y, int& movement) override {
    x = cs.main.x;
    y = cs.main.y;
    movement = cs.main.state;
  }
  script::Process* waiting_process() override { return cs.main.waiting_process; }
  void set_waiting_process(script::Process* process) override { cs.main.waiting_process = process; }
  bool halt() override {
    const int s = cs.main.state;
    if (s == world::kLeaving || s == world::kToLeave || s == world::kShortLeave || s == world::kToShortLeave)
      return false;
    // True tells the caller that a stop was asked for. The state is not read again here, so it
    // does not promise that the character already stands.
    world::request_character_stop(cs, cs.main, world::kNoDirection);
    return true;
  }
  int movement_state() override { return cs.main.state; }
  void set_movement_state(int state, const char* label) override {
    // Stores the state directly and does nothing else to the character; the label is used for the
    // log line.
    cs.main.state = state;
    if (cs.verbose) core::log_printf(5, "character %s state %d (%s)\n", cs.main.name, state, label);
  }
  void walk_to(int x, int y) override {
    world::move_character(cs, cs.main, x, y, false, world::kNoDirection, 1, 0);
  }
};

// Spoken texts and dialogs as the user actions see them: a click ends a shown text or picks a
// menu line first.
struct EngineTextLink : interaction::TextLink {
  Engine& e;
  explicit EngineTextLink(Engine& engine) : e(engine) {}
  // Goes through the engine on each call instead of keeping a pointer to the texts, so texts wired
  // after the player layer are still found, and without them the click is not taken.
  bool click() override { return text_takes_click(e); }
  bool shown() override { return e.world && e.world->interaction && e.world->interaction->spoken_text_shown(); }
  bool dialog_shown() override { return e.world && e.world->interaction && e.world->interaction->dialog_running(); }
};

}  // namespace

// Owns the player state together with the link objects that the state points to. The destructor's
// body runs before the members are destroyed, so free_player still finds the links alive.
struct PlayerWiring {
  interaction::PlayerState state;
  interaction::PlayerBindings bindings;
  std::unique_ptr<EnginePictureLinks> pictures;
  std::unique_ptr<EngineInputLink> input;
  std::unique_ptr<EngineWalker> walker;
  std::unique_ptr<EngineTextLink> text;
  // Carries the result of player_update_hovered over to player_dispatch_event, so the hover step
  // has to come before the event step. It is null until the first hover step.
  world::GameObject* hovered = nullptr;
  ~PlayerWiring() { interaction::free_player(state); }
};

// Null until wire_player has run, and also when that returned early, so callers must check it.
interaction::PlayerState* player_state(Engine& e) { return e.player ? &e.player->state : nullptr; }

void player_escape(Engine& e) {
  if (e.player) interaction::escape_pressed(e.player->state);
}

int player_check_end_flag(Engine& e) { return e.player ? interaction::check_end_flag(e.player->state) : 1; }

void player_update_mouse_areas(Engine& e, int x, int y) {
  if (e.player) interaction::player_mouse_step(e.player->state, x, y);
}

bool player_update_hovered(Engine& e) {
  if (!e.player) return false;
  // The object found may be null. The true below says only that the player layer did this step,
  // not that something is hovered.
  e.player->hovered = interaction::player_hover_step(e.player->state);
  return true;
}

bool player_dispatch_event(Engine& e) {
  if (!e.player) return false;
  interaction::QueuedEvent event;
  // An empty queue also returns true: the step still belongs to the player layer, and the engine's
  // own must not run. At most one event is taken per call, so with three queued, two wait for
  // later calls.
  if (!interaction::take_event(e.input, event)) return true;
  core::log_printf(5, "input event %d at %d,%d key %d\n", event.type, event.x, event.y, event.key);
  interaction::dispatch_player_event(e.player->state, e.player->hovered, event.type, event.x, event.y, event.key);
  return true;
}

void player_place_cursor(Engine& e) {
  if (e.player) interaction::player_cursor_step(e.player->state);
}

void wire_player(Engine& e) {
  // World, animation and script must be wired before this. The character is optional, but it has
  // to exist by now to get its walker below.
  if (!e.world || !e.animation || !e.script) return;
  // Engine only needs the forward declaration of PlayerWiring, because make_shared stores the
  // deleter here, where the type is complete.
  e.player = std::make_shared<PlayerWiring>();
  PlayerWiring& pw = *e.player;
  interaction::PlayerState& p = pw.state;
  pw.pictures = std::make_unique<EnginePictureLinks>(e);
  pw.input = std::make_unique<EngineInputLink>(e);
  e.grab.use_pictures_folder = e.options.grab_fallback != 0;
  // The picture links are made first because init_player takes their pointer; the input, text and
  // character links are attached to the state afterwards.
  interaction::init_player(p, *e.world, *e.animation, pw.pictures.get(), &e.input);
  p.input = pw.input.get();
  pw.text = std::make_unique<EngineTextLink>(e);
  p.text = pw.text.get();
  if (e.character) {
    pw.walker = std::make_unique<EngineWalker>(*e.character);
    p.character = pw.walker.get();
  }
  // Either the option or a verbose world turns the player layer's logging on.
  p.verbose = e.options.loguseractions != 0 || e.world->verbose;
  // One option letter is applied to a button's click and double click together.
  interaction::set_button_letter(p.buttons.left_click, p.buttons.left_double, e.options.left_button);
  interaction::set_button_letter(p.buttons.right_click, p.buttons.right_double, e.options.right_button);
  interaction::set_button_letter(p.buttons.middle_click, p.buttons.middle_double, e.options.center_button);
  interaction::set_move_letter(p.buttons.move_action, e.options.move_action);
  // Bindings and instructions are registered last, once the links and button actions above are
  // set.
  interaction::register_bindings(pw.bindings, p, e.input, e.options.key_slots);
  interaction::connect_player(p);
  interaction::register_player_ops(p);

}

}  // namespace vexa::engine
