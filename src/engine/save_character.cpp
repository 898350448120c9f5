// The main character's part of a saved game: its script object, file, name, place and counters
// go into the character record, and a loaded game brings back that character where it stood.
#include <strings.h>

#include <cstdio>

#include "engine/engine.h"
#include "engine/save.h"
#include "world/character.h"

namespace vexa::engine {
namespace {

class CharacterSaves final : public SaveCharacterPort {
 public:
  CharacterSaves(world::CharacterState& cs, world::WorldState& world) : cs_(cs), world_(world) {}

  CharacterRecord save_character() override {
    const world::Character& c = cs_.main;
    CharacterRecord r;
    std::snprintf(r.object, sizeof r.object, "%s", c.object.script.name);
    std::snprintf(r.file, sizeof r.file, "%s", c.file_name);
    std::snprintf(r.name, sizeof r.name, "%s", c.name);
    r.x = static_cast<std::int16_t>(c.x);
    r.y = static_cast<std::int16_t>(c.y);
    r.direction = static_cast<std::int16_t>(c.state == world::kJoking ? c.joke_from : c.direction);
    r.shown = static_cast<std::int16_t>(c.shown);
    r.enabled = static_cast<std::int16_t>(c.enabled);
    return r;
  }

  // Another character file: load it (and its object); the same file with another object: only
  // associate the object.
  void load_character(const CharacterRecord& r) override {
    world::Character& c = cs_.main;
    if (r.file[0] && strcasecmp(r.file, c.file_name) != 0) {
      world::load_named_character(cs_, world_, r.name, r.file, r.object);
    } else if (strcasecmp(r.object, c.object.script.name) != 0) {
      world::associate_character(cs_, world_, c, r.object);
    }
  }

  void place_character(const CharacterRecord& r) override {
    world::Character& c = cs_.main;
    c.enabled = r.enabled;
    c.shown = r.shown;
    world::set_character(cs_, c, r.x, r.y, r.direction);
    if (c.shown > 0 && !c.sprite && world_.screen) world::add_character_to_screen(cs_, c, *world_.screen);
  }

 private:
  world::CharacterState& cs_;
  world::WorldState& world_;
};

}  // namespace

void wire_character_saves(Engine& e) {
  if (!e.character || !e.world) return;
  e.character_saves = std::make_unique<CharacterSaves>(*e.character, *e.world);
  e.saves.character = e.character_saves.get();
}

}  // namespace vexa::engine
