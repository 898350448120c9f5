// The inventory: 35 slots of carried objects shown as a 7 x 5 grid on a screen of its own, the
// opening and closing of that screen over the frozen game screen, clicks in the grid, the
// inventory region, the disable counter and the saved-game record of the slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "interaction/input.h"
#include "interaction/user_action_bindings.h"  // the events 7 and 9 and the key-binding slots
#include "script/script.h"
#include "world/world.h"

namespace vexa::interaction {

constexpr int kInventorySlots = 35;
constexpr int kInventoryColumns = 7;
constexpr int kInventoryRows = 5;
constexpr int kCentreSlot = 17;
constexpr std::size_t kSlotRecordSize = 40;  // name[32], count, occupied flag
constexpr std::size_t kInventoryRecordSize = kInventorySlots * kSlotRecordSize;  // 1400
constexpr int kMaxSlotCount = 32767;  // a slot's count becomes the object's 16-bit ref_count

// Grid geometry in view coordinates of the inventory screen.
constexpr int kGridLeft = 11, kGridTop = 18;
constexpr int kGridRight = 627, kGridBottom = 463;
constexpr int kGridWidth = 616, kGridHeight = 445;
constexpr int kCellBoxWidth = 70, kCellBoxHeight = 71;
constexpr int kSlotPictureLeft = 20, kSlotPictureTop = 27;
constexpr int kCountLeft = 30, kCountTop = 27;
constexpr int kCountWidth = 40, kCountHeight = 16;  // room for five digits of the built-in font
constexpr int kSlotDepth = 10;
constexpr int kCornerSize = 3;  // a click at x <= 3 and y <= 3 opens or closes the inventory


enum SlotState : std::int32_t {
  kSlotEmpty = 0,
  kSlotNotLoaded = 1,  // occupied; its object is made when the inventory screen is next loaded
  kSlotLoaded = 2,     // occupied; `object` stands on the inventory screen
};

struct InventorySlot {
  char name[world::kNameSize];
  std::int32_t count;
  SlotState state;
  world::GameObject* object;  // only while kSlotLoaded
};

// What the inventory needs of the mouse cursor, the main character, spoken texts, the user
// actions and the player's buttons. Implemented once by the engine; every member has a neutral
// default, so that the inventory works (without a hand) before those parts exist.
struct InventoryPeers {
  virtual ~InventoryPeers() = default;
  virtual world::GameObject* held_object() { return nullptr; }
  // Holds an object shown by its cursor picture (no picture of its own is taken).
  virtual void hold_object(world::Screen&, world::GameObject&) {}
  virtual void show_default_cursor(world::Screen&) {}
  virtual void remove_cursor(world::Screen&) {}
  // The object's cursor picture (not owned); false when it has none.
  virtual bool cursor_picture(const world::GameObject&, world::PictureDesc&) { return false; }
  virtual void hide_character() {}
  virtual void show_character() {}
  virtual bool text_shown() { return false; }
  // The click check of spoken texts: true when the click only ended a text or chose a line.
  virtual bool text_click() { return false; }
  virtual bool ua_info(world::GameObject*, int, int) { return false; }
  virtual bool ua_use(world::GameObject*, int, int) { return false; }
  virtual bool left_button_is_info() { return true; }
  virtual bool tool_installed() { return false; }
  // Draws a text with the built-in font into the one-bit overlay at view coordinates.
  virtual void overlay_text(int, int, const char*) {}
};

// The binding nodes that replace the player's bindings while the inventory is open, and the
// one that opens it with the inventory key.
struct InventoryBindings {
  BindingNode click_at_mouse[2];  // the use button: click and double click
  BindingNode close_click[2];     // the other button
  BindingNode close_keys;         // inventory key and Escape
  BindingNode click_keys;         // move, use and info keys
  BindingNode grab_key;
  BindingNode open_key;           // outside the inventory: the inventory key
};

struct InventoryState {
  // Whole run: the subsystems the inventory acts on.
  world::WorldState* world = nullptr;
  InventoryPeers* peers = nullptr;         // none: the neutral defaults
  InventoryPeers neutral_peers;
  InputState* input = nullptr;   // none: bindings are left alone
  const int* key_slots = nullptr;          // key-binding slots by number
  InventoryBindings nodes;
  int enabled = 1;                         // the inventory opens while this is above 0

