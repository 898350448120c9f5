// Test fixture for spoken texts and dialogs: the world fixture's script machine, world and
// in-memory databases, a 32-bit graphics state with a font table, a mixer without output and a
// host that records the main character's talking animation.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/graphics_state.h"
#include "interaction/tell.h"
#include "storage/archive.h"
#include "../support/temp_folder.h"
#include "../world/fixture.h"

namespace vexa::interaction::test {

struct RecordingHost : TellHost {
  bool has_character = true;
  int direction = 8;
  std::vector<int> jokes;
  int ended_jokes = 0;
  bool escape = false;
  int cursor_height = 0;
  int talk_var = -1, phase_var = -1;
  int shown_cursor = 0, hidden_cursor = 0, inventory_enabled = 0;
  bool main_character_direction(int& d) override {
    d = direction;
    return has_character;
  }
  void start_talk_joke(int joke) override { jokes.push_back(joke); }
  void end_talk_joke() override { ++ended_jokes; }
  void talk_variables(int& talk, int& phase) override {
    talk = talk_var;
    phase = phase_var;
  }
  int cursor_picture_height() override { return cursor_height; }
  void show_cursor() override { ++shown_cursor; }
  void hide_cursor() override { ++hidden_cursor; }
  void enable_inventory() override { ++inventory_enabled; }
  bool end_flag() override {
    bool raised = escape;
    escape = false;
    return raised;
  }
};

class TextsTest : public world::test::WorldTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    folder_.enter();
    WorldTest::SetUp();
    gs.archives = &archives;
    core::Options options;
    ASSERT_TRUE(graphics::set_display_mode(gs, 640, 480, 32, true, options));
    world_->bits = 32;
    graphics::init_fonts(fonts, 1250);
    texts.script = script_.get();
    texts.world = world_.get();
    texts.graphics = &gs;
    texts.fonts = &fonts;
    texts.mixer = &mixer;
    texts.archives = &archives;
    texts.host = &host;
    register_text_ops(texts);
    add_record("hall", ".class screen\nend\n");
    go("hall");
  }
  void TearDown() override {
    drop_text(texts);
    sound::reset_mixer(mixer);
    graphics::free_fonts(fonts);
    WorldTest::TearDown();
  }

  void set_int(int index, int value) { script_->engine.ints[index] = value; }
  // Adds an object whose main code runs at once; returns it.
  world::GameObject* run_object(const char* name, const std::string& code) {
    add_record(name, code);
    return world::add_object(*world_, name, screen(), 1, 1);
  }
  // A scene item of the current screen by label.
  world::SceneItem* item(const char* label) {
    world::SceneItem* found = nullptr;
    core::list_for_each<world::SceneItem>(&screen().scene, [&](world::SceneItem* i) {
      if (std::strcmp(i->name, label) == 0) found = i;
    });
    return found;
  }
  // Frames a text stays: tell_tick calls that keep it, up to a limit.
  int frames_shown(int limit = 1000) {
    int n = 0;
    while (n < limit && tell_tick(texts, 0, 0)) ++n;
    return n;
  }
  // A one-second mono 16-bit WAV file of silence.
  static void write_wav(const char* name, int samples = 4410) {
    std::vector<std::uint8_t> b;
    auto put = [&](std::uint32_t v, int n) {
      for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const std::uint32_t data = static_cast<std::uint32_t>(samples) * 2;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put(36 + data, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4), put(1, 2), put(1, 2), put(22050, 4), put(44100, 4), put(2, 2), put(16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(data, 4);
    b.resize(b.size() + data, 0);
    std::FILE* f = std::fopen(name, "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
  }
  // Font 2: every printable letter a solid 8 x 12 box in a 16-high font, space 4 wide.
  void make_font() {
    for (int c = 33; c < 127; ++c) set_glyph(2, c, 8, 12);
    set_glyph(2, ' ', 4, 16);
    fonts.fonts[2].height = 16;
    fonts.fonts[2].colour = 0x00FF00;
  }
  void set_glyph(int font, int c, int w, int h) {
    graphics::Picture& g = fonts.fonts[font].glyphs[c];
    std::free(g.pixels);
    g = graphics::Picture{};
    g.width = w;
    g.height = h;
    g.depth = 32;
    g.pixels = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h * 4));
    const std::uint32_t ink = 0x00804020;
    for (int i = 0; i < w * h; ++i) std::memcpy(g.pixels + 4 * i, &ink, 4);
  }

  test_support::TempFolder folder_{"vexa_texts"};
  storage::Archives archives;
  graphics::GraphicsState gs;
  graphics::FontTable fonts;
  sound::Mixer mixer;
  RecordingHost host;
  Texts texts;
};

}  // namespace vexa::interaction::test
