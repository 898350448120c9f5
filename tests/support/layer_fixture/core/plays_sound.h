// Fixture for the layer check: core reaching up into a subsystem.
#include "core/log.h"
#include "sound/sound.h"
