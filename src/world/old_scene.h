// Screens built from the older plain keyword files (".scr"): pictures, animations, a
// background, a cursor, exits and objects with their regions, depths and texts, and a walk
// region with the character's default position and direction.
#pragma once

#include "world/world.h"

namespace vexa::world {

constexpr const char* kOldSceneHeader = "SCREEN";
constexpr const char* kOldSceneRegions = "regions.adb";
constexpr int kOldSceneRegionCache = 1000;

// Builds the screen of a scene file and makes it the current one (freeing a current screen
// there may be). Never none: a missing or unreadable file gives an empty screen, and `read`
// (when given) tells whether the file could be opened.
Screen* load_old_scene(WorldState& world, const char* file, bool* read = nullptr);

}  // namespace vexa::world
