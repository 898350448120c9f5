// Start-up from an old-format scene file (the "oldscr" option): the main character from
// hobar.chr, then the scene named on the command line, or demo.scr.
#include <cstring>

#include "core/log.h"
#include "engine/engine.h"
#include "world/character.h"
#include "world/old_scene.h"

namespace vexa::engine {

constexpr const char* kOldSceneCharacter = "hobar.chr";
constexpr const char* kOldSceneDefault = "demo.scr";
constexpr const char* kEmptyScreen = "prazdna";

void start_old_scene(Engine& e) {
  if (!e.options.oldscr || !e.world || !e.character) return;
  core::log_printf(1, "Loading main character ...\n");
  world::CharacterState& cs = *e.character;
  if (world::load_character(cs, cs.main, kOldSceneCharacter) != 0) core::fatal_error("cannot load character\n");
  core::log_printf(1, "Loading scene from old fmt...\n");
  const CommandLine& cl = e.command_line;
  const bool named = cl.argc >= 2;
  bool read = false;
  world::Screen* screen = world::load_old_scene(*e.world, named ? cl.words[1] : kOldSceneDefault, &read);
  if (!read && !named) {
    // No demo scene: the game starts on an empty screen of that name.
    world::copy_name_field(screen->name, kEmptyScreen);
    world::copy_name_field(screen->screen_object.script.name, kEmptyScreen);
  }
}

}  // namespace vexa::engine
