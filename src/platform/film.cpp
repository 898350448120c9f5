// Film decoding on FFmpeg: a custom I/O context over the engine's FilmInput, one video decoder
// that counts the frames it gives (constant-rate films: frame n is the n-th decoded picture),
// the sound track resampled in one go, and the cached converters for drawing frames.
#include "platform/film.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "core/log.h"

namespace vexa::platform {

namespace {

// Opens a film through the caller's input, lists its usable streams, and then serves pictures by
// number and sound as one block of samples. For playback, a stream is started, the clock time is
// turned into a frame number, and that frame is fetched by decoding forward to it; the image
// handed out points into decoder memory and is then scaled to a buffer or a surface. Sound and
// pictures share one read position and one packet, so extracting sound sends a playing video back
// to its start. Calls on one decoder must therefore not overlap.
constexpr int kIoBufferSize = 64 * 1024;
constexpr int kMixRate = 44100;
constexpr int kMixFrameBytes = 4;  // 16-bit stereo
// A sound track longer than this is cut: the whole track is held in memory.
constexpr std::size_t kMaxAudioBytes = static_cast<std::size_t>(kMixRate) * kMixFrameBytes * 60 * 20;
constexpr int kScaleFlags = SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT;  // same pixels on every machine

// FFmpeg expects an explicit end-of-file code, so a read of 0 bytes is translated rather than
// passed on.
int read_input(void* opaque, std::uint8_t* buffer, int size) {
  int n = static_cast<FilmInput*>(opaque)->read(buffer, size);
  if (n < 0) return AVERROR(EIO);
  return n == 0 ? AVERROR_EOF : n;
}

std::int64_t seek_input(void* opaque, std::int64_t offset, int whence) {
  FilmInput* in = static_cast<FilmInput*>(opaque);
  // With AVSEEK_SIZE, FFmpeg asks for the total size and expects no movement. AVSEEK_FORCE is only
  // a hint bit, stripped below so that the input sees a plain whence value.
  if (whence & AVSEEK_SIZE) return in->size();
  return in->seek(offset, whence & ~AVSEEK_FORCE);
}

// FFmpeg's own messages go to the engine log (level 3) instead of standard error.
void log_ffmpeg(void*, int level, const char* format, va_list args) {
  // FFmpeg's level numbers rise with detail, so this drops everything less serious than a warning.
  if (level > AV_LOG_WARNING) return;
  char line[512];
  std::vsnprintf(line, sizeof line, format, args);
  core::log_printf(3, "FFmpeg: %s", line);
}

// Returns the caller's buffer so that the call can stand directly among the arguments of a log
// line.
const char* error_text(int code, char* buffer, std::size_t size) {
  av_strerror(code, buffer, size);
  return buffer;
}

}  // namespace

// Owns everything it points to. The format context reads through io, and io calls into input, so
// they must be released in that order.
struct FilmDecoder {
  std::unique_ptr<FilmInput> input;
  std::string name;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  std::vector<int> video, audio;  // stream indexes by kind
  AVCodecContext* codec = nullptr;
  int stream = -1;   // index of the playing video stream
  int decoded = -1;  // number of the frame held in `frame`
  // draining means the file has no more packets and the codec is giving up the pictures it still
  // holds; ended means those are used up too.
  bool draining = false, ended = false;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  SwsContext* convert = nullptr;  // frames that are not 4:2:0 become B, G, R, X
  // Backs the image returned for converted frames, so the next converted frame overwrites it.
  std::vector<std::uint8_t> bgrx;
  FilmVideoInfo info;
};

// Also handles a half-built decoder, since FFmpeg's free functions accept null. The format is
// closed before the io it reads through, and input goes last, with the struct itself.
void FilmDecoderClose::operator()(FilmDecoder* d) const {
  if (!d) return;
  film_decoder_stop(*d);
  if (d->format) avformat_close_input(&d->format);
  if (d->io) {
    // The buffer is freed through io because FFmpeg may have replaced the one it was given;
    // avio_context_free does not free it.
    av_freep(&d->io->buffer);
    avio_context_free(&d->io);
  }
  av_packet_free(&d->packet);
  av_frame_free(&d->frame);
  delete d;
}

// Takes over the input. The early returns leave the clean-up of whatever was already made to
// FilmDecoderClose.
FilmDecoderPtr film_decoder_open(std::unique_ptr<FilmInput> input, const char* name) {
  av_log_set_callback(log_ffmpeg);
  FilmDecoderPtr d(new FilmDecoder);
  d->input = std::move(input);
  d->name = name ? name : "";
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
  // The 0 and the null callback make the context read-only.
  d->io = buffer ? avio_alloc_context(buffer, kIoBufferSize, 0, d->input.get(), read_input, nullptr, seek_input) : nullptr;
  d->format = avformat_alloc_context();
  d->packet = av_packet_alloc();
  d->frame = av_frame_alloc();
  if (!d->io || !d->format || !d->packet || !d->frame) {
    // Without an io context nothing owns the buffer yet, so it is freed here; otherwise it goes
    // with io.
    if (!d->io) av_free(buffer);
    core::log_printf(1, "Film %s: out of memory.\n", d->name.c_str());
    return nullptr;
  }
  d->format->pb = d->io;
  // Tells FFmpeg that pb belongs to the caller, so that closing the format leaves it for
  // FilmDecoderClose.
  d->format->flags |= AVFMT_FLAG_CUSTOM_IO;
  char text[128];
  int r = avformat_open_input(&d->format, d->name.c_str(), nullptr, nullptr);
  if (r < 0) {
    d->format = nullptr;  // freed by the failed open
    core::log_printf(2, "Film %s: not a film FFmpeg can read (%s).\n", d->name.c_str(), error_text(r, text, sizeof text));
    return nullptr;
  }
  r = avformat_find_stream_info(d->format, nullptr);
  if (r < 0) {
    core::log_printf(2, "Film %s: no stream information (%s).\n", d->name.c_str(), error_text(r, text, sizeof text));
    return nullptr;
  }
  // Callers later select by position in these lists, not by FFmpeg's stream index. A video stream
  // with an unusable size is left out, but the film may still open for its other streams.
  for (unsigned i = 0; i < d->format->nb_streams; ++i) {
    const AVCodecParameters* par = d->format->streams[i]->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO && par->width > 0 && par->height > 0 &&
        par->width <= kMaxDisplayWidth && par->height <= kMaxDisplayHeight)
      d->video.push_back(static_cast<int>(i));
    else if (par->codec_type == AVMEDIA_TYPE_AUDIO)
      d->audio.push_back(static_cast<int>(i));
  }
  if (d->video.empty() && d->audio.empty()) {
    core::log_printf(2, "Film %s: no video or audio stream.\n", d->name.c_str());
    return nullptr;
  }
  return d;
}

