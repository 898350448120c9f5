// Connects the fonts, spoken texts and dialogs to the world, the script machine and the sound
// output: their state, instructions and the hooks of the frame tick that reach them.
#include "engine/engine.h"
#include "script/engine_vars.h"

namespace vexa::engine {

namespace {

// What the spoken texts need of the engine. Escape ends a text and is used up by it; the menu
// cursor goes through the script machine's cursor hooks. The main character's talking joke,
// the cursor picture's height and the inventory stay neutral until their owners are wired.
struct EngineTellHost : interaction::TellHost {
  explicit EngineTellHost(Engine& engine) : e(engine) {}
  bool end_flag() override {
    if (!e.end_flag) return false;
    e.end_flag = false;
    return true;
  }
  void show_cursor() override {
    if (e.script && e.script->hooks.show_cursor) e.script->hooks.show_cursor();
  }
  void hide_cursor() override {
    if (e.script && e.script->hooks.hide_cursor) e.script->hooks.hide_cursor();
  }
  Engine& e;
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

  interaction::Texts* texts = &t;
  script::ScriptState* script = e.script.get();
  script->hooks.dialog_step = [texts, script] { interaction::dialog_step(texts->dialog, *script); };
  world::WorldHooks& h = e.world->hooks;
  h.tell_tick = [texts](int x, int y) { return interaction::tell_tick(*texts, x, y); };
  h.spoken_text_shown = [texts] { return texts->tell.shown; };
  h.dialog_running = [texts] { return interaction::dialog_running(texts->dialog); };
  // A screen change drops the dialog without waking its owner: the owner went with the screen.
  h.end_dialog = [texts, script] {
    if (interaction::dialog_running(texts->dialog)) interaction::drop_dialog(texts->dialog, *script);
  };
  h.font_loaded = [texts, script] {
    return graphics::font_has_glyphs(*texts->fonts, script->engine.ints[script::kVarObjtextFont]);
  };
  h.make_text_sprite = [texts, script](world::Screen&, world::GameObject* owner, const char* text, int x, int y,
                                       int kind, int font) {
    if (font < 0) font = script->engine.ints[script::kVarObjtextFont];
    return interaction::make_text(*texts, owner, x, y, kind, text, font, -1);
  };
}

void close_texts(Engine& e) {
  if (e.texts) {
    interaction::drop_text(*e.texts);
    if (e.script) interaction::drop_dialog(e.texts->dialog, *e.script);
  }
  if (e.fonts) graphics::free_fonts(*e.fonts);
}

bool text_takes_click(Engine& e) { return e.texts && interaction::tell_click(*e.texts); }

}  // namespace vexa::engine
