// The old-format scene loader: a keyword file whose lines create the screen's objects one by
// one and set the current object's region, depth and text, the walk region and the
// character's default place. Regions come from "regions.adb", or the data set's regions.
#include "world/old_scene.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/config.h"
#include "core/log.h"
#include "storage/db_file.h"
#include "world/animation.h"
#include "world/world_data.h"

namespace vexa::world {

namespace {

// What the keyword handlers build while the file is read.
struct SceneBuild {
  WorldState& world;
  Screen& screen;
  RecordStore* regions = nullptr;
  GameObject* current = nullptr;
};

// The keywords that create an object, with its kind.
struct ObjectKeyword {
  const char* name;
  std::int32_t kind;
};
constexpr ObjectKeyword kObjectKeywords[] = {
    {"background", kKindBackground}, {"animation", kKindAnimation}, {"cursor", kKindCursor},
    {"picture", kKindPicture},       {"exit", kKindExit},           {"object", kKindObject},
};

// An integer in C notation and nothing after it.
bool whole_int(const char* text, int& out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 0);
  if (end == text || *end) return false;
  out = static_cast<int>(v);
  return true;
}

GameObject* new_scene_object(SceneBuild& b, const char* name, std::int32_t kind) {
  if (!*name) return nullptr;
  if (b.screen.objects.busy_count >= b.screen.objects.capacity - 1) {
    core::log_printf(1, "Too many objects in scene %s: %s.\n", b.screen.name, name);
    return nullptr;
  }
  GameObject* object = core::list_alloc_as<GameObject>(&b.screen.objects);
  prepare_object(*object, name, kind);
  object->script.present = 1;
  return object;
}

Region* scene_region(SceneBuild& b, const char* name) {
  Region* region = b.regions ? read_region(*b.regions, name, nullptr) : nullptr;
  if (!region) core::log_printf(1, "Cannot find region: %s.\n", name);
  return region;
}

void register_scene_keywords(core::KeywordList& list, SceneBuild& b) {
  for (const ObjectKeyword& k : kObjectKeywords) {
    const std::int32_t kind = k.kind;
    core::add_keyword(list, k.name, [&b, kind](const char* value) {
      GameObject* object = new_scene_object(b, value, kind);
      if (!object) return 0;
      b.current = object;
      if (kind == kKindBackground) {
        DisplayLink* display = b.world.display;
        bool ok = display && display->read_palette(value, b.screen.palette);
        core::log_printf(ok ? 4 : 2, "read_pal: %d\n", ok ? 0 : -1);
        if (ok) display->palette_to_send();
      }
      return 1;
    });
  }
  for (const char* ignored : {"width", "height", "delay"})
    core::add_keyword(list, ignored, [&b](const char*) { return b.current ? 1 : 0; });
  core::add_keyword(list, "region", [&b](const char* value) {
    if (!b.current) return 0;
    if (b.current->region) free_region(b.current->region);
    b.current->region = scene_region(b, value);
    return 1;
  });
  core::add_keyword(list, "depth", [&b](const char* value) {
    int depth;
    if (!b.current || !whole_int(value, depth)) return 0;
    b.current->depth = depth;
    return 1;
  });
  core::add_keyword(list, "moveregion", [&b](const char* value) {
    if (b.screen.walk_region) free_region(b.screen.walk_region);
    b.screen.walk_region = scene_region(b, value);
    return 1;
  });
  core::add_keyword(list, "charpos", [&b](const char* value) {
    int x, y, used = 0;
    if (std::sscanf(value, "%i %i%n", &x, &y, &used) != 2 || value[used]) return 0;
    b.screen.char_x = x;
    b.screen.char_y = y;
    return 1;
  });
  core::add_keyword(list, "chardir", [&b](const char* value) {
    int dir;
    if (!whole_int(value, dir)) return 0;
    b.screen.char_dir = dir;
    return 1;
  });
  core::add_keyword(list, "text", [&b](const char* value) {
    if (!b.current) return 0;
    std::free(b.current->text);
    b.current->text = strdup(value);
    return 1;
  });
}

// Makes the objects drawable: pictures and backgrounds load their files, animations start,
// a cursor becomes the default mouse picture.
void create_scene_visuals(WorldState& world, Screen& screen) {
  core::list_for_each<GameObject>(&screen.objects, [&](GameObject* o) {
    if (o->kind == kKindAnimation) {
      // No script process starts these animations: they belong to the screen alone.
      if (world.animation)
        o->animation = start_animation(*world.animation, world, screen, o->script.name, o->depth, nullptr);
      o->loaded = 1;
      update_home(world, *o);
    } else {
      create_object_visual(world, screen, *o);
    }
  });
}

}  // namespace

Screen* load_old_scene(WorldState& world, const char* file, bool* read) {
  if (!file) file = "";
  if (world.screen) {
    free_screen(world, world.screen);
    world.screen = nullptr;
  }
  Screen* screen = create_screen(world, file, nullptr);
  screen->char_x = screen->char_y = 0;
  screen->char_dir = 8;
  world.screen = screen;
  ++world.screen_serial;
  if (world.script) world.script->current_screen = world.screen_serial;

  SceneBuild build{world, *screen, {}, nullptr};
  // The scene's own regions database when there is one; the game's regions otherwise.
  storage::DbHandle regions;
  if (std::FILE* probe = std::fopen(kOldSceneRegions, "rb")) {
    std::fclose(probe);
    regions = storage::db_open(kOldSceneRegions, 100, kOldSceneRegionCache);
  }
  DbFileStore own_regions(regions.get());
  if (regions) {
    build.regions = &own_regions;
  } else if (world.data.regions->open()) {
    build.regions = world.data.regions;
  } else {
    core::log_printf(1, "Cannot find DB regions.adb\n");
  }

  core::KeywordList keywords;  // the engine's own table stays untouched meanwhile
  register_scene_keywords(keywords, build);
  std::FILE* f = std::fopen(file, "r");
  if (read) *read = f != nullptr;
  if (f) {
    core::read_keyword_stream(keywords, f, file, kOldSceneHeader);
    std::fclose(f);
  } else {
    core::log_printf(1, "Cannot open scene file %s.\n", file);
  }
  if (regions) storage::db_close_discard(regions);

  create_scene_visuals(world, *screen);
  if (screen->walk_region && world.character) world.character->place(screen->char_x, screen->char_y, screen->char_dir);
  core::free_keywords(keywords);
  return screen;
}

}  // namespace vexa::world
