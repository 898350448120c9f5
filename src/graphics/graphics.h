// The graphics subsystem's public header: pixel formats, pictures, the FLIC and picture
// readers, the blitters and the one-bit overlay, all over one GraphicsState.
#pragma once

#include "graphics/blit.h"
#include "graphics/bw_overlay.h"
#include "graphics/flic.h"
#include "graphics/graphics_state.h"
#include "graphics/picture.h"
#include "graphics/picture_load.h"
#include "graphics/pixel_format.h"