  // One game: emptied by free_inventory (a new game, a loaded game).
  InventorySlot slots[kInventorySlots] = {};
  world::Screen* screen = nullptr;         // the inventory screen, kept once loaded
  script::ScreenId screen_id = 0;
  world::Screen* discarded = nullptr;      // an inventory screen left to free when no process runs

  // While open.
  bool open = false;
  world::Screen* game_screen = nullptr;
  script::ScreenId game_screen_id = 0;
  InputTool saved_bindings;
  int last_slot = -1;
  char returned_name[world::kNameSize] = {};  // the object return_held put back
  int shown_counts[kInventorySlots] = {};      // counts drawn last frame (0: none)

  // The inventory region ("inv_region"), reset when a screen is left.
  world::Region* region = nullptr;
  int region_state = 0;  // 0 closed, 1 open, 2 closed by restricted mode
};

// Connects the inventory to the world and registers its instructions. The world reaches the
// inventory through an InventoryInteraction link (inventory_link.h).
void init_inventory(InventoryState& inv, world::WorldState& world, InventoryPeers* peers);
// Binds the inventory key outside the inventory (posts event 7).
void bind_inventory_key(InventoryState& inv, InputState& input, const int* key_slots);

// Slot table
int take(InventoryState& inv, const char* name);
int insert(InventoryState& inv, const char* name, int slot, int count);
int drop(InventoryState& inv, const script::ScriptObject* caller, const char* name);
void remove_one(InventoryState& inv, const script::ScriptObject* caller, int slot);
void clear_inventory(InventoryState& inv, const script::ScriptObject* caller);
int slot_of(const InventoryState& inv, const char* name);
world::GameObject* object_in_slot(const InventoryState& inv, int slot);
const char* inventory_slot_name(const InventoryState& inv, int slot);
int free_slots(const InventoryState& inv);
int first_free_slot(const InventoryState& inv);
void pack(InventoryState& inv);
// Puts the held object back; returns its name (in a buffer of the inventory), or none.
const char* return_held(InventoryState& inv, const script::ScriptObject* caller);
void rehold(InventoryState& inv, world::Screen& screen, const char* name);
void free_inventory(InventoryState& inv, bool keep_region);

// The inventory screen
bool toggle_inventory(InventoryState& inv);
void inventory_click(InventoryState& inv, int x, int y);
world::GameObject* inventory_hit(const InventoryState& inv, int x, int y);
int slot_at(int x, int y);  // the grid cell of a view point, -1 outside the grid
// Closes an open inventory before a screen change, so that the game screen is the one left.
void close_inventory_for_screen_change(InventoryState& inv);
// A pending screen request for the inventory's own screen ("inventory_scr": a script's
// goto_screen) opens or closes the inventory instead of leaving the game screen, and is taken
// (true). Any other request closes an open inventory first, so that the game screen is left.
bool take_inventory_screen_request(InventoryState& inv);
// Events 7 and 9; true when the event was the inventory's.
bool inventory_event(InventoryState& inv, int type, int x, int y);
// Per frame while open: the counts of slots holding more than one, into the one-bit overlay;
// a count that changed registers its rectangle.
void draw_inventory_counts(InventoryState& inv);

// Disable counter and the inventory region
void disable_inventory(InventoryState& inv);
void enable_inventory(InventoryState& inv);
void reload_inventory_region(InventoryState& inv, const char* name);
void update_inventory_region(InventoryState& inv, int x, int y, world::Screen* screen);
void close_inventory_region(InventoryState& inv, world::Screen* screen);
// Requests 10 (take), 15 (disable) and 16 (text shown); false for other codes.
bool inventory_request(InventoryState& inv, int code, const script::Request& request);

// The saved-game record: 35 slots of 40 bytes.
void save_inventory(const InventoryState& inv, std::vector<std::uint8_t>& record);
// Replaces the slots with a saved record; damaged slots are emptied with a message. False
// (and an empty inventory) when the record has the wrong size.
bool load_inventory(InventoryState& inv, const std::uint8_t* record, std::size_t size);

// Saving a game: the patch of the kept inventory screen (the current screen writes its own),
// and, when a saved game is loaded, that screen goes before the saved patches replace the game's.
void write_inventory_screen_patch(InventoryState& inv);
void free_inventory_screen(InventoryState& inv);

// Registers the inventory instructions with the script machine.
void register_inventory_ops(InventoryState& inv);

}  // namespace vexa::interaction
