// Drawing the current screen: its scene handed to the compositor once per frame and shown, and
// the screen's own bookkeeping of the frames it has shown.
#pragma once

#include "graphics/compositor.h"
#include "platform/platform.h"

namespace vexa::world {

struct Screen;
struct WorldState;

// The scene of the screen as the compositor draws it this frame (view, fade, rain, options).
graphics::Scene frame_scene(WorldState& world, Screen& screen);
// Composes the current screen into the WorkArea; nothing without a screen.
void compose_screen(WorldState& world, graphics::Compositor& compositor, graphics::GraphicsState& gs,
                    platform::Platform& display);
// Shows what compose_screen composed and empties the screen's dirty rectangles.
void present_screen(WorldState& world, graphics::Compositor& compositor, platform::Platform& display);

}  // namespace vexa::world