int film_decoder_video_count(const FilmDecoder& d) { return static_cast<int>(d.video.size()); }
int film_decoder_audio_count(const FilmDecoder& d) { return static_cast<int>(d.audio.size()); }

bool film_decoder_video_info(const FilmDecoder& d, int video, FilmVideoInfo& info) {
  if (video < 0 || video >= film_decoder_video_count(d)) return false;
  const AVStream* s = d.format->streams[d.video[video]];
  info = FilmVideoInfo{};
  info.width = s->codecpar->width;
  info.height = s->codecpar->height;
  // The average rate is preferred, and the stream's base rate is used when no average is known.
  AVRational fps = s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0 ? s->avg_frame_rate : s->r_frame_rate;
  if (fps.num <= 0 || fps.den <= 0) fps = AVRational{25, 1};  // a stream without timing plays at tick rate
  // The rate stays a fraction so that nothing is lost: 30000 / 1001 stands for 29.97 frames per
  // second.
  info.rate = fps.num;
  info.scale = fps.den;
  info.frames = s->nb_frames > 0 ? s->nb_frames : 0;
  if (s->duration > 0 && s->duration != AV_NOPTS_VALUE)
    info.end_ms = av_rescale_q(s->duration, s->time_base, AVRational{1, 1000});
  else if (d.format->duration > 0)
    info.end_ms = av_rescale(d.format->duration, 1000, AV_TIME_BASE);
  // Derives whichever of length and frame count is missing: 10000 ms at 25/1 gives 250 frames, and
  // 250 frames give 10000 ms. If neither is known both stay 0, which film_decoder_frame_for_time
  // takes as no limit.
  if (info.frames == 0 && info.end_ms > 0) info.frames = av_rescale(info.end_ms, fps.num, 1000LL * fps.den);
  if (info.end_ms == 0 && info.frames > 0) info.end_ms = av_rescale(info.frames, 1000LL * fps.den, fps.num);
  const AVCodecDescriptor* desc = avcodec_descriptor_get(s->codecpar->codec_id);
  info.codec = desc ? desc->name : "unknown";
  return true;
}

