// The screen change and the object life cycle: leaving the current screen and entering the
// next (normally, fresh with a way back, or back), adding objects and clones with reference
// counts, releasing them (also from their own code), new games and the requests of processes.
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "world/animation.h"
#include "world/patch.h"
#include "world/world.h"

namespace vexa::world {

namespace {

bool any_live_process(const script::ScriptState& state, const script::ScriptObject* object) {
  for (const auto& process : state.processes)
    if (process.object == object && process.state != script::PS_FREE && process.state != script::PS_DONE) return true;
  return false;
}

bool in_list(const Screen& screen, const GameObject* object) {
  bool found = false;
  core::list_for_each<GameObject>(&screen.objects, [&](GameObject* item) { found = found || item == object; });
  return found;
}

// Loads the object's code into a fresh entry; none (entry given back) when that fails.
GameObject* load_new_object(WorldState& world, Screen& screen, const char* name, const char* record, int run_init,
                            bool clone) {
  core::ListItem* item = core::list_alloc(&screen.objects);
  GameObject* object = static_cast<GameObject*>(item);
  prepare_object(*object, name, kKindScript);
  if (clone) script::mark_clone(object->script);
  int loaded = world.script ? script::load_object_code(*world.script, object->script, record, run_init) : -1;
  // The object's own code may have changed the screen; then the entry belongs to a freed list.
  if (world.screen != &screen) return nullptr;
  if (loaded <= 0) {
    reset_object(world, *object, &screen);
    object->script.host = nullptr;
    core::list_release(object, &screen.objects);
    return nullptr;
  }
  // Its main code may have removed it and ended: the entry has then been given back.
  if (!in_list(screen, object)) return nullptr;
  if (clone) script::mark_clone(object->script);
  return object;
}

// Revives an object that removed itself while its code ran: its main code runs again.
bool revive_object(WorldState& world, GameObject& object) {
  object.script.present = 1;
  if (!world.script) return true;
  int slot = script::start_process(*world.script, object.script, 0, false);
  if (slot < 0) {
    core::log_printf(1, "Cannot recover object %s deleted in own body.\n", object.script.name);
    object.script.present = 0;
    return false;
  }
  object.script.run_init = 0;
  script::run_process(*world.script, slot);
  return true;
}

}  // namespace

GameObject* host_object(script::ScriptObject* object) {
  return object ? static_cast<GameObject*>(object->host) : nullptr;
}

// Requests

void request_screen(WorldState& world, const char* name, int mode) {
  char copy[kNameSize];
  copy_name_field(copy, name);
  copy_name_field(world.pending_screen, copy);
  world.screen_pending = true;
  world.entry_mode = mode;
}

void return_to_previous_screen(WorldState& world) {
  Screen* screen = world.screen;
  if (!screen || screen->load_mode == 0) return;
  if (!screen->previous[0]) {
    core::log_printf(2, "Cannot load previous screen of %s.\n", screen->name);
    return;
  }
  char name[kNameSize];
  copy_name_field(name, screen->previous);
  screen->previous[0] = '\0';
  request_screen(world, name, kEntryBack);
}

namespace {
// Takes the pending screen request, ends the leaving screen's processes and loads it.
void load_pending_screen(WorldState& world, int write_patch) {
  char name[kNameSize];
  copy_name_field(name, world.pending_screen);
  world.screen_pending = false;
  world.pending_screen[0] = '\0';
  end_screen_processes(world);
  load_screen(world, name, write_patch);
}
}  // namespace

void back_to_game(WorldState& world) {
  return_to_previous_screen(world);
  if (world.screen_pending) load_pending_screen(world, 1);
}

void end_screen_processes(WorldState& world) {
  if (world.script) script::free_screen_processes(*world.script);
}

int perform_screen_change(WorldState& world) {
  int loads = 0;
  while (world.screen_pending) {
    if (loads == kMaxLoadsPerChange) {
      // Screens that keep asking for a change at once would hold the tick for ever.
      core::log_printf(1, "Screen change stopped after %d loads (%s pending).\n", loads, world.pending_screen);
      break;
    }
    int write_patch = world.write_patch_on_leave;
    world.write_patch_on_leave = 1;
    load_pending_screen(world, write_patch);
    ++loads;
  }
  return loads;
}

// Loading a screen

int load_screen(WorldState& world, const char* name, int write_patch) {
  const int mode = world.entry_mode;
  char old_name[kNameSize] = {};
  char held[kNameSize] = {};
  CharacterLink* character = world.character;
  CursorLink* cursor = world.cursor;
  InteractionLink* player = world.interaction;
  if (Screen* old = world.screen) {
    if (world.script) {
      std::int32_t saved = world.script->user_enabled;
      world.script->user_enabled = 0;
      if (player) player->close_mouse_areas();
      world.script->user_enabled = saved;
    } else if (player) {
      player->close_mouse_areas();
    }
    if (cursor && cursor->held_object() && player) {
      const char* put_back = player->return_held_to_inventory();
      if (put_back) copy_name_field(held, put_back);
    }
    if (write_patch) write_screen_patch(world, *old);
    if (character && character->shown()) character->leave_screen(mode);
    if (cursor) cursor->move_mouse_world(-old->scroll_x, -old->scroll_y);
    copy_name_field(old_name, old->name);
    free_screen(world, old);
  }
  Screen* screen = create_screen(world, name, old_name);
  world.screen = screen;
  ++world.screen_serial;
  if (world.script) {
    world.script->current_screen = world.screen_serial;
    script::open_curtain(*world.script);
  }
  if (player && player->dialog_running()) player->end_dialog();
  if (world.animation) music_enter_screen(*world.animation, world, *screen);

  int run_init = 1;
  bool has_patch = false;
  if (mode != kEntryFresh) {
    bool first_visit = true;
    has_patch = screen_patch_state(world, screen->name, first_visit);
    if (has_patch && !first_visit) run_init = 0;
  }
  std::uint8_t remembered[kPaletteSize];
  std::memcpy(remembered, world.palette, kPaletteSize);
  if (world.verbose) core::log_printf(0, "\nLoading screen object %s\n", screen->name);
  else core::log_printf(5, "Loading screen object\n");

  int loaded = world.script ? script::load_object_code(*world.script, screen->screen_object.script, screen->name, run_init)
                            : -1;
  if (world.screen != screen) return -1;  // its code replaced the screen (a new game, a load)
  if (loaded <= 0) {
    world.entry_mode = kEntryNormal;
    return -1;
  }
  if (mode != kEntryFresh && has_patch) apply_screen_patch(world, *screen);
  if (world.screen != screen) return -1;
  if (character && character->shown()) character->enter_screen(*screen);
  if (mode == kEntryBack) {
    if (screen->char_pos_valid && character) character->place(screen->char_x, screen->char_y, screen->char_dir);
    if (cursor) cursor->set_default(screen->cursor_picture);
    std::memcpy(world.palette, screen->palette, kPaletteSize);
    if (world.display) world.display->palette_to_send();
  } else {
    screen->load_mode = mode;
  }
  bool cursor_hidden = cursor && cursor->mouse_hidden();
  if (cursor && cursor->is_default() && !cursor_hidden) cursor->show_default();
  if (mode == kEntryNormal && !cursor_hidden && held[0] && player) player->hold_from_inventory(held);
  world.entry_mode = kEntryNormal;
  if (player) player->clear_input_queue();
  if (std::memcmp(remembered, world.palette, kPaletteSize) != 0 && world.display) world.display->clear_screen_black();
  return 1;
}

// Objects

GameObject* add_object(WorldState& world, const char* name, Screen& screen, int run_init, int count) {
  if (!name) return nullptr;
  core::log_printf(0, "adding object %s\n", name);
  GameObject* object = find_object(&screen, name);
  if (!object) {
    object = load_new_object(world, screen, name, name, run_init, false);
    if (!object) return nullptr;
    apply_object_patch(world, *object);
  } else if (!object_present(*object)) {
    if (!revive_object(world, *object)) return nullptr;
  }
  object->ref_count = static_cast<std::int16_t>(object->ref_count + count);
  core::log_printf(5, "adding object %s (%d)\n", name, object->ref_count);
  return object;
}

GameObject* add_clone(WorldState& world, const char* name, Screen& screen, int run_init, int count,
                      const char* record) {
  if (!name || !record) return nullptr;
  GameObject* object = find_object(&screen, name);
  bool fresh = false;
  if (!object) {
    object = load_new_object(world, screen, name, record, run_init, true);
    if (!object) return nullptr;
    fresh = true;
  } else if (!object_present(*object)) {
    if (!revive_object(world, *object)) return nullptr;
  }
  object->ref_count = static_cast<std::int16_t>(object->ref_count + count);
  core::log_printf(5, "adding object %s (%d)\n", name, object->ref_count);
  if (fresh) apply_object_patch(world, *object);
  return object;
}

int remove_object_by_name(WorldState& world, const script::ScriptObject* caller, const char* name, Screen& screen) {
  GameObject* object = find_object(&screen, name);
  if (!object) {
    core::log_printf(1, "Cannot remove object %s in %s.\n", name ? name : "", caller ? caller->name : "");
    return -1;
  }
  return release_object(world, caller, object, screen);
}

int release_object(WorldState& world, const script::ScriptObject* caller, GameObject* object, Screen& screen) {
  if (!object) return 0;
  if (!object_present(*object)) {
    core::log_printf(1, "Object %s in %s is already removed.\n", object->script.name, caller ? caller->name : "");
    return 0;
  }
  core::log_printf(5, "removing object %s (%d)\n", object->script.name, object->ref_count);
  object->ref_count = static_cast<std::int16_t>(object->ref_count - 1);
  if (object->ref_count >= 1) return 1;
  hide_object(world, screen, *object);
  std::free(object->script.with_handlers);
  object->script.with_handlers = nullptr;
  object->script.with_slot_count = 0;
  while (object->script.onkey_handlers) {
    script::KeyHandler* next = object->script.onkey_handlers->next;
    std::free(object->script.onkey_handlers);
    object->script.onkey_handlers = next;
  }
  if (object->region) free_region(object->region);
  object->region = nullptr;
  // An object whose code is still running (its own call, a request of one of its processes,
  // or any live process) stays listed until its last process ends.
  bool referenced = caller == &object->script || object->script.busy ||
                    (world.script && world.script->current >= 0 &&
                     world.script->processes[world.script->current].object == &object->script);
  if (referenced) {
    object->script.present = 0;
    if (screen.hover_object == object) screen.hover_object = nullptr;
  } else {
    remove_object(world, object, screen);
  }
  return 1;
}

void free_removed_object(WorldState& world, script::ScriptObject& script_object) {
  GameObject* object = host_object(&script_object);
  Screen* screen = world.screen;
  if (!object || !screen || object == &screen->screen_object || object_present(*object)) return;
  if (!in_list(*screen, object)) return;
  if (object->script.busy || (world.script && any_live_process(*world.script, &object->script))) return;
  remove_object(world, object, *screen);
}

void new_game(WorldState& world) {
  world.write_patch_on_leave = 0;
  script::ScriptState* state = world.script;
  if (state && world.screen) {
    const char* done = script::get_engine_string(*state, "done_resources");
    if (done && done[0]) add_object(world, done, *world.screen, 1, 1);
  }
  if (!world.data.patch->recreate()) core::fatal_error("Cannot create DB patch.adb.\n");
  if (state) script::clear_vars(state->vars);
  if (world.interaction) world.interaction->clear_inventory();
  if (world.screen) copy_name_field(world.screen->name, kNewGameScreen);
  if (state && world.screen) {
    const char* init = script::get_engine_string(*state, "init_resources");
    if (init && init[0]) add_object(world, init, *world.screen, 1, 1);
  }
}

void carry_out_request(WorldState& world, int code, const script::Request& request, script::Process& process) {
  Screen* screen = world.screen;
  switch (code) {
    case script::kRunAddObject:
      if (screen) add_object(world, request.name, *screen, 1, 1);
      break;
    case script::kRunAddClone:
      if (screen) add_clone(world, request.name, *screen, 1, 1, request.second);
      break;
    case script::kRunNewGame:
      new_game(world);
      break;
    case script::kRunDialog:
      if (screen) add_object(world, request.name, *screen, 1, 1);
      break;
    default:
      if (world.interaction) world.interaction->other_request(code, request, process);
      else core::log_printf(2, "Request %d of object %s is not served yet.\n", code,
                            process.object ? process.object->name : "");
      break;
  }
}

// Hovered object

GameObject* update_hovered(WorldState& world, int mouse_x, int mouse_y) {
  if (!world.screen) return nullptr;
  GameObject* hovered = find_hovered(world, mouse_x, mouse_y, world.screen, 0);
  world.screen->hover_object = hovered;
  return hovered;
}

GameObject* find_hovered(WorldState& world, int x, int y, Screen* screen, int mode) {
  if (!screen) return nullptr;
  if (x < screen->scroll_x + 1) x = screen->scroll_x + 1;
  if (x > screen->scroll_x + screen->view_w - 2) x = screen->scroll_x + screen->view_w - 2;
  if (y < screen->scroll_y + 1) y = screen->scroll_y + 1;
  if (y > screen->scroll_y + screen->view_h - 2) y = screen->scroll_y + screen->view_h - 2;
  GameObject* best = nullptr;
  int best_depth = 10000;
  InteractionLink* player = world.interaction;
  GameObject* held = world.cursor ? world.cursor->held_object() : nullptr;
  if (mode == 0) {
    if (player && player->tell_tick(x, y)) return nullptr;
    if (player && player->inventory_open()) return player->inventory_hit(x, y);
    if (!world.restricted && world.character) {
      int depth = 0;
      if (GameObject* character = world.character->hit(x, y, depth)) {
        best = character;
        best_depth = depth;
      }
    }
  }
  core::list_for_each<GameObject>(&screen->objects, [&](GameObject* object) {
    if (!object_present(*object) || object == held) return;
    if (mode == 9 && !object->walk_sounds) return;
    const Region* region = mode == 8 ? object->trap_region : object->region;
    if (world.restricted && object->special_only != 1) region = nullptr;
    if (!region) return;
    int px = x, py = y;
    if (mode != 8) {
      int ox = object->home_x, oy = object->home_y;
      object_position(world, *object, ox, oy);
      px = x - (ox - object->home_x) - object->region_dx;
      py = y - (oy - object->home_y) - object->region_dy;
    }
    if (region_contains(px, py, *region) > 0 && object->depth < best_depth) {
      best = object;
      best_depth = object->depth;
    }
  });
  return best;
}

}  // namespace vexa::world
