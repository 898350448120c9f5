// The player layer as the engine holds it: made by wire_player after the world exists.
#pragma once

#include "interaction/grab.h"
#include "interaction/user_action.h"

namespace vexa::engine {

struct Engine;
struct PlayerWiring;

// Creates the player layer, registers its instructions and takes over the frame tick's end-flag,
// mouse-area, hover, dispatch and cursor steps.
void wire_player(Engine& engine);
interaction::PlayerState* player_state(Engine& engine);
// The quit key's action: the end flag when the player is enabled, or the inventory closes.
void player_escape(Engine& engine);

}  // namespace vexa::engine
