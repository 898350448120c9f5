// Connects the fonts, spoken texts and dialogs to the world, the script machine and the sound
// output: their state, instructions and the hooks of the frame tick that reach them.
#include "engine/engine.h"
#include "engine/script_host.h"
#include "engine/world_links.h"
#include "world/character.h"
#include "script/engine_vars.h"

namespace vexa::engine {

namespace {

constexpr int kTalkLoop = 1, kTalkSpeed = 100;  // the talking joke loops at its own speed

// What the spoken texts need of the engine: the main character's direction, talking joke and
// talk variables; Escape, which ends a text and is used up by it, and the cursor's height from
// the player layer; the menu cursor through the engine host. The inventory stays neutral until
// its owner is wired.
struct EngineTellHost : interaction::TellHost {
  explicit EngineTellHost(Engine& engine) : e(engine) {}
  bool main_character_direction(int& direction) override {
    if (!e.character || !e.character->main.loaded) return false;
    const world::Character& c = e.character->main;
    direction = c.state == world::kJoking ? c.joke_from : c.direction;
    return true;
  }
  void start_talk_joke(int joke) override {
    if (e.character) world::start_joke(*e.character, e.character->main, joke, kTalkLoop, kTalkSpeed, 0, 0);
  }
  void end_talk_joke() override {
    if (e.character) world::end_joke(*e.character, e.character->main);
  }
  void talk_variables(int& talk_var, int& phase_var) override {
    talk_var = e.character ? e.character->talk_var : -1;
    phase_var = e.character ? e.character->phase_var : -1;
  }
  // Escape's end flag and the cursor's height belong to the player layer.
  bool end_flag() override {
    interaction::PlayerState* p = player_state(e);
    if (!p || !p->end_flag) return false;
    p->end_flag = false;
    return true;
  }
  int cursor_picture_height() override {
    interaction::PlayerState* p = player_state(e);
    return p ? interaction::cursor_height(p->cursor) : 0;
  }
  void show_cursor() override {
    if (e.script_host) e.script_host->show_cursor();
  }
  void hide_cursor() override {
    if (e.script_host) e.script_host->hide_cursor();
  }
  Engine& e;
};

}  // namespace


namespace {

// The world's text pictures: hover labels, shown texts and slot names in the game's fonts.
class TextsLink final : public world::TextLink {
 public:
  TextsLink(interaction::Texts& texts, script::ScriptState& script) : texts_(texts), script_(script) {}
  bool font_loaded() override {
    return graphics::font_has_glyphs(*texts_.fonts, script_.engine.ints[script::kVarObjtextFont]);
  }
  graphics::SceneItem* make_text_sprite(world::Screen&, world::GameObject* owner, const char* text, int x, int y,
                                        int kind, int font) override {
    if (font < 0) font = script_.engine.ints[script::kVarObjtextFont];
    return interaction::make_text(texts_, owner, x, y, kind, text, font, -1);
  }
  void overlay_text(int, int, const char*) override {}

 private:
  interaction::Texts& texts_;
  script::ScriptState& script_;
};

}  // namespace

void wire_texts(Engine& e) {
  if (!e.world || !e.script) return;
  e.fonts = std::make_unique<graphics::FontTable>();
  graphics::init_fonts(*e.fonts, e.options.charset);
  e.tell_host = std::make_unique<EngineTellHost>(e);
  e.texts = std::make_unique<interaction::Texts>();
  interaction::Texts& t = *e.texts;
  t.script = e.script.get();
  t.world = e.world.get();
  t.graphics = &e.graphics;
  t.fonts = e.fonts.get();
  t.mixer = e.mixer.get();
  t.archives = &e.archives;
  t.host = e.tell_host.get();
  interaction::register_text_ops(t);

  if (auto* link = dynamic_cast<EngineInteraction*>(e.interaction_link.get())) link->use_texts(&t);
  e.text_link = std::make_unique<TextsLink>(t, *e.script);
  e.world->text = e.text_link.get();
}

void close_texts(Engine& e) {
  if (e.texts) {
    interaction::drop_text(*e.texts);
    if (e.script) interaction::drop_dialog(e.texts->dialog, *e.script);
  }
  if (e.fonts) graphics::free_fonts(*e.fonts);
}

bool text_takes_click(Engine& e) { return e.texts && interaction::tell_click(*e.texts); }

void ScriptHost::dialog_step() {
  if (e_.texts && e_.script) interaction::dialog_step(e_.texts->dialog, *e_.script);
}

}  // namespace vexa::engine
