// The developers' character tool: shows the main character in a chosen direction or walking,
// nudges the per-frame corrections of its animations with the arrow keys, steps its walk
// frame by frame and saves the character file. Its read-outs go into the one-bit overlay.
#pragma once

#include "interaction/input.h"
#include "world/character.h"
#include "world/world.h"

namespace vexa::interaction {

constexpr int kNormMove = 99;  // direction mode: the character walks normally
constexpr int kToolDirections = 16;

enum PlanningMode { kPlanDefault, kPlanStart, kPlanLeft, kPlanLeftRight, kPlanDistance, kPlanningModes };
enum TraceMode { kTraceOff, kTraceOn, kTraceRunning };

// The tool's keys by their names in the key table; the start key is the one slot that is
// rebound (to "ESCAPE" while the tool runs).
enum ToolKey {
  kKeyStart, kKeyTab, kKeyPlanning, kKeyTraceNext, kKeyTraceEnd, kKeyBack, kKeySlower, kKeyFaster,
  kKeySave, kKeyHelp, kKeyRight, kKeyLeft, kKeyUp, kKeyDown, kToolKeys
};

// Whole-run state of the tool, made at start-up when developer tools are switched on. Its
// per-run fields are reset by start_char_tool.
struct CharTool {
  InputState* input = nullptr;
  world::WorldState* world = nullptr;
  world::CharacterState* characters = nullptr;

  bool active = false, help = false;
  int direction_mode = 0;
  int planning = kPlanDefault;
  int plan_x = 0, plan_y = 0;  // the planned distance
  int trace = kTraceOff;
  // The character before the last single step (BKSPACE goes back to it and forth again).
  int last_x = 0, last_y = 0, last_frame = 0, last_direction = 0, last_kind = 0;
  bool at_last = false;
  // Trace in a direction mode steps the phases of the planning mode's animations in place:
  // where the character stood, the animation reached in the sequence and the displacement of
  // the animations before it.
  int origin_x = 0, origin_y = 0, sequence_at = 0, base_x = 0, base_y = 0;
  world::Region* saved_region = nullptr;  // the screen's own walk region while the tool runs
  std::intptr_t screen_serial = 0;        // the screen the tool runs on
  int marker_rects[2][4] = {};            // where last frame's markers were (view coordinates)

  int keys[kToolKeys] = {};
  BindingNode start_node;                 // in the game's keyboard list
  BindingNode key_nodes[kToolKeys];       // the tool's keyboard list while it runs
  BindingNode click_node;                 // the tool's left-click list
  InputTool own;                          // the tool's bindings and callbacks
  InputTool saved;                        // the game's, while the tool runs
};

// Resolves the keys and binds the start key into the game's keyboard list.
void wire_char_tool(CharTool& tool, InputState& input, world::WorldState& world, world::CharacterState& characters);
// Removes the tool (ending it first) and its start key from the game's keyboard list.
void unwire_char_tool(CharTool& tool);

bool start_char_tool(CharTool& tool);
void end_char_tool(CharTool& tool);
// One key of the tool's list, as its binding runs it; false when the key does nothing now.
bool char_tool_key(CharTool& tool, int key);
// A click at a world position: in norm move the character walks there.
void char_tool_click(CharTool& tool, int x, int y);
// The frame tick's tool step: ends a single step, draws the read-outs and the markers.
void char_tool_tick(CharTool& tool);

// The correction the arrow keys change: of the current phase of the current animation.
world::CharFrame* current_correction(CharTool& tool);

}  // namespace vexa::interaction