namespace {

// The caller owns the returned context. Failures are logged here and give null.
AVCodecContext* open_codec(const FilmDecoder& d, int stream) {
  const AVCodecParameters* par = d.format->streams[stream]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  if (!codec) {
    core::log_printf(1, "Film %s: no decoder for stream %d.\n", d.name.c_str(), stream);
    return nullptr;
  }
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c || avcodec_parameters_to_context(c, par) < 0 || avcodec_open2(c, codec, nullptr) < 0) {
    core::log_printf(1, "Film %s: cannot open the %s decoder.\n", d.name.c_str(), codec->name);
    // Accepts a null context too, so one branch serves all three failures.
    avcodec_free_context(&c);
    return nullptr;
  }
  return c;
}

// Back to the first packet of the file; the open video decoder forgets what it holds.
void rewind_input(FilmDecoder& d) {
  std::int64_t start = d.format->start_time != AV_NOPTS_VALUE ? d.format->start_time : 0;
  // Seeks to the film's own start time, which need not be 0. If seeking by time fails, it goes to
  // byte 0 instead.
  if (av_seek_frame(d.format, -1, start, AVSEEK_FLAG_BACKWARD) < 0) av_seek_frame(d.format, -1, 0, AVSEEK_FLAG_BYTE);
  // The flush also lets a drained codec accept packets again.
  if (d.codec) avcodec_flush_buffers(d.codec);
  // Frame numbers are counted, not read from the file, so the count has to restart with the input.
  d.decoded = -1;
  d.draining = d.ended = false;
}

// Appends converted samples; false once the track is longer than the cap.
bool append_pcm(SwrContext* swr, const AVFrame* frame, std::vector<std::uint8_t>& pcm) {
  int in = frame ? frame->nb_samples : 0;
  // This is an upper bound that includes samples held in the resampler. The vector grows to it and
  // is cut back to what was really written: 1024 samples at 22050 Hz become about 2048 frames, or
  // 8192 bytes.
  int room = swr_get_out_samples(swr, in);
  if (room <= 0) return true;
  std::size_t at = pcm.size();
  pcm.resize(at + static_cast<std::size_t>(room) * kMixFrameBytes);
  std::uint8_t* out = pcm.data() + at;
  // A null frame makes the resampler give out the samples it still holds.
  int n = swr_convert(swr, &out, room, frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr, in);
  // A negative result counts as 0 samples, so a failed conversion adds nothing.
  pcm.resize(at + static_cast<std::size_t>(std::max(n, 0)) * kMixFrameBytes);
  // The cap is 44100 * 4 * 1200 = 211680000 bytes, which is 20 minutes.
  if (pcm.size() > kMaxAudioBytes) {
    pcm.resize(kMaxAudioBytes);
    return false;
  }
  return true;
}

}  // namespace

