// Film decoding on FFmpeg: libavformat demultiplexes whatever container it knows (AVI above
// all), libavcodec decodes, libswscale converts and scales frames into the screen's format and
// libswresample turns a sound track into the mixer's 44100 Hz 16-bit stereo PCM.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/platform.h"

struct SwsContext;

namespace vexa::platform {

// Where a film's bytes come from: the engine reads through its file layer (plain files and
// archive members alike). read gives the bytes read (0 at the end, -1 on error); seek follows
// fseek's whence and gives the new position or -1.
struct FilmInput {
  virtual ~FilmInput() = default;
  virtual int read(std::uint8_t* buffer, int size) = 0;
  virtual std::int64_t seek(std::int64_t offset, int whence) = 0;
  virtual std::int64_t size() = 0;
};

// One decoded frame as the decoder gives it: three planes of 4:2:0 YUV, or one plane of
// 32-bit pixels stored blue, green, red, fourth byte. Valid until the next fetch or close.
struct FilmImage {
  enum Format { kBgrx = 0, kYuv420 = 1 };
  Format format = kBgrx;
  int width = 0, height = 0;
  bool full_range = false;  // YUV: 0..255 (JPEG) instead of the video range 16..235
  const std::uint8_t* planes[3] = {};
  int pitches[3] = {};
};

struct FilmVideoInfo {
  int width = 0, height = 0;
  int rate = 0, scale = 1;     // frames per second = rate / scale
  std::int64_t frames = 0;     // length in frames (0 when the container does not say)
  std::int64_t end_ms = 0;     // the stream's end time
  const char* codec = "";
};

struct FilmDecoder;  // the open container, its codecs and converters
struct FilmDecoderClose {
  void operator()(FilmDecoder* decoder) const;
};
using FilmDecoderPtr = std::unique_ptr<FilmDecoder, FilmDecoderClose>;

// Opens a container; null (with a logged line naming the film) when FFmpeg cannot read it or
// it holds no stream at all. The decoder owns the input.
FilmDecoderPtr film_decoder_open(std::unique_ptr<FilmInput> input, const char* name);
int film_decoder_video_count(const FilmDecoder& decoder);
int film_decoder_audio_count(const FilmDecoder& decoder);
bool film_decoder_video_info(const FilmDecoder& decoder, int video, FilmVideoInfo& info);
// Decodes the whole of audio stream i into 44100 Hz 16-bit stereo PCM; false when there is no
// such stream or nothing could be decoded. The video position is restarted afterwards.
bool film_decoder_audio_pcm(FilmDecoder& decoder, int audio, std::vector<std::uint8_t>& pcm);
// Opens the decoder of video stream i for fetching frames from frame 0.
bool film_decoder_play(FilmDecoder& decoder, int video);
void film_decoder_stop(FilmDecoder& decoder);
// The frame shown at a play time (milliseconds from the start), -1 past the stream's end.
int film_decoder_frame_for_time(const FilmDecoder& decoder, std::int64_t ms);
// Decodes up to frame n (going back to the start when n lies behind). 1: image is frame n;
// 0: the stream ended before it; -1: the decoder failed (logged).
int film_decoder_fetch(FilmDecoder& decoder, int n, FilmImage& image);

// Scales and converts film images into 16- or 32-bit screen pixels; keeps its converter and
// buffer between frames of the same sizes.
struct FilmScaler {
  ::SwsContext* context = nullptr;
  int range = -1;  // the source range the converter was set up for
  std::vector<std::uint8_t> buffer;
  FilmScaler() = default;
  FilmScaler(const FilmScaler&) = delete;
  FilmScaler& operator=(const FilmScaler&) = delete;
  ~FilmScaler();
};
// Draws image scaled into rect of the surface; the parts of rect outside the surface are cut
// off, never written. False for a depth it cannot write (8 bits) or a failed conversion.
bool film_draw_scaled(FilmScaler& scaler, const FilmImage& image, Surface& surface, const Rect& rect);
// Scales image to width x height 32-bit B, G, R, X pixels (pitch width x 4) into out.
bool film_scale_to_bgrx(FilmScaler& scaler, const FilmImage& image, int width, int height,
                        std::vector<std::uint8_t>& out);

}  // namespace vexa::platform
