// Keyboard translation for the SDL2 backend: SDL's positional scan codes to PC set-1 scan
// codes, and the characters of keys that SDL types no text for.
#pragma once

#include <SDL.h>

namespace vexa::platform {

// The set-1 scan code of a key (low 8 bits, no extended prefix), 0 for keys without one.
int set1_scan_code(SDL_Scancode code);
// The character of a key that produces no text event (Enter, Backspace, Escape, Tab and
// Ctrl with a letter), 0 for the others.
int control_character(SDL_Scancode code, bool ctrl);

}  // namespace vexa::platform