// Opens a codec of its own but reads through the shared format and packet. It rewinds first to get
// the track from its beginning, and again at the end so that a playing video decodes from frame 0.
bool film_decoder_audio_pcm(FilmDecoder& d, int audio, std::vector<std::uint8_t>& pcm) {
  pcm.clear();
  if (audio < 0 || audio >= film_decoder_audio_count(d)) return false;
  int stream = d.audio[audio];
  AVCodecContext* c = open_codec(d, stream);
  if (!c) return false;
  AVChannelLayout in_layout, out_layout = AV_CHANNEL_LAYOUT_STEREO;
  // Some streams give only a channel count, or not even that. The usual layout for the count is
  // assumed, and mono when there is none.
  if (c->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || c->ch_layout.nb_channels <= 0)
    av_channel_layout_default(&in_layout, c->ch_layout.nb_channels > 0 ? c->ch_layout.nb_channels : 1);
  else
    av_channel_layout_copy(&in_layout, &c->ch_layout);
  SwrContext* swr = nullptr;
  // The steps run in order and stop at the first failure; with ok false, the decoding below is
  // skipped but the clean-up still runs.
  bool ok = c->sample_rate > 0 &&
            swr_alloc_set_opts2(&swr, &out_layout, AV_SAMPLE_FMT_S16, kMixRate, &in_layout, c->sample_fmt,
                                c->sample_rate, 0, nullptr) == 0 &&
            swr_init(swr) == 0;
  av_channel_layout_uninit(&in_layout);
  if (!ok) core::log_printf(1, "Film %s: cannot convert the sound track.\n", d.name.c_str());
  AVFrame* frame = av_frame_alloc();
  rewind_input(d);
  bool room = true;
  // Packets of other streams are dropped, and one the codec refuses is skipped, so a damaged piece
  // does not end the track.
  while (ok && room && frame && av_read_frame(d.format, d.packet) >= 0) {
    if (d.packet->stream_index == stream && avcodec_send_packet(c, d.packet) >= 0)
      while (room && avcodec_receive_frame(c, frame) >= 0) room = append_pcm(swr, frame, pcm);
    av_packet_unref(d.packet);
  }
  if (ok && room && frame) {
    // A null packet makes the codec release its delayed frames; after those, the resampler is
    // emptied as well. Without both steps the end of the track could be lost.
    avcodec_send_packet(c, nullptr);
    while (room && avcodec_receive_frame(c, frame) >= 0) room = append_pcm(swr, frame, pcm);
    if (room) append_pcm(swr, nullptr, pcm);
  }
  av_frame_free(&frame);
  swr_free(&swr);
  avcodec_free_context(&c);
  rewind_input(d);
  // A track cut short by the cap or by a read error still counts as success if it has samples.
  return !pcm.empty();
}

// Stops the earlier stream first, which frees its codec. After a failure stream stays -1 and codec
// null, so later time and frame requests find nothing playing.
bool film_decoder_play(FilmDecoder& d, int video) {
  film_decoder_stop(d);
  if (!film_decoder_video_info(d, video, d.info)) return false;
  d.stream = d.video[video];
  d.codec = open_codec(d, d.stream);
  if (!d.codec) {
    d.stream = -1;
    return false;
  }
  rewind_input(d);
  return true;
}

// Leaves the file and the stream lists in place, so another stream can be started afterwards.
void film_decoder_stop(FilmDecoder& d) {
  avcodec_free_context(&d.codec);
  sws_freeContext(d.convert);
  // sws_freeContext does not clear the pointer as avcodec_free_context does; a stale one would be
  // reused as a cached converter.
  d.convert = nullptr;
  d.stream = -1;
  d.decoded = -1;
}

int film_decoder_frame_for_time(const FilmDecoder& d, std::int64_t ms) {
  if (d.stream < 0 || ms < 0) return -1;
  if (d.info.end_ms > 0 && ms >= d.info.end_ms) return -1;
  // Rounding down keeps a picture up until the next is due: 1000 ms at 30000/1001 is 29.97, so
  // frame 29.
  std::int64_t n = av_rescale_rnd(ms, d.info.rate, 1000LL * d.info.scale, AV_ROUND_DOWN);
  if (d.info.frames > 0 && n >= d.info.frames) return -1;
  return n > 0x7FFFFFFF ? -1 : static_cast<int>(n);
}

