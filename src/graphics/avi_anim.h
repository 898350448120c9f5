// The AVI animation reader: uncompressed 24-bit AVI files used as animations where no FLIC is
// found. A RIFF walk of its own finds the stream headers, the index and the frame data; every
// size, count and offset is checked against the file. 0 is success and 1 failure, as for FLIC.
#pragma once

#include "graphics/picture.h"

namespace vexa::graphics {

struct GraphicsState;

// All frames into anim (source AVI, frames in screen depth, box = whole frame), frame 0 shown.
int avi_load_animation(GraphicsState& gs, AnimFrames& anim, const char* name);
// Number of frames, or -1 when the file is missing, not an AVI animation or has no frame list.
int avi_frame_count(GraphicsState& gs, const char* name);
// Frame n alone into the LoadArea (picture in screen depth over the LoadArea).
int avi_load_frame(GraphicsState& gs, Picture& picture, const char* name, int n);
// Shows the next frame of an animation loaded whole (wrapping); the new frame number or -1.
int avi_next_frame(GraphicsState& gs, AnimFrames& anim);

// Streamed: frames are read one at a time from the open file into the LoadArea.
int avi_open_stream(GraphicsState& gs, AnimStream& stream, const char* name);
// The frame number before the read, counting up; -1 at the end (the stream is then closed).
int avi_stream_next(GraphicsState& gs, AnimStream& stream);
void avi_close_stream(GraphicsState& gs, AnimStream& stream);

}  // namespace vexa::graphics
