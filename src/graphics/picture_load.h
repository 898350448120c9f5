// Turning a picture name into a Picture in screen format: the resource list, the readers
// (FLIC, BMP, PCX, JPEG) tried in turn, the finishing copy, palettes, sizes, the combined
// FLIC-then-AVI animation operations and the screen grab writers.
#pragma once

#include <cstdint>
#include <cstdio>

#include "graphics/picture.h"

namespace vexa::graphics {

struct GraphicsState;

int load_picture(GraphicsState& gs, Picture& picture, const char* name);
int finish_picture(GraphicsState& gs, Picture& picture, const char* name, std::uint8_t* buffer);
int picture_size(GraphicsState& gs, const char* name, int& width, int& height);
int read_pal(GraphicsState& gs, std::uint8_t* palette, const char* name);

// The readers over an open file, each giving 0 on success and 1 on failure.
int bmp_read(GraphicsState& gs, Picture& picture, std::FILE* file, bool header_only);
int bmp_read_palette(GraphicsState& gs, std::uint8_t* palette, const char* name);
int pcx_read(GraphicsState& gs, Picture& picture, std::FILE* file);
int jpeg_read(GraphicsState& gs, Picture& picture, std::FILE* file);
// What the PCX and JPEG readers share: whether a width x height picture in screen format fits
// both the screen and the LoadArea, and making `picture` such a plain picture over the LoadArea.
bool fits_load_area(const GraphicsState& gs, int width, int height);
void start_load_area_picture(GraphicsState& gs, Picture& picture, int width, int height);

int load_animation(GraphicsState& gs, AnimFrames& anim, const char* name);
int animation_frame_count(GraphicsState& gs, const char* name);
int load_animation_frame(GraphicsState& gs, Picture& picture, const char* name, int n);
int open_animation_stream(GraphicsState& gs, AnimStream& stream, const char* name);
int next_stream_frame(GraphicsState& gs, AnimStream& stream);

// The resource picture list ("Resource list"), ordered by name ignoring case.
void resources_init(GraphicsState& gs);
void resources_close(GraphicsState& gs);  // frees every picture
int resource_load(GraphicsState& gs, const char* name);
int resource_free(GraphicsState& gs, int number);
const Picture* resource_get(const GraphicsState& gs, int number);
const Picture* resource_find(const GraphicsState& gs, const char* name);

// Screen grabs of a locked screen surface (pixels, pitch in bytes) of the current mode:
// a 24-bit BMP in 16- and 32-bit modes, an 8-bit run-length PCX with the current palette
// in 8-bit modes. True when the file was written whole.
bool grab_screen(const GraphicsState& gs, const char* path, const std::uint8_t* pixels, int pitch);
bool grab_screen_pcx(const GraphicsState& gs, const char* path, const std::uint8_t* pixels, int pitch);

}  // namespace vexa::graphics