namespace {

// Decodes the next picture of the playing stream into d.frame. 1 done, 0 end, -1 failure.
int decode_next(FilmDecoder& d) {
  char text[128];
  // Asks the codec for a picture before feeding it, since one packet may yield several pictures or
  // none. EAGAIN means that it needs more input.
  for (;;) {
    int r = avcodec_receive_frame(d.codec, d.frame);
    if (r >= 0) {
      ++d.decoded;
      return 1;
    }
    if (r == AVERROR_EOF) {
      d.ended = true;
      return 0;
    }
    if (r != AVERROR(EAGAIN)) {
      core::log_printf(1, "Film %s: decoding failed after frame %d (%s).\n", d.name.c_str(), d.decoded,
                       error_text(r, text, sizeof text));
      return -1;
    }
    // No more input can follow once draining has begun, so this counts as the end and the loop
    // cannot run forever.
    if (d.draining) {
      d.ended = true;
      return 0;
    }
    r = av_read_frame(d.format, d.packet);
    // A read error is treated like the end of the file: the pictures the codec still holds are
    // played out first.
    if (r < 0) {
      d.draining = true;
      avcodec_send_packet(d.codec, nullptr);
      continue;
    }
    // For another stream's packet, r keeps the non-negative result of the read and passes the
    // check below.
    if (d.packet->stream_index == d.stream) r = avcodec_send_packet(d.codec, d.packet);
    av_packet_unref(d.packet);
    if (r < 0 && r != AVERROR(EAGAIN)) {
      core::log_printf(1, "Film %s: decoding failed after frame %d (%s).\n", d.name.c_str(), d.decoded,
                       error_text(r, text, sizeof text));
      return -1;
    }
  }
}

bool describe_frame(FilmDecoder& d, FilmImage& image) {
  const AVFrame* f = d.frame;
  // The size is checked again because a decoded frame can differ from what the stream header
  // announced.
  if (f->width <= 0 || f->height <= 0 || f->width > kMaxDisplayWidth || f->height > kMaxDisplayHeight) {
    core::log_printf(1, "Film %s: frame %d has a bad size %dx%d.\n", d.name.c_str(), d.decoded, f->width, f->height);
    return false;
  }
  image = FilmImage{};
  image.width = f->width;
  image.height = f->height;
  if (f->format == AV_PIX_FMT_YUV420P || f->format == AV_PIX_FMT_YUVJ420P) {
    image.format = FilmImage::kYuv420;
    image.full_range = f->format == AV_PIX_FMT_YUVJ420P || f->color_range == AVCOL_RANGE_JPEG;
    for (int i = 0; i < 3; ++i) {
      // The planes are not copied: they point into d.frame and hold good only until the next
      // picture is decoded.
      image.planes[i] = f->data[i];
      image.pitches[i] = f->linesize[i];
    }
    return true;
  }
  // Reuses the converter while size and pixel format stay the same, and replaces it when they
  // change.
  d.convert = sws_getCachedContext(d.convert, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                                   f->height, AV_PIX_FMT_BGR0, kScaleFlags, nullptr, nullptr, nullptr);
  if (!d.convert) {
    core::log_printf(1, "Film %s: cannot convert frames of this pixel format.\n", d.name.c_str());
    return false;
  }
  d.bgrx.resize(static_cast<std::size_t>(f->width) * f->height * 4);
  std::uint8_t* dst[4] = {d.bgrx.data(), nullptr, nullptr, nullptr};
  int pitch[4] = {f->width * 4, 0, 0, 0};
  sws_scale(d.convert, f->data, f->linesize, 0, f->height, dst, pitch);
  image.format = FilmImage::kBgrx;
  image.planes[0] = d.bgrx.data();
  image.pitches[0] = f->width * 4;
  return true;
}

}  // namespace

// Returns 1 with an image, 0 at the end or when nothing is playing, and -1 on failure. Stepping
// back is costly: going from frame 100 to 99 decodes the 100 pictures from 0 to 99 again.
int film_decoder_fetch(FilmDecoder& d, int n, FilmImage& image) {
  if (!d.codec || n < 0) return 0;
  if (n < d.decoded) rewind_input(d);
  // Tested after the rewind, which clears ended, so that earlier frames can still be fetched once
  // the end was reached.
  if (d.ended) return 0;
  while (d.decoded < n) {
    int r = decode_next(d);
    if (r <= 0) return r;
  }
  return describe_frame(d, image) ? 1 : -1;
}

FilmScaler::~FilmScaler() { sws_freeContext(context); }

