// Fixture for the layer check: SDL outside the SDL2 backend, and a lawful include.
#include <SDL2/SDL.h>
#include "graphics/picture.h"
