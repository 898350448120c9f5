// The character pipeline of the compositor: a character item's frame copied into screen depth,
// scaled by its depth scale, then fogged, tinted and lit before it is blitted with its shadow.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/effects.h"
#include "graphics/scene.h"

namespace vexa::graphics {

struct GraphicsState;

// Scratch buffers of the pipeline, kept between frames.
struct CharacterScratch {
  std::vector<std::uint8_t> full;  // the frame in screen depth at full size
  std::vector<std::uint8_t> copy;  // the treated copy that is blitted
  TintTables tint;
};

// True for the items the pipeline draws (a character's sprite, not an animation's).
bool is_character_item(const SceneItem& item);
// Builds the item's treated copy in scratch.copy (w x h pixels of the screen depth, rows w
// pixels long); false when there is nothing to draw.
bool character_copy(GraphicsState& gs, const Scene& scene, const SceneItem& item, CharacterScratch& scratch,
                    int& w, int& h);

}  // namespace vexa::graphics
