// The film source: one film at a time, opened as an AVI (or anything else FFmpeg reads) and,
// failing that, as the engine's motion-JPEG container; it hands out the frame due at a play
// time, skipping late frames, and the film's sound track as mixer PCM.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/mjpeg.h"
#include "platform/film.h"

namespace vexa::graphics {

struct GraphicsState;

enum class FilmKind { kNone, kAvi, kMjpeg };
constexpr int kMjpegDefaultRate = 24;  // frames per second of a motion-JPEG film at rate 0

struct FilmSource {
  FilmKind kind = FilmKind::kNone;
  platform::FilmDecoderPtr avi;
  MjpegFilm mjpeg;
  std::vector<std::vector<std::uint8_t>> audio;  // per audio stream, read once (44100 Hz stereo)
  std::vector<bool> audio_read;
  int current = 0;     // the frame number expected next
  int rate = 0;        // as given to film_play
  bool playing = false;
  platform::FilmImage frame;  // the frame last fetched
};

bool film_open(GraphicsState& gs, FilmSource& film, const char* name);
int film_video_count(const FilmSource& film);
int film_audio_count(const FilmSource& film);
// Width and height of video stream i; false when there is none.
bool film_video_format(const FilmSource& film, int i, int& width, int& height);
// Rate and scale of video stream i (motion-JPEG: 24 and 1).
bool film_stream_info(const FilmSource& film, int i, int& rate, int& scale);
// The whole sound track of audio stream i, or null (motion-JPEG films have none).
const std::vector<std::uint8_t>* film_audio_data(FilmSource& film, int i);
// Prepares video stream i from its first frame; rate > 0 frames per second, 0 the stream's own
// timing (motion-JPEG: 24), < 0 one frame per request.
bool film_play(GraphicsState& gs, FilmSource& film, int i, int rate);
// The frame due at a play time. Positive: not due yet (no frame). 0 or negative: minus the
// frames skipped; frame is then the new frame, or null when the film has no further frame.
int film_frame_at(GraphicsState& gs, FilmSource& film, int i, std::int64_t ms, const platform::FilmImage*& frame);
void film_stop(FilmSource& film, int i);
void film_close(GraphicsState& gs, FilmSource& film);

}  // namespace vexa::graphics
