// What the player does: the locks and restricted mode, the user actions that turn one queued
// event into an object handler or a walk, the button and key settings, the Escape key's end
// flag and the per-frame work of the frame tick (hover, mouse areas, one event, the cursor).
#pragma once

#include <cstdint>
#include <memory>

#include "interaction/cursor.h"
#include "interaction/input.h"
#include "interaction/mouse_area.h"
#include "interaction/user_action_links.h"
#include "script/script.h"
#include "world/world.h"

namespace vexa::interaction {

// Action events posted by the bindings, beside the input layer's own (info, use, key, grab, text).
constexpr int kEventTestMove = 2, kEventLoadMenu = 5, kEventSaveMenu = 6, kEventInventory = 7, kEventOptions = 8,
              kEventInventoryClick = 9, kEventDoubleInfo = 11, kEventDoubleUse = 12, kEventDoubleMove = 13,
              kEventMove = 17;

// The inventory as the user actions see it. Neutral until an inventory is wired in.
struct InventoryLink {
  virtual ~InventoryLink() = default;
  virtual bool open() { return false; }
  // The inventory region (the strip of "inv_region") is open: the mouse is inside it.
  virtual bool region_open() { return false; }
  virtual bool enabled() { return false; }
  virtual void toggle() {}           // open or close
  virtual void close() {}
  virtual void click(int x, int y) { (void)x; (void)y; }
  virtual void pack() {}
};

// The main character as the user actions see it. Neutral: there is no character.
struct CharacterLink {
  virtual ~CharacterLink() = default;
  virtual bool exists() { return false; }
  virtual void position(int& x, int& y, int& movement) { x = y = movement = 0; }
  virtual script::Process* waiting_process() { return nullptr; }
  virtual void set_waiting_process(script::Process* process) { (void)process; }
  virtual bool halt() { return true; }  // false: it is leaving the screen and cannot stop
  virtual int movement_state() { return 0; }
  virtual void set_movement_state(int state, const char* label) { (void)state; (void)label; }
  virtual void walk_to(int x, int y) { (void)x; (void)y; }
};

// Spoken texts, choice menus and dialogs as the user actions see them. Neutral: none shown.
struct TextLink {
  virtual ~TextLink() = default;
  virtual bool click() { return false; }  // true: a shown text or menu took the click
  virtual bool shown() { return false; }
  virtual bool dialog_shown() { return false; }
};

// The input layer as the user actions see it.
struct InputLink {
  virtual ~InputLink() = default;
  virtual bool no_tool() { return true; }
  virtual void tool_event(int type, int x, int y, int key) { (void)type; (void)x; (void)y; (void)key; }
  virtual void start_text_input() {}
  virtual void text_done() {}
  virtual void grab_screen() {}
};

// Button letters of "leftbutton", "rightbutton", "centerbutton" and "moveaction".
struct ButtonActions {
  int left_click = kEventInfo, left_double = kEventDoubleInfo;
  int right_click = kEventUse, right_double = kEventDoubleUse;
  int middle_click = kEventMove, middle_double = kEventDoubleMove;
  int move_action = kEventInfo;
};
// Sets a button's click and double events from I, M or U; other letters change nothing.
bool set_button_letter(int& click, int& double_click, char letter);
bool set_move_letter(int& move_action, char letter);

// The player layer: whole run (mouse areas survive screen changes; the cursor is one per run).
struct PlayerState {
  world::WorldState* world = nullptr;
  script::ScriptState* script = nullptr;
  CursorState cursor;
  MouseAreas areas;
  ButtonActions buttons;
  bool end_flag = false;  // raised: the player asked to end the game
  bool verbose = false;
  InventoryLink* inventory = &neutral_inventory;
  CharacterLink* character = &neutral_character;
  TextLink* text = &neutral_text;
  InputLink* input = &neutral_input;
  InventoryLink neutral_inventory;
  CharacterLink neutral_character;
  TextLink neutral_text;
  InputLink neutral_input;
  // The world's cursor and interaction links while connected (connect_player).
  std::unique_ptr<PlayerCursorLink> cursor_link;
  std::unique_ptr<PlayerInteractionLink> interaction_link;
};

// With an input layer, the cursor follows its mouse position of the tick (one owner of it).
void init_player(PlayerState& player, world::WorldState& world, world::AnimationState& animation,
                 PictureLinks* cursor_links, InputState* input = nullptr);
void free_player(PlayerState& player);
// Points the world's cursor and interaction links at the player layer; the interaction link it
// replaces keeps answering the inventory, dialog and text questions.
void connect_player(PlayerState& player);

bool may_act(PlayerState& player);

// User actions; each returns whether the event was taken.
bool ua_info(PlayerState& player, world::GameObject* hovered, int x, int y);
bool ua_use(PlayerState& player, world::GameObject* hovered, int x, int y);
bool ua_move(PlayerState& player, world::GameObject* hovered, int x, int y);
bool ua_held(PlayerState& player, int x, int y);
bool ua_doubleinfo(PlayerState& player, world::GameObject* hovered, int x, int y);
bool ua_doubleuse(PlayerState& player, world::GameObject* hovered, int x, int y);
bool ua_doublemove(PlayerState& player, world::GameObject* hovered, int x, int y);
bool ua_key(PlayerState& player, int x, int y, int key);
bool stop_character_action(PlayerState& player, int new_process);

// 0: end the game; 1: go on. The first step of every frame.
int check_end_flag(PlayerState& player);
// The Escape key's action: raises the end flag when the player is enabled (or closes an open inventory).
void escape_pressed(PlayerState& player);

// The frame tick's waiting steps. `mouse_x`, `mouse_y` are the world position of this tick.
void player_mouse_step(PlayerState& player, int mouse_x, int mouse_y);
world::GameObject* player_hover_step(PlayerState& player);
void dispatch_player_event(PlayerState& player, world::GameObject* hovered, int type, int x, int y, int key);
void player_cursor_step(PlayerState& player);

// The instructions of the cursor, the hold, the mouse areas and the can-act test.
void register_player_ops(PlayerState& player);
// Carries out request 11 (a mouse area's mode); false for other requests.
bool carry_out_player_request(PlayerState& player, int code, const script::Request& request);

}  // namespace vexa::interaction
