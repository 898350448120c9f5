// The input layer: window events become key codes, binding-list runs and queued game events.
// Binding nodes are small trees of test and action that other subsystems own; the four-place
// event queue waits for the frame tick; tools swap all bindings at once; the line editor takes
// typed text. Everything lives in one InputState fed with platform::Event values.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/platform.h"

namespace vexa::interaction {

constexpr int kEventQueueSize = 4;                   // a ring that holds at most 3 events
constexpr int kTextBufferSize = 1000;                // the line editor's buffer
constexpr int kMaxTextLength = kTextBufferSize - 2;  // room for the caret and the NUL
constexpr int kCaretCharacter = 17;
constexpr int kCharsetTableSize = 128;               // characters 128..255

// Game event types that the input layer posts.
constexpr int kEventInfo = 3;         // the info action (ua_info) at the event position
constexpr int kEventUse = 4;          // the use action (ua_use) at the event position
constexpr int kEventKey = 10;         // a key for the key action (when no tool is installed)
constexpr int kEventTextDone = 19;    // the line editor ended with Enter or Escape
constexpr int kEventStartText = 20;   // start the line editor (posted by bindings)
constexpr int kEventGrab = 75;        // screen grab
constexpr int kEventEditorKey = 76;   // a key while the keyboard handler is removed

// PC set-1 scan codes the translation treats specially.
constexpr int kScanDeadKey = 13;  // the key that carries caron and acute on Czech layouts
constexpr int kScanF12 = 88;
constexpr int kCharCaron = 161;   // Windows-1250
constexpr int kCharAcute = 180;

struct QueuedEvent {
  int type = 0, x = 0, y = 0, key = 0;
};

struct InputState;
struct BindingNode;
using BindingFn = int (*)(InputState& input, BindingNode& node);

// One binding: a node with an action runs it; a node without one runs its children as a list.
// Nodes are owned by the subsystems that define them and belong to one list at a time.
struct BindingNode {
  BindingFn test = nullptr;    // nonzero when the node applies; no test always applies
  BindingFn action = nullptr;
  BindingNode* child = nullptr;
  BindingNode* next = nullptr;
  void* user = nullptr;        // the owner's state
  int value = 0;               // the owner's parameter (a key slot, an event type)
};

enum MouseRoot {
  kRootLeftClick, kRootRightClick, kRootMiddleClick,
  kRootLeftDouble, kRootRightDouble, kRootMiddleDouble,
  kMouseRoots
};

struct TickCallback {
  void (*fn)(InputState& input, void* user) = nullptr;
  void* user = nullptr;
};
struct EventCallback {
  void (*fn)(InputState& input, const QueuedEvent& event, void* user) = nullptr;
  void* user = nullptr;
};

// A saved set of bindings and callbacks (inventory, dialogs, the character tool).
struct InputTool {
  BindingNode* mouse_heads[kMouseRoots] = {};
  BindingNode* keyboard_head = nullptr;
  TickCallback tick;
  EventCallback event;
};

struct LineEditor {
  char text[kTextBufferSize] = {};  // the text, then the caret while editing
  int length = 0;
  bool first_key = false;
  bool active = false;
  EventCallback saved_event;        // the event callback from before editing
};

// What other subsystems do on window events; empty hooks are skipped.
struct InputHooks {
  void* user = nullptr;
  void (*toggle_fade)(void* user) = nullptr;  // Ctrl+F12: fade switch and darkness 0
};

// Whole-run state of the input layer, made at start-up. The event queue is also emptied at
// every screen load (clear_events); the line editor lives from start_text_input to Enter.
struct InputState {
  // Keys.
  int current_key = 0;      // scan code of the last key press
  int key_code = 0;         // scan code x 256 + character; read and cleared by the editor
  int pending_scan = -1;    // the editor's second read of a key without a character
  bool dead_caron = false, dead_acute = false;
  bool keyboard_installed = false;
  std::uint8_t charset[kCharsetTableSize] = {};  // Windows-1250 -> game text encoding
  // Bindings and the installed tool's callbacks.
  BindingNode keyboard_root;
  BindingNode mouse_roots[kMouseRoots];
  TickCallback tick;
  EventCallback event;
  // The event queue and its lock.
  QueuedEvent queue[kEventQueueSize];
  int queue_read = 0, queue_write = 0;
  std::mutex queue_lock;
  // Mouse: raw = last mouse event, game = taken once per tick, tick_mouse = world position
  // of this tick (the frame tick sets it: game position plus scroll).
  int raw_x = 0, raw_y = 0, game_x = 0, game_y = 0;
  int tick_mouse_x = 0, tick_mouse_y = 0;
  int last_down_button = -1;
  bool last_down_double = false;
  // Films: set by film playback; keys and clicks then only ask to skip.
  bool film_playing = false;
  bool film_skip = false;
  InputHooks hooks;
  LineEditor editor;
};

// The keyboard bindings made at start-up: the quit key (key-binding slot 1) runs the caller's
// quit action, the grab key (slot 79) posts the grab event. Lives as long as the InputState.
constexpr int kQuitKeySlot = 1;
constexpr int kGrabKeySlot = 79;
struct StartupBindings {
  BindingNode quit, grab;
  const int* key_slots = nullptr;  // the key-binding slots, indexed by slot number
  void* quit_user = nullptr;       // for the quit action (node.user points at this record)
};

// Resets key state and bindings, builds the keyboard's character table for the charset option.
void input_init(InputState& input, int charset_option);
// The table from Windows-1250 to the game's text encoding: the inverse of the fonts' character
// map for charset 1250, the identity for any other value.
void build_keyboard_charset(int charset_option, std::uint8_t out[kCharsetTableSize]);

// Bindings.
void bind(BindingNode& node, BindingNode& root);  // node becomes root's first child
// Binds the quit and grab nodes to the keyboard root; key_slots must hold slot 79.
void bind_startup_keys(InputState& input, StartupBindings& nodes, const int* key_slots, BindingFn quit_action,
                       void* quit_user);
int run_node(InputState& input, BindingNode& node);
int run_list(InputState& input, BindingNode& node);

// The event queue.
void post_event(InputState& input, int type, int x, int y, int key);  // dropped when full
bool take_event(InputState& input, QueuedEvent& out);
void clear_events(InputState& input);
int take_key_code(InputState& input);
int peek_key_code(const InputState& input);

// Handlers and tools. A missing tool is fatal.
void install_input(InputState& input, platform::Platform& platform);
void remove_input(InputState& input, platform::Platform& platform);
void install_tool(InputState& input, InputTool* tool);
void remove_tool(InputState& input, InputTool* tool);
void set_tool_callbacks(InputState& input, TickCallback tick, EventCallback event);
void tool_tick(InputState& input);
void tool_event(InputState& input, const QueuedEvent& event);
bool no_tool(const InputState& input);

// Mouse.
void read_mouse(InputState& input);  // game position := raw position
void set_mouse(InputState& input, platform::Platform& platform, int x, int y, int dx, int dy);

// Window events: running follows activation and, in a window, the pointer leaving and
// coming back; keys are translated and mouse button releases run the binding lists.
void input_window_event(InputState& input, const platform::Event& event, bool& running);
void translate_key(InputState& input, int scan_code, int character);
// A character after the caron or acute dead key (either flag), unchanged when it has no form.
int compose_dead_key(bool caron, bool acute, int character);

// The line editor.
void start_text_input(InputState& input);
char* text_buffer(InputState& input);
void delete_last_char(InputState& input);

}  // namespace vexa::interaction
