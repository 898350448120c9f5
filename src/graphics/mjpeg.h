// The engine's motion-JPEG film container ("%s.mjpg"): frames one after another, each a
// 32-bit little-endian byte count and that many bytes of one JPEG image; a count of 0 or the
// end of the file ends the film. Frames are read forward, with one step back at most.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/film.h"

namespace vexa::graphics {

struct GraphicsState;

struct MjpegFilm {
  std::FILE* file = nullptr;
  long length = 0;              // of the container file
  int width = 0, height = 0;    // of the first frame
  int next_index = 0;           // number of the frame at `position`
  long position = 0;            // file position of the next frame's count
  std::int32_t last_size = -1;  // count of the last frame read; -1 until one was read
  std::vector<std::uint8_t> jpeg;    // the compressed frame being decoded
  std::vector<std::uint8_t> pixels;  // the decoded frame: B, G, R, X
  platform::FilmImage image;         // over pixels
};

// The container's file name for a film name: the name up to its first '.' plus ".mjpg".
std::string mjpeg_file_name(const char* film_name);
// Opens the container and reads the first frame's size; false when missing or unreadable.
bool mjpeg_open(GraphicsState& gs, MjpegFilm& film, const char* film_name);
// Fetches frame b into film.image: frames before it are skipped, and b may be the frame just
// read (one step back). False when there is no such frame (logged as the container says).
bool mjpeg_fetch(GraphicsState& gs, MjpegFilm& film, int b);
// Back to the first frame (a film that loops).
void mjpeg_rewind(MjpegFilm& film);
void mjpeg_close(GraphicsState& gs, MjpegFilm& film);
// Decodes one JPEG image held in memory into B, G, R, X pixels (fast integer DCT, no fancy
// upsampling, no block smoothing); false with "JPEG ERROR: %s\n" logged.
bool decode_jpeg_bgrx(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>& pixels, int& width,
                      int& height, bool header_only = false);

}  // namespace vexa::graphics
