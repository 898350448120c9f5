// The save instructions: saving now (the process continues on a later run), the load request,
// showing a slot's name as the own object's picture and letting the player type it.
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "engine/save.h"
#include "graphics/bw_overlay.h"
#include "interaction/input.h"

namespace vexa::engine {

namespace {

constexpr int kSlotTextWidth = 400, kSlotTextHeight = 16;
constexpr int kBuiltInCharWidth = 8;
constexpr int kTextAlignment = 1;

// Replaces the object's picture by the text: with fonts in use a text picture, else the
// built-in font in a one-bit picture. The text stands where the old picture stood, so that a
// name being typed stays where the slot's name was moved to.
void show_text(SaveState& s, world::GameObject& object, const char* text) {
  world::WorldState& w = *s.world;
  if (!w.screen) return;
  int x = object.last_x, y = object.last_y;
  if (object.picture) {
    x = object.picture->picture.x;
    y = object.picture->picture.y;
    world::remove_sprite(w, *w.screen, object.picture);
  }
  const bool fonts = w.script && script::get_engine_int(*w.script, "subtitles") != 0 && w.text && w.text->font_loaded();
  if (fonts) {
    object.picture = w.text->make_text_sprite(*w.screen, &object, text, x, y, kTextAlignment,
                                              script::get_engine_int(*w.script, "edit_font"));
    return;
  }
  const int pitch = kSlotTextWidth / 8;
  auto* bits = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(pitch) * kSlotTextHeight, 1));
  if (!bits) return;
  graphics::bw_text(bits, 0, 0, text, kSlotTextWidth, kSlotTextHeight);
  world::PictureDesc picture;
  picture.width = kSlotTextWidth;
  picture.height = kSlotTextHeight;
  picture.depth = 1;
  picture.pitch = pitch;
  picture.x = x;
  picture.y = y;
  picture.pixels = bits;
  picture.kind = world::kPictureOverlay;
  object.picture = world::add_sprite(w, *w.screen, picture, object.depth, nullptr, "Showtext bwarea", true);
}

// The shown width of a text: the text picture's, or the built-in font's.
int shown_width(const world::GameObject& object, const char* text) {
  if (object.picture && object.picture->picture.depth != 1) return object.picture->picture.width;
  return kBuiltInCharWidth * static_cast<int>(std::strlen(text));
}

world::GameObject* edited_object(SaveState& s) {
  script::ScriptState* state = s.world ? s.world->script : nullptr;
  if (!state || s.edit.process < 0) return nullptr;
  script::Process& p = state->processes[s.edit.process];
  if (p.object != s.edit.object || p.state != script::PS_PASSIVE) return nullptr;
  return world::host_object(p.object);
}

}  // namespace

void register_save_ops(SaveState& s) {
  if (!s.world || !s.world->script) return;
  script::ScriptState& state = *s.world->script;
  SaveState* saves = &s;
  script::register_world_op(state, script::OP_SAVE_GAME, [saves](script::OpCall& c) {
    save_game(*saves, c.args[0]);
    return int{script::kRunSaved};
  });
  script::register_world_op(state, script::OP_SHOW_SLOT_NAME, [saves](script::OpCall& c) {
    world::GameObject* object = world::host_object(c.process.object);
    const char* text = slot_name(*saves, c.args[0], 0);
    if (object) show_text(*saves, *object, text ? text : "");
    return script::kOpContinue;
  });
  script::register_world_op(state, script::OP_EDIT_SLOT_NAME, [saves](script::OpCall& c) {
    const int slot = c.args[0];
    if (!saves->input || slot < 0 || slot >= kSaveSlots || !world::host_object(c.process.object)) {
      script::push(c.state, c.process, 0);
      return script::kOpContinue;
    }
    const char* proposed = slot_name(*saves, slot, 0);
    std::snprintf(interaction::text_buffer(*saves->input), kSlotNameSize, "%s", proposed ? proposed : "");
    interaction::start_text_input(*saves->input);
    saves->edit = {true, slot, c.args[1], static_cast<int>(&c.process - c.state.processes), c.process.object};
    c.process.state = script::PS_PASSIVE;
    slot_edit_tick(*saves);
    return script::kOpContinue;
  });
}

void slot_edit_tick(SaveState& s) {
  if (!s.edit.active || !s.input) return;
  world::GameObject* object = edited_object(s);
  interaction::LineEditor& editor = s.input->editor;
  if (!object) {  // the process went with its screen: the typing has nobody to report to
    s.edit.active = false;
    return;
  }
  if (editor.active) {
    while (editor.length > kSlotNameLength) interaction::delete_last_char(*s.input);
    show_text(s, *object, editor.text);
    while (s.edit.width > 0 && editor.length > 0 && shown_width(*object, editor.text) > s.edit.width) {
      interaction::delete_last_char(*s.input);
      show_text(s, *object, editor.text);
    }
    return;
  }
  s.edit.active = false;
  editor.text[kSlotNameLength] = '\0';
  const bool entered = editor.text[0] != '\0';
  if (entered) set_slot_name(s, s.edit.slot, editor.text);
  show_text(s, *object, s.names[s.edit.slot]);
  script::ScriptState& state = *s.world->script;
  script::Process& p = state.processes[s.edit.process];
  script::push(state, p, entered ? 1 : 0);
  p.state = script::PS_ACTIVE;
  script::run_process(state, s.edit.process);
}

}  // namespace vexa::engine
