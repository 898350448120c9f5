// The character tool: its start key in the game's bindings, its own key and click bindings
// while it runs (with a walk region covering the whole view), the per-frame read-outs and
// markers in the one-bit overlay, and the single-step hold of the character's walk.
#include "interaction/char_tool.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/log.h"
#include "graphics/bw_overlay.h"

namespace vexa::interaction {

namespace {

// The position in this table is the key's number. wire_char_tool stores the code at the same index
// and tool_key_action hands that index to char_tool_key, so the order has to match the kKey
// constants.
constexpr const char* kKeyNames[kToolKeys] = {"C",         "TAB", "P",  "SPACE", "T",    "BKSPACE", "GREYPLUS",
                                              "GREYMINUS", "F2",  "F1", "RIGHT", "LEFT", "UP",      "DOWN"};
// Both names take turns in keys[kKeyStart]: this one while the tool is idle, kEndKey while it
// runs.
constexpr const char* kStartKey = "C";
constexpr const char* kEndKey = "ESCAPE";
constexpr const char* kPlanningNames[kPlanningModes] = {"default", "start", "left", "left+right", "distance"};
constexpr const char* kHelpLines[] = {
    "C      - Start/End",
    "TAB    - direction mode",
    "P      - planning mode (default,start,left,left+right,distance",
    "Space  - trace mode start/next",
    "T      - trace mode end",
    "Bkspace- last/current position",
    "Grey+  - speed minus",
    "Grey-  - speed plus",
    "F2     - save",
    "Right  - plus x-axis of selected value (marked by *)",
    "Left   - minus x-axis of selected value",
    "Up     - plus y-axis of selected value",
    "Down   - minus y-axis of selected value",
    "F1     - this help",
};
constexpr int kHelpTop = 20, kHelpStep = 15;
// The same distances as the first and last lines of draw_readouts. Moving those lines means
// changing these too, or the rectangle in char_tool_tick no longer covers the text.
constexpr int kReadoutTop = 146, kReadoutBottom = 18;  // distances above the bottom of the view
constexpr int kReadoutWidth = 60 * graphics::kBwGlyphWidth;
constexpr int kRegionMargin = 5, kRegionAnchor = 35;
// In playing order: the default planning mode traces the kinds exactly in this sequence.
constexpr int kWalkKinds[] = {world::kStart, world::kStep1, world::kStep2, world::kStop1, world::kStop2};

// Valid only for nodes set up by wire_char_tool, which puts the tool in `user`.
CharTool& tool_of(BindingNode& node) { return *static_cast<CharTool*>(node.user); }

// The code is looked up at each test, so changing keys[kKeyStart] changes the key without
// relinking the node. A code of 0 or below matches nothing.
int start_key_pressed(InputState& in, BindingNode& node) {
  const int key = tool_of(node).keys[kKeyStart];
  return key > 0 && key == in.current_key;
}
int start_action(InputState&, BindingNode& node) {
  start_char_tool(tool_of(node));
  return 1;
}
int tool_key_pressed(InputState& in, BindingNode& node) {
  const int key = tool_of(node).keys[node.value];
  return key > 0 && key == in.current_key;
}
int tool_key_action(InputState&, BindingNode& node) {
  char_tool_key(tool_of(node), node.value);
  return 1;
}
// The mouse position is relative to the view, while char_tool_click wants world coordinates, hence
// the added scroll.
int click_action(InputState& in, BindingNode& node) {
  CharTool& tool = tool_of(node);
  const world::Screen* s = tool.world ? tool.world->screen : nullptr;
  char_tool_click(tool, in.raw_x + (s ? s->scroll_x : 0), in.raw_y + (s ? s->scroll_y : 0));
  return 1;
}
void tick_callback(InputState&, void* user) { char_tool_tick(*static_cast<CharTool*>(user)); }

void force_redraw(CharTool& tool) {
  if (tool.world->display) tool.world->display->force_full_redraw();
}

world::Character& character(CharTool& tool) { return tool.characters->main; }

// The character turned to a direction mode, standing on its first phase; a character of eight
// directions shows the even one below an odd mode.
void show_direction(CharTool& tool, int direction) {
  world::Character& c = character(tool);
  // Clearing the lowest bit gives the even direction below: 5 becomes 4, and 4 stays 4.
  if (c.direction_count == 8) direction &= ~1;
  // A walk or joke in progress is stopped before the character is placed, so that the new pose is
  // not set in the middle of it.
  if (world::is_moving(c) || c.state == world::kJoking) world::halt_character(*tool.characters, c, true);
  world::set_character(*tool.characters, c, c.x, c.y, direction);
}

// Records the step about to be left, for swap_with_last. Clearing at_last says that the character
// itself now holds the current step.
void remember_step(CharTool& tool) {
  world::Character& c = character(tool);
  tool.last_x = c.x;
  tool.last_y = c.y;
  tool.last_frame = c.frame;
  tool.last_direction = c.direction;
  tool.last_kind = c.kind;
  tool.at_last = false;
}

// The animation kinds a direction-mode trace steps through, by planning mode: the whole walk,
// the start, the left step, both steps.
int phase_sequence(const CharTool& tool, const world::Character& c, int* kinds) {
  // Without five kinds per direction there is just kind 0 to play.
  if (c.K != 5) {
    kinds[0] = 0;
    return 1;
  }
  int n = 0;
  // Kinds that are absent or unused for this direction are passed over, so the sequence can be
  // shorter than the planning mode suggests. At most five are added, which is the size of the
  // caller's array.
  auto add = [&](int kind) {
    const world::CharAnimation* a = world::animation_of(c, c.direction, kind);
    if (a && a->used()) kinds[n++] = kind;
  };
  switch (tool.planning) {
    case kPlanStart: add(world::kStart); break;
    case kPlanLeft: add(world::kStep1); break;
    case kPlanLeftRight: add(world::kStep1); add(world::kStep2); break;
    default: for (int kind : kWalkKinds) add(kind);
  }
  return n;
}

// Puts the character on the phase reached: a K = 5 frame is placed by its offset from where
// the animation started; K = 1 frames carry their offset in the sprite.
void place_phase(CharTool& tool) {
  world::Character& c = character(tool);
  int x = tool.origin_x, y = tool.origin_y;
  if (c.K == 5) {
    const world::CharAnimation* a = world::animation_of(c, c.direction, c.kind);
    // The scale is taken at the origin's y and not at the current one, so it stays the same
    // through the whole trace.
    const int scale = world::character_scale(c, tool.origin_y);
    if (a && c.frame >= 0 && c.frame < static_cast<int>(a->frames.size())) {
      const world::CharFrame& f = a->frames[static_cast<std::size_t>(c.frame)];
      // The distance of the finished animations and the frame's own offset are added first and
      // scaled together: base 12 and offset 4 are scaled as 16. Starting from the origin each time
      // keeps rounding errors from piling up.
      x += static_cast<int>(world::scale_length(tool.base_x + f.offset_x, scale));
      y += static_cast<int>(world::scale_length(tool.base_y + f.offset_y, scale));
    }
  }
  c.x = x;
  c.y = y;
  world::update_character_sprite(*tool.characters, c);
}

// Starts or advances a direction-mode trace by one phase, wrapping after the sequence.
void step_phase(CharTool& tool, bool start) {
  world::Character& c = character(tool);
  int kinds[5];
  const int n = phase_sequence(tool, c, kinds);
  if (n == 0) return;
  if (start) {
    // The origin is fixed once per trace. place_phase measures from it and end_phase_trace returns
    // to it.
    tool.origin_x = c.x;
    tool.origin_y = c.y;
    tool.sequence_at = 0;
    tool.base_x = tool.base_y = 0;
    c.kind = kinds[0];
    c.frame = 0;
  } else {
    const world::CharAnimation* a = world::animation_of(c, c.direction, c.kind);
    if (a && c.frame + 1 < static_cast<int>(a->frames.size())) {
      ++c.frame;
    } else {
      if (a && !a->frames.empty()) {
        // The next animation counts its offsets from zero, so the last offset of the finished one
        // is carried over. If two animations end at 12 and 10, the base is 12 during the second
        // and 22 after it.
        tool.base_x += a->frames.back().offset_x;
        tool.base_y += a->frames.back().offset_y;
      }
      // After the last kind the sequence starts again with an empty base, which puts the character
      // back at the origin instead of letting it drift away.
      if (++tool.sequence_at >= n) {
        tool.sequence_at = 0;
        tool.base_x = tool.base_y = 0;
      }
      c.kind = kinds[tool.sequence_at];
      c.frame = 0;
    }
  }
  place_phase(tool);
}

// Ends a direction-mode trace: the character stands where it started, on its first phase.
void end_phase_trace(CharTool& tool) {
  world::Character& c = character(tool);
  c.kind = 0;
  c.frame = 0;
  c.x = tool.origin_x;
  c.y = tool.origin_y;
  world::update_character_sprite(*tool.characters, c);
}

// The walk is held only in kTraceOn. kTraceRunning lets it go on for a step, and kTraceOff lets it
// run freely.
void set_trace(CharTool& tool, int trace) {
  tool.trace = trace;
  tool.characters->single_step_hold = trace == kTraceOn;
}

// Swaps the character's place and phase with the remembered ones.
void swap_with_last(CharTool& tool) {
  // The exchange is its own inverse: a second call restores the current step, and at_last tells
  // which of the two is showing.
  world::Character& c = character(tool);
  std::swap(c.x, tool.last_x);
  std::swap(c.y, tool.last_y);
  std::swap(c.frame, tool.last_frame);
  std::swap(c.direction, tool.last_direction);
  std::swap(c.kind, tool.last_kind);
  tool.at_last = !tool.at_last;
  world::update_character_sprite(*tool.characters, c);
}

void nudge(CharTool& tool, int dx, int dy) {
  // In distance planning the arrows move the planned point and leave the frame corrections alone.
  if (tool.planning == kPlanDistance) {
    tool.plan_x += dx;
    tool.plan_y += dy;
    return;
  }
  world::CharFrame* f = current_correction(tool);
  if (!f) return;
  // Changes the frame in the character's own table, so the correction shows whenever this frame is
  // drawn and is part of what save() hands on.
  f->offset_x = static_cast<std::int16_t>(f->offset_x + dx);
  f->offset_y = static_cast<std::int16_t>(f->offset_y + dy);
  world::Character& c = character(tool);
  // Moves the traced character at once, without waiting for the next phase. place_phase later
  // works out the position afresh from the origin.
  if (c.K == 5 && tool.trace != kTraceOff && tool.direction_mode != kNormMove) {
    c.x += dx;  // the phase is placed by its offset
    c.y += dy;
  }
  world::update_character_sprite(*tool.characters, c);
}

// Saves to the file the character's file name stands for in the names database (a character
// loaded by a script keeps the logical name), or to that name itself.
void save(CharTool& tool) {
  world::Character& c = character(tool);
  std::string file = c.file_name;
  std::vector<std::uint8_t> record;
  const world::RecordStore& names = tool.world->data.fnames;
  // When the database is closed, has no such entry or holds an empty name, the character's own
  // file name is used.
  if (names.open() && names.fetch(c.file_name, record)) {
    // The record is cut at its first zero byte, so padding does not get into the file name.
    std::string named(record.begin(), std::find(record.begin(), record.end(), std::uint8_t{0}));
    if (!named.empty()) file = named;
  }
  if (world::save_character(*tool.characters, c, file.c_str()) == 0)
    core::screen_message("Character saved to %s", file.c_str());
  else
    core::screen_message("Cannot save character to %s", file.c_str());
}

// x and y are world coordinates. The overlay is six views wide and four views high, the same size
// draw_markers uses.
void text_line(CharTool& tool, int x, int y, const char* text) {
  const world::WorldState& w = *tool.world;
  graphics::bw_text(w.bw_work_area, x, y, text, 6 * w.view_w, 4 * w.view_h, w.bw_drawn);
}

void draw_readouts(CharTool& tool, const world::Screen& s) {
  world::Character& c = character(tool);
  // Measuring from the scroll position keeps the lines at the same place in the view while the
  // world scrolls.
  const int x = s.scroll_x, bottom = s.scroll_y + s.view_h;
  char line[128];
  const bool distance = tool.planning == kPlanDistance;
  text_line(tool, x, bottom - 146, "F1 for help");
  if (tool.direction_mode == kNormMove)
    std::snprintf(line, sizeof line, "Character tool mode: norm move");
  else
    std::snprintf(line, sizeof line, "Character tool mode: direction %1i", tool.direction_mode);
  text_line(tool, x, bottom - 130, line);
  // The "(*)" marks the pair of numbers the arrow keys change: the planned point in distance mode,
  // otherwise the correction further down.
  if (distance)
    std::snprintf(line, sizeof line, "Planning mode:%10s %3i,%3i %s", kPlanningNames[tool.planning], tool.plan_x,
                  tool.plan_y, "(*)");
  else
    std::snprintf(line, sizeof line, "Planning mode:%10s %3i,%3i", kPlanningNames[tool.planning], tool.plan_x,
                  tool.plan_y);
  text_line(tool, x, bottom - 114, line);
  std::snprintf(line, sizeof line, "Direction %2i", c.direction);
  text_line(tool, x, bottom - 98, line);
  // Shows 0 under the same conditions in which current_correction falls back to kind 0, so the
  // number matches the correction shown.
  std::snprintf(line, sizeof line, "Animation %2i", c.K == 5 && c.kind >= 0 ? c.kind : 0);
  text_line(tool, x, bottom - 82, line);
  std::snprintf(line, sizeof line, "Phase     %2i", c.frame);
  text_line(tool, x, bottom - 66, line);
  const world::CharFrame* f = current_correction(tool);
  std::snprintf(line, sizeof line, "Correction  x=%+3i y=%+3i %s", f ? f->offset_x : 0, f ? f->offset_y : 0,
                distance ? "" : "(*)");
  text_line(tool, x, bottom - 50, line);
  std::snprintf(line, sizeof line, "char x=%+4i  y=%+4i; pic x=%+4i  y=%+4i", c.x, c.y,
                c.sprite ? c.sprite->picture.x : 0, c.sprite ? c.sprite->picture.y : 0);
  text_line(tool, x, bottom - 34, line);
  // The displacement the walk has made of whole animations, and what it still spreads.
  std::snprintf(line, sizeof line, "phase shift x=%+4i  y=%+4i; dist_to_shift=%+4i,%+4i", c.end_dx, c.end_dy,
                c.residual_x, c.residual_y);
  text_line(tool, x, bottom - 18, line);
  if (tool.help) {
    int y = kHelpTop;
    for (const char* help : kHelpLines) {
      text_line(tool, x, y, help);
      y += kHelpStep;
    }
  }
}

// A cross at the character, a diamond at the planned point; their rectangles of this frame
// and of the last one are redrawn.
void draw_markers(CharTool& tool, world::Screen& s) {
  world::Character& c = character(tool);
  const world::WorldState& w = *tool.world;
  std::uint8_t* bits = w.bw_work_area;
  const int bw = 6 * w.view_w, bh = 4 * w.view_h;
  graphics::bw_line(bits, bw, bh, c.x - 3, c.y, c.x + 3, c.y, w.bw_drawn);
  graphics::bw_line(bits, bw, bh, c.x, c.y - 2, c.x, c.y + 3, w.bw_drawn);
  const int px = c.x + tool.plan_x, py = c.y + tool.plan_y;
  graphics::bw_diamond(bits, bw, bh, px, py, 3, w.bw_drawn);
  // View coordinates with one spare pixel around each marker. The cross reaches from x - 3 to x +
  // 3 and its rectangle from x - 4 to x + 4, which is 9 wide.
  const int now[2][4] = {{c.x - 4 - s.scroll_x, c.y - 3 - s.scroll_y, 9, 8},
                         {px - 4 - s.scroll_x, py - 4 - s.scroll_y, 9, 9}};
  for (int i = 0; i < 2; ++i) {
    const int* old = tool.marker_rects[i];
    // Last frame's place must be redrawn too, or the old marker would stay visible. A width of 0
    // means there was none, as after start_char_tool.
    if (old[2]) world::add_rect(s, old[0], old[1], old[2], old[3], "char tool marker");
    world::add_rect(s, now[i][0], now[i][1], now[i][2], now[i][3], "char tool marker");
    // Stored only after the old rectangle has been used, ready for the next frame.
    std::copy(now[i], now[i] + 4, tool.marker_rects[i]);
  }
}

}  // namespace

// Keeps pointers to all three objects, and the nodes point into the tool itself. The objects must
// outlive the wiring and the tool must not be moved or copied while wired.
void wire_char_tool(CharTool& tool, InputState& input, world::WorldState& world, world::CharacterState& characters) {
  tool.input = &input;
  tool.world = &world;
  tool.characters = &characters;
  for (int k = 0; k < kToolKeys; ++k) {
    tool.keys[k] = core::key_code(kKeyNames[k]);
    // Each node links to the next and carries its index as value. The last one has no successor
    // and ends the chain.
    tool.key_nodes[k] = {tool_key_pressed, tool_key_action, nullptr, k + 1 < kToolKeys ? &tool.key_nodes[k + 1] : nullptr,
                         &tool, k};
  }
  tool.click_node = {nullptr, click_action, nullptr, nullptr, &tool, 0};
  // A separate set of bindings that takes effect only between start_char_tool and end_char_tool.
  tool.own = {};
  tool.own.keyboard_head = &tool.key_nodes[0];
  tool.own.mouse_heads[kRootLeftClick] = &tool.click_node;
  tool.own.tick = {tick_callback, &tool};
  tool.start_node = {start_key_pressed, start_action, nullptr, nullptr, &tool, kKeyStart};
  // Only the start key joins the game's own bindings, so the tool can be called up while it is
  // idle.
  bind(tool.start_node, input.keyboard_root);
}

void unwire_char_tool(CharTool& tool) {
  if (!tool.input) return;
  // Ending comes first because it puts the game's bindings back, and the start node to be unlinked
  // below belongs to those.
  end_char_tool(tool);
  // Walks the links and not the nodes, so the first node is unlinked in the same way as a later
  // one.
  for (BindingNode** link = &tool.input->keyboard_root.child; *link; link = &(*link)->next)
    if (*link == &tool.start_node) {
      *link = tool.start_node.next;
      break;
    }
  // Marks the tool as unwired, which makes a second call return at once.
  tool.input = nullptr;
}

// Returns false and changes nothing unless the tool is wired and idle and the character is loaded,
// has a sprite and is on the current screen.
bool start_char_tool(CharTool& tool) {
  if (tool.active || !tool.world || !tool.characters) return false;
  world::Screen* s = tool.world->screen;
  world::Character& c = character(tool);
  if (!s || !c.loaded || !c.sprite || c.screen != s) {
    core::screen_message("Character not found for chartool");
    return false;
  }
  // The whole view becomes walkable while the tool runs.
  const int x = s->scroll_x, y = s->scroll_y, w = s->view_w, h = s->view_h, m = kRegionMargin;
  char text[160];
  // Four corners set in by the margin, then the anchor point after the comma. An unscrolled 640 x
  // 480 view gives "5 5  5 475  635 475  635 5,35 35".
  std::snprintf(text, sizeof text, "%d %d  %d %d  %d %d  %d %d,%d %d", x + m, y + m, x + m, y + h - m, x + w - m,
                y + h - m, x + w - m, y + m, x + kRegionAnchor, y + kRegionAnchor);
  // The screen's region is held by the tool from here on. end_char_tool has to give it back or
  // free it.
  tool.saved_region = s->walk_region;
  s->walk_region = world::parse_region(text);
  // Lets later calls notice that the screen has been replaced since the tool started.
  tool.screen_serial = tool.world->screen_serial;
  tool.active = true;
  tool.help = false;
  tool.direction_mode = 0;
  tool.planning = kPlanDefault;
  tool.plan_x = tool.plan_y = 0;
  set_trace(tool, kTraceOff);
  remember_step(tool);
  for (auto& r : tool.marker_rects) std::fill(r, r + 4, 0);
  show_direction(tool, tool.direction_mode);
  // The game's bindings are put aside in `saved` before the tool's own go in. end_char_tool does
  // the reverse, so the two calls must keep this order.
  remove_tool(*tool.input, &tool.saved);
  install_tool(*tool.input, &tool.own);
  // From now on the node for the start key answers to the end key, and char_tool_key ends the tool
  // on it.
  tool.keys[kKeyStart] = core::key_code(kEndKey);
  force_redraw(tool);
  return true;
}

void end_char_tool(CharTool& tool) {
  if (!tool.active) return;
  // Must run while `active` is still set, because char_tool_key refuses every key once it is
  // cleared.
  if (tool.trace != kTraceOff) char_tool_key(tool, kKeyTraceEnd);  // back where the trace began
  tool.active = false;
  world::Screen* s = tool.world->screen;
  // On the same screen the tool's region is freed and the old one returned. The pointer alone
  // would not show a replaced screen, so the serial is compared as well.
  if (s && tool.world->screen_serial == tool.screen_serial) {
    if (s->walk_region) world::free_region(s->walk_region);
    s->walk_region = tool.saved_region;
  } else if (tool.saved_region) {
    world::free_region(tool.saved_region);  // its screen is gone, with the tool's region
  }
  tool.saved_region = nullptr;
  set_trace(tool, kTraceOff);
  world::Character& c = character(tool);
  // Stops a walk or joke the character is still busy with, but only if it is on the current
  // screen.
  if (c.screen == s && (world::is_moving(c) || c.state == world::kJoking))
    world::halt_character(*tool.characters, c, true);
  remove_tool(*tool.input, &tool.own);
  install_tool(*tool.input, &tool.saved);
  tool.saved = {};
  tool.keys[kKeyStart] = core::key_code(kStartKey);
  force_redraw(tool);
}

// Points into the character's table, so writing through it edits the animation itself. Null while
// joking, or when direction, kind or frame lies outside the table.
world::CharFrame* current_correction(CharTool& tool) {
  world::Character& c = character(tool);
  if (c.state == world::kJoking) return nullptr;
  const int kind = c.K == 5 && c.kind >= 0 ? c.kind : 0;
  // The table holds K animations per direction, one direction after another: with K = 5, direction
  // 3 and kind 2 give 17; with K = 1, direction 3 gives 3.
  const int index = c.direction * c.K + kind;
  if (index < 0 || index >= static_cast<int>(c.table.size())) return nullptr;
  world::CharAnimation& a = c.table[static_cast<std::size_t>(index)];
  if (c.frame < 0 || c.frame >= static_cast<int>(a.frames.size())) return nullptr;
  return &a.frames[static_cast<std::size_t>(c.frame)];
}

// Returns true when the key was acted on, and false when the tool is idle or the key has no use in
// the present mode.
bool char_tool_key(CharTool& tool, int key) {
  if (!tool.active) return false;
  const bool norm = tool.direction_mode == kNormMove;
  world::CharacterState& cs = *tool.characters;
  switch (key) {
    case kKeyStart:
      end_char_tool(tool);
      return true;
    case kKeyTab:
      // The trace has to end under the direction it began with, before the mode changes.
      if (tool.trace != kTraceOff) char_tool_key(tool, kKeyTraceEnd);
      // Runs through directions 0 to kToolDirections - 1, then norm move, then 0 again.
      tool.direction_mode = norm ? 0 : tool.direction_mode == kToolDirections - 1 ? kNormMove : tool.direction_mode + 1;
      if (tool.direction_mode != kNormMove) show_direction(tool, tool.direction_mode);
      return true;
    case kKeyPlanning:
      // A direction trace is tied to the kinds of its planning mode, so it ends before the
      // sequence changes. In norm move the trace follows the real walk and can go on.
      if (tool.trace != kTraceOff && !norm) char_tool_key(tool, kKeyTraceEnd);
      tool.planning = (tool.planning + 1) % kPlanningModes;
      return true;
    case kKeyTraceNext:
      if (tool.trace == kTraceRunning) return false;  // the last step has not run yet
      // If the earlier step is showing, the current one is put back first, so the trace goes on
      // from where it had got to.
      if (tool.at_last) swap_with_last(tool);
      remember_step(tool);
      if (!norm) {
        // The first press starts the trace and later ones advance it.
        step_phase(tool, tool.trace == kTraceOff);
        // Sets only the state, without the walk hold of set_trace, because step_phase moves the
        // phases by itself.
        tool.trace = kTraceOn;
        return true;
      }
      // In norm move the first press freezes the walk. Each later press lets it go until
      // char_tool_tick holds it again.
      set_trace(tool, tool.trace == kTraceOff ? kTraceOn : kTraceRunning);
      return true;
    case kKeyTraceEnd:
      if (tool.trace == kTraceOff) return false;
      // Brings back the current step before ending, so that a walk resumes from its real place and
      // not from the remembered one.
      if (tool.at_last) swap_with_last(tool);
      if (!norm) end_phase_trace(tool);
      set_trace(tool, kTraceOff);
      return true;
    case kKeyBack:
      // A remembered step has meaning only during a trace.
      if (tool.trace == kTraceOff) return false;
      swap_with_last(tool);
      return true;
    case kKeySlower:
      ++cs.step_delay;
      return true;
    case kKeyFaster:
      // The delay does not go below 0, so further presses have no effect there.
      cs.step_delay = std::max(0, cs.step_delay - 1);
      return true;
    case kKeySave:
      if (norm) return false;
      save(tool);
      return true;
    case kKeyHelp:
      tool.help = !tool.help;
      // Redraws everything so that the help text also disappears when it is switched off.
      force_redraw(tool);
      return true;
    case kKeyRight:
    case kKeyLeft:
    case kKeyUp:
    case kKeyDown:
      if (norm) return false;
      nudge(tool, key == kKeyRight ? 1 : key == kKeyLeft ? -1 : 0, key == kKeyUp ? 1 : key == kKeyDown ? -1 : 0);
      return true;
    default:
      return false;
  }
}

// Clicks count only in norm move and while the character stands. In distance planning the clicked
// point is ignored and the target is the character's place plus the planned distance.
void char_tool_click(CharTool& tool, int x, int y) {
  if (!tool.active || tool.direction_mode != kNormMove) return;
  world::Character& c = character(tool);
  if (world::is_moving(c)) return;
  if (tool.planning == kPlanDistance) {
    x = c.x + tool.plan_x;
    y = c.y + tool.plan_y;
  }
  world::move_character(*tool.characters, c, x, y, false, -1, 1, 0);
}

void char_tool_tick(CharTool& tool) {
  if (!tool.active) return;
  world::Screen* s = tool.world->screen;
  // Checked before drawing, since the remembered region and marker rectangles belong to the screen
  // the tool was started on.
  if (!s || tool.world->screen_serial != tool.screen_serial) {
    end_char_tool(tool);  // the screen it ran on has gone
    return;
  }
  if (tool.trace == kTraceRunning) set_trace(tool, kTraceOn);  // the single step has run
  // Without an overlay nothing is drawn, but the trace state above has already been brought up to
  // date.
  if (!tool.world->bw_work_area) return;
  draw_readouts(tool, *s);
  draw_markers(tool, *s);
  // Covers all the read-out lines: 146 - 18 = 128 pixels from the first line to the last, plus the
  // height of one line of text.
  world::add_rect(*s, 0, s->view_h - kReadoutTop, kReadoutWidth, kReadoutTop - kReadoutBottom + graphics::kBwGlyphHeight,
                  "char tool");
  if (tool.help) {
    const int lines = static_cast<int>(sizeof kHelpLines / sizeof kHelpLines[0]);
    // The help is drawn from world y 20, so the scroll is taken off to get view coordinates. The
    // fourteen lines span 13 x 15 = 195 pixels plus one glyph height.
    world::add_rect(*s, 0, kHelpTop - s->scroll_y, kReadoutWidth, (lines - 1) * kHelpStep + graphics::kBwGlyphHeight,
                    "char tool help");
  }
}

}  // namespace vexa::interaction