namespace {

// The caller provides room for height rows of pitch bytes at dst.
bool scale_into(FilmScaler& s, const FilmImage& image, AVPixelFormat format, int width, int height,
                std::uint8_t* dst, int pitch) {
  av_log_set_callback(log_ffmpeg);
  AVPixelFormat source = image.format == FilmImage::kYuv420 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_BGR0;
  ::SwsContext* before = s.context;
  s.context = sws_getCachedContext(s.context, image.width, image.height, source, width, height, format, kScaleFlags,
                                   nullptr, nullptr, nullptr);
  if (!s.context) return false;
  // The source range is set once per converter: setting it rebuilds the converter's tables.
  int range = image.format == FilmImage::kYuv420 && image.full_range ? 1 : 0;
  if (image.format == FilmImage::kYuv420 && (s.context != before || range != s.range)) {
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
    // The arguments after the coefficients ask for full-range output, brightness unchanged at 0,
    // and contrast and saturation at 1.0, written as 1 << 16 in 16.16 fixed point.
    sws_setColorspaceDetails(s.context, coefficients, range, coefficients, 1, 0, 1 << 16, 1 << 16);
  }
  s.range = range;
  std::uint8_t* planes[4] = {dst, nullptr, nullptr, nullptr};
  int pitches[4] = {pitch, 0, 0, 0};
  sws_scale(s.context, image.planes, image.pitches, 0, image.height, planes, pitches);
  return true;
}

}  // namespace

// The rows in out are packed without padding, width * 4 bytes each. A refused size leaves out as
// it was.
bool film_scale_to_bgrx(FilmScaler& s, const FilmImage& image, int width, int height, std::vector<std::uint8_t>& out) {
  if (width <= 0 || height <= 0 || width > kMaxDisplayWidth || height > kMaxDisplayHeight) return false;
  out.resize(static_cast<std::size_t>(width) * height * 4);
  return scale_into(s, image, AV_PIX_FMT_BGR0, width, height, out.data(), width * 4);
}

bool film_draw_scaled(FilmScaler& s, const FilmImage& image, Surface& surface, const Rect& rect) {
  AVPixelFormat format;
  // The surface's depth picks the output format; a depth other than 32 or 16 is refused before
  // anything is drawn.
  if (surface.depth == 32)
    format = AV_PIX_FMT_BGR0;
  else if (surface.depth == 16)
    format = surface.green_6bit ? AV_PIX_FMT_RGB565LE : AV_PIX_FMT_RGB555LE;
  else
    return false;
  if (!surface.pixels || rect.w <= 0 || rect.h <= 0 || rect.w > kMaxDisplayWidth || rect.h > kMaxDisplayHeight)
    return false;
  const int bpp = surface.depth / 8;
  // Clips the rectangle to the surface: x = -10 and w = 100 on a 640-pixel surface leave columns 0
  // to 89.
  int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
  int x1 = std::min(rect.x + rect.w, surface.width), y1 = std::min(rect.y + rect.h, surface.height);
  if (x0 >= x1 || y0 >= y1) return true;  // wholly off the surface: nothing to draw
  // A rectangle wholly inside is scaled straight into the surface, which saves the copy.
  if (x0 == rect.x && y0 == rect.y && x1 == rect.x + rect.w && y1 == rect.y + rect.h)
    return scale_into(s, image, format, rect.w, rect.h,
                      surface.pixels + static_cast<std::size_t>(rect.y) * surface.pitch + rect.x * bpp, surface.pitch);
  // Partly outside: scale the whole rectangle aside and copy the visible part.
  const int pitch = rect.w * bpp;
  s.buffer.resize(static_cast<std::size_t>(pitch) * rect.h);
  if (!scale_into(s, image, format, rect.w, rect.h, s.buffer.data(), pitch)) return false;
  // Offsets into the side buffer count from the rectangle's own corner: with x = -10, each row is
  // copied from its column 10 on.
  for (int y = y0; y < y1; ++y)
    std::memcpy(surface.pixels + static_cast<std::size_t>(y) * surface.pitch + x0 * bpp,
                s.buffer.data() + static_cast<std::size_t>(y - rect.y) * pitch + (x0 - rect.x) * bpp,
                static_cast<std::size_t>(x1 - x0) * bpp);
  return true;
}

}  // namespace vexa::platform
