// The inventory screen: opening it over the frozen game screen and closing it again (with the
// held object carried across and the player's bindings swapped), clicks and hovering in the
// grid, the slot counts drawn each frame, and the inventory's two events.
#include <cstdio>
#include <strings.h>

#include "core/log.h"
#include "interaction/inventory_internal.h"
#include "world/patch.h"

namespace vexa::interaction {

using namespace detail;

namespace {

// Ends the processes of one object or of one screen at once (their slots become free).
void free_processes_of(script::ScriptState& state, const script::ScriptObject* object, script::ScreenId screen) {
  if (object) script::end_object_processes(state, object);
  for (script::Process& p : state.processes)
    if ((object && p.object == object) || (!object && p.screen == screen && p.state != script::PS_FREE))
      p.state = script::PS_FREE;
}

// A held object about to change screens: the cursor lets go of it, its processes on the old
// screen end and it is moved into `out` (it leaves the old screen's list).
bool take_held(InventoryState& inv, world::GameObject& out) {
  world::WorldState& w = *inv.world;
  world::GameObject* held = peers(inv).held_object();
  if (!held || !w.screen) return false;
  peers(inv).remove_cursor(*w.screen);
  if (w.script) free_processes_of(*w.script, &held->script, 0);
  // A slot that still counts more of it loses its object: it is made again on the next opening.
  for (InventorySlot& slot : inv.slots)
    if (slot.state == kSlotLoaded && slot.object == held) {
      slot.state = kSlotNotLoaded;
      slot.object = nullptr;
    }
  out = world::GameObject{};
  world::copy_object(w, out, *held, w.screen);
  return true;
}

// Puts a carried object into a new entry of the current screen and holds it.
void put_held(InventoryState& inv, world::GameObject& carried) {
  world::WorldState& w = *inv.world;
  world::Screen& screen = *w.screen;
  if (screen.objects.busy_count >= screen.objects.capacity - 1) {
    core::log_printf(1, "Cannot carry object %s to screen %s: the screen is full.\n", carried.script.name, screen.name);
    script::free_object_code(carried.script);
    if (carried.region) world::free_region(carried.region);
    return;
  }
  auto* entry = core::list_alloc_as<world::GameObject>(&screen.objects);
  world::copy_object(w, *entry, carried, nullptr);
  peers(inv).hold_object(screen, *entry);
}

// Another screen is shown without being loaded: nothing of the last frame may stay.
void redraw_whole(InventoryState& inv) {
  if (inv.world->display) inv.world->display->force_full_redraw();
}

bool player_may_click(InventoryState& inv) { return inv.world->script && script::player_enabled(*inv.world->script); }

int key_matches(const InventoryState& inv, int slot, int key) {
  return inv.key_slots && key != 0 && inv.key_slots[slot] == key;
}

int post_click_at_mouse(InputState& in, BindingNode& node) {
  auto& inv = *static_cast<InventoryState*>(node.user);
  if (player_may_click(inv)) post_event(in, kEventInventoryClick, in.tick_mouse_x, in.tick_mouse_y, 0);
  return 1;
}
int post_close(InputState& in, BindingNode& node) {
  auto& inv = *static_cast<InventoryState*>(node.user);
  if (player_may_click(inv)) post_event(in, kEventInventoryClick, 0, 0, 0);
  return 1;
}
int post_grab(InputState& in, BindingNode&) {
  post_event(in, kEventGrab, 0, 0, in.current_key);
  return 1;
}
int post_open(InputState& in, BindingNode& node) {
  auto& inv = *static_cast<InventoryState*>(node.user);
  if (player_may_click(inv)) post_event(in, kEventInventory, 0, 0, 0);
  return 1;
}
int is_close_key(InputState& in, BindingNode& node) {
  auto& inv = *static_cast<InventoryState*>(node.user);
  return key_matches(inv, kInventoryKeySlot, in.current_key) || key_matches(inv, kQuitKeySlot, in.current_key);
}
int is_click_key(InputState& in, BindingNode& node) {
  auto& inv = *static_cast<InventoryState*>(node.user);
  return key_matches(inv, kMoveKeySlot, in.current_key) || key_matches(inv, kUseKeySlot, in.current_key) ||
         key_matches(inv, kInfoKeySlot, in.current_key);
}
int is_grab_key(InputState& in, BindingNode& node) {
  auto& inv = *static_cast<InventoryState*>(node.user);
  return key_matches(inv, kGrabKeySlot, in.current_key);
}
int is_inventory_key(InputState& in, BindingNode& node) {
  auto& inv = *static_cast<InventoryState*>(node.user);
  return key_matches(inv, kInventoryKeySlot, in.current_key);
}

// Saves the player's bindings and puts the inventory's in their place. Double clicks act as
// clicks, so that quick clicks on the grid are not lost.
void bind_inventory(InventoryState& inv) {
  if (!inv.input) return;
  InputState& in = *inv.input;
  remove_tool(in, &inv.saved_bindings);
  InventoryBindings& b = inv.nodes;
  const int use_button = peers(inv).left_button_is_info() ? 1 : 0;
  const int other_button = 1 - use_button;
  for (int i = 0; i < 2; ++i) {
    b.click_at_mouse[i] = {nullptr, post_click_at_mouse, nullptr, nullptr, &inv, 0};
    b.close_click[i] = {nullptr, post_close, nullptr, nullptr, &inv, 0};
  }
  bind(b.click_at_mouse[0], in.mouse_roots[kRootLeftClick + use_button]);
  bind(b.click_at_mouse[1], in.mouse_roots[kRootLeftDouble + use_button]);
  bind(b.close_click[0], in.mouse_roots[kRootLeftClick + other_button]);
  bind(b.close_click[1], in.mouse_roots[kRootLeftDouble + other_button]);
  b.close_keys = {is_close_key, post_close, nullptr, nullptr, &inv, 0};
  b.click_keys = {is_click_key, post_click_at_mouse, nullptr, nullptr, &inv, 0};
  b.grab_key = {is_grab_key, post_grab, nullptr, nullptr, &inv, 0};
  bind(b.grab_key, in.keyboard_root);
  bind(b.click_keys, in.keyboard_root);
  bind(b.close_keys, in.keyboard_root);
}

void unbind_inventory(InventoryState& inv) {
  if (!inv.input) return;
  InputState& in = *inv.input;
  for (BindingNode& root : in.mouse_roots) root.child = nullptr;
  in.keyboard_root.child = nullptr;
  install_tool(in, &inv.saved_bindings);
  inv.saved_bindings = {};
}

// Makes the objects of the slots: all of them after the screen was loaded, only the slots
// marked not loaded on a kept screen.
void rebuild_slots(InventoryState& inv, bool only_missing) {
  InventorySlot copy[kInventorySlots];
  for (int i = 0; i < kInventorySlots; ++i) {
    copy[i] = inv.slots[i];
    if (!only_missing || inv.slots[i].state == kSlotNotLoaded) clear_slot(inv.slots[i]);
  }
  for (int i = kInventorySlots - 1; i >= 0; --i) {
    if (!occupied(copy[i]) || (only_missing && copy[i].state != kSlotNotLoaded)) continue;
    if (insert(inv, copy[i].name, i, copy[i].count) < 0) {
      // The object could not be made: the slot keeps its name and count for a later try.
      inv.slots[i] = copy[i];
      inv.slots[i].state = kSlotNotLoaded;
      inv.slots[i].object = nullptr;
    }
  }
}

void open_inventory(InventoryState& inv, const char* screen_name) {
  world::WorldState& w = *inv.world;
  script::ScriptState& state = *w.script;
  world::GameObject carried;
  const bool carrying = take_held(inv, carried);
  inv.game_screen = w.screen;
  inv.game_screen_id = state.current_screen;
  peers(inv).hide_character();
  peers(inv).remove_cursor(*w.screen);
  bind_inventory(inv);
  inv.open = true;
  for (int& shown : inv.shown_counts) shown = 0;  // the first frame is drawn whole
  if (inv.screen) {
    w.screen = inv.screen;
    state.current_screen = inv.screen_id;
    redraw_whole(inv);
    peers(inv).show_default_cursor(*w.screen);
    rebuild_slots(inv, true);
  } else {
    w.screen = nullptr;  // the game screen is set aside, not left
    int loaded = world::load_screen(w, screen_name, 1);
    if (loaded < 0 || !w.screen) {
      // Without its screen the inventory cannot open: the game screen comes back as it was.
      core::log_printf(1, "Cannot open inventory screen %s.\n", screen_name);
      if (w.screen) {
        free_processes_of(state, nullptr, state.current_screen);
        world::free_screen(w, w.screen);
      }
      w.screen = inv.game_screen;
      state.current_screen = inv.game_screen_id;
      inv.open = false;
      inv.game_screen = nullptr;
      unbind_inventory(inv);
      peers(inv).show_default_cursor(*w.screen);
      peers(inv).show_character();
      if (carrying) put_held(inv, carried);
      return;
    }
    inv.screen = w.screen;
    inv.screen_id = state.current_screen;
    rebuild_slots(inv, false);
  }
  if (carrying) put_held(inv, carried);
}

void close_inventory(InventoryState& inv) {
  world::WorldState& w = *inv.world;
  world::GameObject carried;
  const bool carrying = take_held(inv, carried);
  if (inv.screen) {
    world::write_screen_patch(w, *inv.screen);
    peers(inv).remove_cursor(*inv.screen);
  }
  w.screen = inv.game_screen;
  if (w.script) w.script->current_screen = inv.game_screen_id;
  redraw_whole(inv);
  if (w.screen) peers(inv).show_default_cursor(*w.screen);
  if (carrying && w.screen) put_held(inv, carried);
  unbind_inventory(inv);
  peers(inv).show_character();
  inv.open = false;
  inv.game_screen = nullptr;
}

// Frees an inventory screen left earlier while one of its processes was running.
void free_discarded(InventoryState& inv) {
  if (!inv.discarded || !inv.world->script || inv.world->script->current >= 0) return;
  world::free_screen(*inv.world, inv.discarded);
  inv.discarded = nullptr;
}

}  // namespace

namespace detail {

void discard_inventory_screen(InventoryState& inv) {
  world::WorldState& w = *inv.world;
  free_discarded(inv);
  world::Screen* screen = inv.screen;
  inv.screen = nullptr;
  if (!screen) return;
  if (w.script) {
    script::ScriptState& state = *w.script;
    bool running = state.current >= 0 && state.processes[state.current].screen == inv.screen_id;
    for (script::Process& p : state.processes)
      if (p.screen == inv.screen_id && p.state != script::PS_FREE) p.state = running ? script::PS_DONE : script::PS_FREE;
    if (running) {
      // The running process belongs to this screen: its objects must outlive the request.
      if (inv.discarded) world::free_screen(w, inv.discarded);
      inv.discarded = screen;
      return;
    }
  }
  world::free_screen(w, screen);
}

}  // namespace detail

int slot_at(int x, int y) {
  if (x < kGridLeft || x > kGridRight || y < kGridTop || y > kGridBottom) return -1;
  const int column = (kInventoryColumns * x - kInventoryColumns * kGridLeft) / kGridWidth;
  const int row = (kInventoryRows * y - kInventoryRows * kGridTop) / kGridHeight;
  if (column < 0 || column >= kInventoryColumns || row < 0 || row >= kInventoryRows) return -1;
  return column + kInventoryColumns * row;
}

world::GameObject* inventory_hit(const InventoryState& inv, int x, int y) {
  if (!inv.open || !inv.world || !inv.world->screen) return nullptr;
  const world::Screen& screen = *inv.world->screen;
  return object_in_slot(inv, slot_at(x - screen.scroll_x, y - screen.scroll_y));
}

bool toggle_inventory(InventoryState& inv) {
  if (!inv.world || !inv.world->script || !inv.world->screen) return false;
  free_discarded(inv);
  const char* name = script::get_engine_string(*inv.world->script, "inventory_scr");
  if (!name || !name[0] || peers(inv).text_shown() || inv.enabled <= 0) return false;
  if (!inv.open && inv.world->screen->load_mode == world::kEntryFresh) return false;
  char screen_name[world::kNameSize];
  world::copy_name_field(screen_name, name);
  if (inv.open) close_inventory(inv);
  else open_inventory(inv, screen_name);
  return true;
}

void close_inventory_for_screen_change(InventoryState& inv) {
  if (inv.open && inv.world) close_inventory(inv);
}

void inventory_click(InventoryState& inv, int x, int y) {
  if (!inv.world || !inv.world->screen || peers(inv).text_click()) return;
  if (x <= kCornerSize && y <= kCornerSize) {
    toggle_inventory(inv);
    return;
  }
  const int slot = slot_at(x, y);
  if (slot < 0) return;
  inv.last_slot = slot;
  world::Screen& screen = *inv.world->screen;
  world::GameObject* object = object_in_slot(inv, slot);
  world::GameObject* held = peers(inv).held_object();
  const int gx = x - kGridLeft, gy = y - kGridTop;
  if (held) {
    if (slot != kCentreSlot) {
      peers(inv).ua_use(object, gx, gy);
    } else if (held->script.info > 0 && inv.world->script) {
      int p = script::start_process(*inv.world->script, held->script, held->script.info, true);
      script::set_action_position(*inv.world->script, p, gx, gy);
    }
    return;
  }
  if (slot == kCentreSlot) {
    peers(inv).ua_info(object, gx, gy);
    return;
  }
  if (!object) return;
  // A thing with no cursor picture cannot be held: taking it out would only lose it, so a
  // click on it looks at it instead.
  world::PictureDesc cursor;
  if (!object->cursor_animation && !peers(inv).cursor_picture(*object, cursor)) {
    peers(inv).ua_info(object, gx, gy);
    return;
  }
  // Taking one out: the object stays listed (with its handlers) on the inventory screen.
  InventorySlot& s = inv.slots[slot];
  if (--s.count > 0) {
    object->ref_count = static_cast<std::int16_t>(s.count);
  } else {
    clear_slot(s);
    object->script.flags &= ~script::kFlagInInventory;
    object->ref_count = 0;
  }
  if (object->picture) world::remove_sprite(*inv.world, screen, object->picture);
  object->script.present = 1;
  peers(inv).hold_object(screen, *object);
}

bool inventory_event(InventoryState& inv, int type, int x, int y) {
  if (type == kEventInventory) {
    toggle_inventory(inv);
    return true;
  }
  if (type != kEventInventoryClick) return false;
  if (inv.open && inv.world && inv.world->screen)
    inventory_click(inv, x - inv.world->screen->scroll_x, y - inv.world->screen->scroll_y);
  return true;
}

void draw_inventory_counts(InventoryState& inv) {
  if (!inv.open || !inv.world || !inv.world->screen) return;
  for (int i = 0; i < kInventorySlots; ++i) {
    const int count = occupied(inv.slots[i]) && inv.slots[i].count > 1 ? inv.slots[i].count : 0;
    const int x = (i % kInventoryColumns) * kGridWidth / kInventoryColumns + kCountLeft;
    const int y = (i / kInventoryColumns) * kGridHeight / kInventoryRows + kCountTop;
    if (count != inv.shown_counts[i])
      world::add_rect(*inv.world->screen, x, y, kCountWidth, kCountHeight, "inventory count");
    inv.shown_counts[i] = count;
    if (count == 0) continue;
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    peers(inv).overlay_text(x, y, text);
  }
}

void bind_inventory_key(InventoryState& inv, InputState& input, const int* key_slots) {
  inv.input = &input;
  inv.key_slots = key_slots;
  inv.nodes.open_key = {is_inventory_key, post_open, nullptr, nullptr, &inv, 0};
  bind(inv.nodes.open_key, input.keyboard_root);
}

}  // namespace vexa::interaction
