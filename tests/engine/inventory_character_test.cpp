// The main character while the inventory is open, through the engine's wiring: opening hides it
// with the game screen, closing shows it there again, and the show and hide instructions of the
// inventory screen's scripts take effect on the game screen, never on the inventory's.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/headless/headless_platform.h"
#include "script/assembler.h"
#include "world/character.h"
#include "world/region.h"

namespace vexa::engine {
namespace {

class InventoryCharacterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.platform = platform::make_headless_platform();
    wire_subsystems(engine);
    create_world(engine);
    engine.script->hooks.fetch_object_record = [this](const char* name, std::vector<std::uint8_t>& out) {
      auto it = objects.find(name);
      if (it == objects.end()) return false;
      out = it->second;
      return true;
    };
    add("garden", ".class screen\nend\n");
    add("inv", ".class screen\nend\n");
    add("show_hero", "push \"hero\"\nOP_SHOW_CHARACTER\nend\n");
    add("hide_hero", "push \"hero\"\nOP_HIDE_CHARACTER\nend\n");
    for (const char* curtain : {"screen_curtain", "sound_curtain", "music_curtain"})
      script::set_engine_int(*engine.script, curtain, 0);
    script::set_engine_string(*engine.script, "inventory_scr", "inv");
    world::request_screen(*engine.world, "garden", world::kEntryNormal);
    world::perform_screen_change(*engine.world);
    ASSERT_NE(engine.world->screen, nullptr);
    garden = engine.world->screen;
    world::Region floor = world::make_region({{{0, 0}, {0, 479}, {639, 479}, {639, 0}}}, 320, 400);
    garden->walk_region = world::copy_region(&floor);
    world::Character& c = hero();
    world::copy_name_field(c.name, "hero");
    c.x = 320;
    c.y = 400;
  }
  void TearDown() override {
    interaction::close_inventory_for_screen_change(engine.inventory);
    free_engine_inventory(engine);
    if (engine.world && engine.world->screen) {
      world::free_screen(*engine.world, engine.world->screen);
      engine.world->screen = nullptr;
    }
  }
  void add(const std::string& name, const std::string& source) {
    std::string error;
    ASSERT_TRUE(script::assemble_source(source, name + ".vasm", objects[name], error)) << error;
  }
  world::Character& hero() { return engine.character->main; }
  // Stands the hero on the garden, or hides it.
  void stand(bool shown) {
    world::Character& c = hero();
    while (c.shown > 0) world::hide_character(*engine.character, c);
    c.shown = 0;
    if (shown) world::show_character(*engine.character, c);
  }
  void run(const char* object) { world::add_object(*engine.world, object, *engine.world->screen, 1, 1); }

  Engine engine;
  std::map<std::string, std::vector<std::uint8_t>> objects;
  world::Screen* garden = nullptr;
};

TEST_F(InventoryCharacterTest, HideAndShowWhileOpenTakeEffectOnTheGameScreen) {
  struct Case {
    const char* what;
    bool shown_before;
    std::vector<const char*> scripts;  // run on the inventory screen
    bool shown_after;
  } cases[] = {
      {"nothing done", true, {}, true},
      {"hidden from the inventory", true, {"hide_hero"}, false},
      {"shown from the inventory", false, {"show_hero"}, true},
      {"shown and hidden again", false, {"show_hero", "hide_hero"}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    stand(k.shown_before);
    ASSERT_EQ(hero().sprite != nullptr, k.shown_before);
    ASSERT_TRUE(interaction::toggle_inventory(engine.inventory));
    ASSERT_TRUE(engine.inventory.open);
    // Opening takes the hero off the frozen game screen.
    EXPECT_EQ(hero().sprite, nullptr);
    for (const char* script : k.scripts) run(script);
    // Nothing of the hero stands on the inventory screen.
    EXPECT_EQ(hero().sprite, nullptr);
    EXPECT_NE(hero().screen, engine.world->screen);
    ASSERT_TRUE(interaction::toggle_inventory(engine.inventory));
    ASSERT_EQ(engine.world->screen, garden);
    EXPECT_EQ(hero().shown > 0, k.shown_after);
    EXPECT_EQ(hero().sprite != nullptr, k.shown_after);
    if (k.shown_after) {
      EXPECT_EQ(hero().screen, garden);
    }
  }
}

}  // namespace
}  // namespace vexa::engine
