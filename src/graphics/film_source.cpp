// The film source over the two readers: FFmpeg for AVI films (through the file layer, so that
// films may sit in group archives) and the motion-JPEG container, with the due-frame
// arithmetic both share.
#include "graphics/film_source.h"

#include <cstring>
#include <memory>

#include "core/log.h"
#include "graphics/graphics_state.h"
#include "storage/file.h"

namespace vexa::graphics {

namespace {

// A film file read through the file layer.
struct ArchiveFilmInput : platform::FilmInput {
  // The input owns the open file and closes it when destroyed. The archives are only referenced
  // and must outlive it.
  storage::Archives& archives;
  std::FILE* file;
  ArchiveFilmInput(storage::Archives& a, std::FILE* f) : archives(a), file(f) {}
  ~ArchiveFilmInput() override { storage::file_close(archives, file); }
  int read(std::uint8_t* buffer, int size) override {
    return static_cast<int>(storage::file_read(archives, buffer, 1, static_cast<std::size_t>(size), file));
  }
  std::int64_t seek(std::int64_t offset, int whence) override {
    // long is 32 bits on some platforms, so an offset beyond that range is refused before the cast
    // could change it.
    if (offset < -0x7FFFFFFFLL || offset > 0x7FFFFFFFLL) return -1;
    if (storage::file_seek(archives, file, static_cast<long>(offset), whence) != 0) return -1;
    return storage::file_tell(archives, file);
  }
  std::int64_t size() override { return storage::file_length(archives, file); }
};

// Our own container starts with a frame count and a JPEG start-of-image marker: it is never
// handed to FFmpeg, whose JPEG probes would take it for something else.
bool looks_like_mjpeg(storage::Archives& ar, std::FILE* f) {
  std::uint8_t head[7] = {};
  // The count fills bytes 0 to 3 and the marker sits at bytes 4 to 6. A file shorter than 7 bytes
  // does not match. The rewind below lets the next reader begin at byte 0.
  bool r = storage::file_read(ar, head, 1, sizeof head, f) == sizeof head && head[4] == 0xFF && head[5] == 0xD8 &&
           head[6] == 0xFF;
  storage::file_seek(ar, f, 0, SEEK_SET);
  return r;
}

bool open_avi(GraphicsState& gs, FilmSource& film, const char* name) {
  std::FILE* f = storage::file_open(*gs.archives, name, "rb");
  if (!f) return false;
  if (looks_like_mjpeg(*gs.archives, f)) {
    // mjpeg_open is given the name, not this handle, so the file is closed here.
    storage::file_close(*gs.archives, f);
    return false;
  }
  // From here the input object owns the file, which is why a failed open needs no file_close.
  film.avi = platform::film_decoder_open(std::make_unique<ArchiveFilmInput>(*gs.archives, f), name);
  return film.avi != nullptr;
}

}  // namespace

// The film already open is closed first, so after a failed open it is gone and kind is kNone.
bool film_open(GraphicsState& gs, FilmSource& film, const char* name) {
  film_close(gs, film);
  if (!name || !name[0]) return false;
  if (open_avi(gs, film, name)) {
    film.kind = FilmKind::kAvi;
    int n = platform::film_decoder_audio_count(*film.avi);
    // One empty slot per stream; film_audio_data fills a slot when it is first asked for.
    film.audio.assign(n, {});
    film.audio_read.assign(n, false);
    return true;
  }
  if (mjpeg_open(gs, film.mjpeg, name)) {
    film.kind = FilmKind::kMjpeg;
    return true;
  }
  return false;
}

int film_video_count(const FilmSource& film) {
  switch (film.kind) {
    case FilmKind::kAvi:
      return platform::film_decoder_video_count(*film.avi);
    case FilmKind::kMjpeg:
      return 1;
    default:
      return 0;
  }
}

int film_audio_count(const FilmSource& film) {
  return film.kind == FilmKind::kAvi ? platform::film_decoder_audio_count(*film.avi) : 0;
}

bool film_video_format(const FilmSource& film, int i, int& width, int& height) {
  if (film.kind == FilmKind::kMjpeg && i == 0) {
    width = film.mjpeg.width;
    height = film.mjpeg.height;
    return true;
  }
  platform::FilmVideoInfo info;
  if (film.kind != FilmKind::kAvi || !platform::film_decoder_video_info(*film.avi, i, info)) return false;
  width = info.width;
  height = info.height;
  return true;
}

bool film_stream_info(const FilmSource& film, int i, int& rate, int& scale) {
  if (film.kind == FilmKind::kMjpeg && i == 0) {
    rate = kMjpegDefaultRate;
    scale = 1;
    return true;
  }
  platform::FilmVideoInfo info;
  if (film.kind != FilmKind::kAvi || !platform::film_decoder_video_info(*film.avi, i, info)) return false;
  rate = info.rate;
  scale = info.scale;
  return true;
}

// The returned pointer refers to storage in the film and lasts until film_close, which film_open
// also calls.
const std::vector<std::uint8_t>* film_audio_data(FilmSource& film, int i) {
  if (film.kind != FilmKind::kAvi || i < 0 || i >= static_cast<int>(film.audio.size())) return nullptr;
  if (!film.audio_read[i]) {
    platform::film_decoder_audio_pcm(*film.avi, i, film.audio[i]);
    // Marked as read even when no samples came out, so a silent stream is not decoded again at
    // each call.
    film.audio_read[i] = true;
  }
  return film.audio[i].empty() ? nullptr : &film.audio[i];
}

bool film_play(GraphicsState&, FilmSource& film, int i, int rate) {
  film.rate = rate;
  film.current = 0;
  film.frame = platform::FilmImage{};
  if (film.kind == FilmKind::kAvi)
    film.playing = platform::film_decoder_play(*film.avi, i);
  else if (film.kind == FilmKind::kMjpeg && i == 0) {
    mjpeg_rewind(film.mjpeg);
    film.playing = true;
  } else {
    film.playing = false;
  }
  return film.playing;
}

int film_frame_at(GraphicsState& gs, FilmSource& film, int, std::int64_t ms, const platform::FilmImage*& frame) {
  frame = nullptr;
  if (!film.playing) return 0;
  std::int64_t b;
  // A negative rate makes the next expected frame the due one, whatever the time.
  if (film.rate < 0) {
    b = film.current;
  } else if (film.kind == FilmKind::kMjpeg) {
    // Rounds down: at 24 frames per second, 500 ms gives frame 12.
    b = ms * (film.rate > 0 ? film.rate : kMjpegDefaultRate) / 1000;
  } else {
    b = platform::film_decoder_frame_for_time(*film.avi, ms);
    if (b < 0) return 0;  // past the stream's end
  }
  if (b > 0x7FFFFFFF) return 0;
  int c = film.current;
  // With frame 5 expected and frame 3 due the result is 2, and nothing is fetched.
  if (b < c) return c - static_cast<int>(b);
  int wanted = static_cast<int>(b);
  // Advanced before the fetch, so a frame that fails to decode is not tried again. With frame 5
  // expected and frame 8 due, current becomes 9 and the result is -3 for the skipped 5, 6 and 7.
  film.current = wanted + 1;
  bool got;
  if (film.kind == FilmKind::kMjpeg) {
    got = mjpeg_fetch(gs, film.mjpeg, wanted);
    // Copied so that the caller's pointer refers to film.frame for both kinds. The next fetch or
    // film_play changes what it shows.
    if (got) film.frame = film.mjpeg.image;
  } else {
    int r = platform::film_decoder_fetch(*film.avi, wanted, film.frame);
    got = r == 1;
  }
  if (got) frame = &film.frame;
  return c - wanted;
}

// The film stays open, so film_play can start it again.
void film_stop(FilmSource& film, int) {
  if (film.kind == FilmKind::kAvi && film.avi) platform::film_decoder_stop(*film.avi);
  film.playing = false;
}

void film_close(GraphicsState& gs, FilmSource& film) {
  film.avi.reset();
  mjpeg_close(gs, film.mjpeg);
  film.audio.clear();
  film.audio_read.clear();
  film.kind = FilmKind::kNone;
  film.current = 0;
  film.rate = 0;
  film.playing = false;
  film.frame = platform::FilmImage{};
}

}  // namespace vexa::graphics
