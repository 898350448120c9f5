// Fixture for the layer check: graphics reaching up into the world.
#include "graphics/picture.h"
#include "world/screen.h"
