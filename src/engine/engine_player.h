// The player layer as the engine holds it: made by wire_player after the world exists.
#pragma once

#include "interaction/grab.h"
#include "interaction/user_action.h"

namespace vexa::engine {

struct Engine;
struct PlayerWiring;

// Creates the player layer and registers its instructions.
void wire_player(Engine& engine);
// The player layer's part of the frame tick; without a player layer they do nothing (the end
// flag says go on) and the two that return false leave the step to the engine's own.
int player_check_end_flag(Engine& engine);
void player_update_mouse_areas(Engine& engine, int x, int y);
bool player_update_hovered(Engine& engine);
bool player_dispatch_event(Engine& engine);
void player_place_cursor(Engine& engine);
interaction::PlayerState* player_state(Engine& engine);
// The quit key's action: the end flag when the player is enabled, or the inventory closes.
void player_escape(Engine& engine);

}  // namespace vexa::engine
