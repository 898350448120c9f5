// Object fades: which draw item an object's fade acts on, and setting that item's level so
// that a frame already drawn shows the change.
#pragma once

#include "world/world.h"

namespace vexa::world {

// The object's picture, else its animation's sprite, else for an object with neither the
// sprite of the first animation of its running process (the caller's when it is the object's
// own, else the first of the object's processes that runs one); none when there is nothing.
SceneItem* fade_item(WorldState& world, GameObject& object, script::Process& caller);
// Sets the item's darkness percentage; a drawn item registers its rectangle to be redrawn.
void set_item_fade(Screen& screen, SceneItem& item, int density);

}  // namespace vexa::world
