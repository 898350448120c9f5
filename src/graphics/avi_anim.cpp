// The AVI animation reader: a RIFF walk over the file layer ("avih", "strh", "strf", "idx1",
// the "movi" list and the chunks it skips), then bottom-up 24-bit rows with their padding
// converted into the screen depth. Sizes that do not fit the file end the walk or fail it.
#include "graphics/avi_anim.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/le_bytes.h"
#include "core/log.h"
#include "graphics/flic.h"
#include "graphics/graphics_state.h"
#include "graphics/picture_load.h"
#include "storage/file.h"

namespace vexa::graphics {

namespace {

constexpr int kAvihSize = 56;
constexpr int kStrhMinSize = 36;
constexpr int kBitmapHeaderSize = 40;
constexpr std::uint32_t kHasIndex = 0x10;
constexpr std::uint32_t kMustUseIndex = 0x20;
constexpr int kMaxStreams = 8;  // index entries name streams "00" to "07"
constexpr int kMaxFrameSide = 4096;
constexpr int kIndexEntrySize = 16;
constexpr std::uint32_t kMaxFrameBytes = 64u << 20;  // a 4096 x 4096 frame with row padding fits

enum class Mode { kWhole, kFrame, kCount, kLocate };

bool is(const std::uint8_t* id, const char* four) { return std::memcmp(id, four, 4) == 0; }
long padded(std::uint32_t size) { return static_cast<long>(size) + (size & 1); }

// Chunks an animation file may hold that carry nothing for the reader.
bool skipped_chunk(const std::uint8_t* id) {
  static constexpr const char* kSkipped[] = {"JUNK", "DISP", "ISBJ", "strn", "vedt", "strd", "indx", "vprp",
                                             "dmlh", "IDIT", "ISFT", "INAM", "ICOP", "ICMT", "JUNQ"};
  for (const char* s : kSkipped)
    if (is(id, s)) return true;
  return id[0] >= '0' && id[0] <= '9' && id[1] >= '0' && id[1] <= '9' && id[2] == 'p' && id[3] == 'c';
}

// What the walk found.
struct AviParse {
  Mode mode = Mode::kWhole;
  int wanted = 0;              // mode frame: the frame number
  bool has_index = false;
  std::uint32_t streams = 0;   // declared by the main header
  std::uint32_t us_per_frame = 0;
  int stream = -1;             // number of the last stream header read
  std::uint8_t type[4] = {};   // its type
  bool vids[kMaxStreams] = {};
  bool video = false;          // an accepted 24-bit bitmap format was read
  int width = 0, height = 0;
  bool top_down = false;
  std::uint32_t frame_size = 0;
  bool movi = false;           // the frame list was found whole in the file
  long data_at = 0;            // file position of the first frame's data
  std::uint32_t list_frames = 0;  // frames the list holds by its size
  std::vector<std::uint8_t> data;
  int index_frames = 0;
};

bool read_at(storage::Archives& ar, std::FILE* f, long at, void* dst, std::size_t n) {
  return storage::file_seek(ar, f, at, SEEK_SET) == 0 && storage::file_read(ar, dst, 1, n, f) == n;
}

// Accepts the bitmap header of the first stream when it is uncompressed 24-bit of a sane size.
bool take_bitmap(AviParse& p, const std::uint8_t* h) {
  std::int32_t width = core::read_i32(h + 4), height = core::read_i32(h + 8);
  int bits = core::read_u16(h + 14);
  std::uint32_t compression = core::read_u32(h + 16), image = core::read_u32(h + 20);
  if (!(compression == 0 || is(h + 16, "RGB ")) || bits != 24) return false;
  // A negative height means rows stored top-down (as FFmpeg writes uncompressed frames).
  bool top_down = height < 0 && height >= -kMaxFrameSide;
  if (top_down) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) {
    core::log_printf(0, "AVI frame size %dx%d unsupported\n", width, height);
    return false;
  }
  std::uint32_t row = static_cast<std::uint32_t>(width) * 3;
  if (image == 0) image = ((row + 3) & ~3u) * static_cast<std::uint32_t>(height);  // allowed for plain RGB
  if (image > kMaxFrameBytes || image % static_cast<std::uint32_t>(height) != 0 ||
      image / static_cast<std::uint32_t>(height) < row) {
    core::log_printf(0, "AVI image size %u does not hold %dx%d pixels\n", image, width, height);
    return false;
  }
  p.video = true;
  p.top_down = top_down;
  p.width = width;
  p.height = height;
  p.frame_size = image;
  return true;
}

// The "movi" list held whole by the file: what each mode takes of it. False fails the reader.
bool take_movi(storage::Archives& ar, std::FILE* f, AviParse& p, long movi_at, std::uint32_t size) {
  if (!p.video || size < 12) return false;
  p.movi = true;
  p.data_at = movi_at + 12;
  // A list of n frames holds "movi", then n chunk headers and frames: size = 4 + n x (frame + 8).
  p.list_frames = (size - 4) / (p.frame_size + 8);
  switch (p.mode) {
    case Mode::kCount:
    case Mode::kLocate:
      return true;
    case Mode::kWhole:
      p.data.resize(size - 12);
      return read_at(ar, f, p.data_at, p.data.data(), p.data.size());
    case Mode::kFrame:
      if (p.wanted < 0 || static_cast<std::uint32_t>(p.wanted) >= p.list_frames) return false;
      p.data.resize(p.frame_size);
      return read_at(ar, f, p.data_at + static_cast<long>(p.wanted) * (p.frame_size + 8), p.data.data(),
                     p.data.size());
  }
  return false;
}

// Counts the index entries of video streams, reading the part of the index the file holds.
void count_index(storage::Archives& ar, std::FILE* f, AviParse& p, long at, std::uint32_t size, long length) {
  long have = std::min<long>(size, length - at);
  std::uint8_t e[kIndexEntrySize];
  for (long i = 0; i + kIndexEntrySize <= have; i += kIndexEntrySize) {
    if (!read_at(ar, f, at + i, e, sizeof e)) return;
    if (e[0] == '0' && e[1] >= '0' && e[1] < '0' + kMaxStreams && p.vids[e[1] - '0']) ++p.index_frames;
  }
}

// The RIFF walk. False fails the reader (a bad header, a bitmap it cannot show, a stray chunk).
bool walk(storage::Archives& ar, std::FILE* f, AviParse& p) {
  const long length = storage::file_length(ar, f);
  std::uint8_t head[12];
  if (length < 12 || !read_at(ar, f, 0, head, 12) || !is(head, "RIFF")) return false;
  long pos = 0, riff_end = -1;
  while (pos + 8 <= length) {
    if (riff_end >= 0 && pos >= riff_end) {
      core::log_printf(0, "  Past End of AVI File\n");
      return true;
    }
    std::uint8_t h[8];
    if (!read_at(ar, f, pos, h, 8)) return true;
    const std::uint8_t* id = h;
    std::uint32_t size = core::read_u32(h + 4);
    long body = pos + 8, next = body + padded(size);
    if (is(id, "RIFF") || is(id, "LIST")) {
      std::uint8_t type[4];
      if (body + 4 > length || !read_at(ar, f, body, type, 4)) return true;
      if (is(id, "RIFF")) {
        if (riff_end < 0) riff_end = next;
      } else if (is(type, "movi") && p.has_index) {
        if (body + static_cast<long>(size) <= length) {
          if (!take_movi(ar, f, p, body, size)) return false;
          if (p.mode == Mode::kCount) return true;
          pos = next;
          continue;
        }
        p.has_index = false;  // the file ends inside the list: walk into it
      }
      pos = body + 4;
      continue;
    }
    if (is(id, "avih")) {
      if (size != kAvihSize) {
        core::log_printf(0, "avih: size not 56 size=%d\n", static_cast<int>(size));
        return false;
      }
      std::uint8_t v[kAvihSize];
      if (!read_at(ar, f, body, v, sizeof v)) return true;
      p.us_per_frame = core::read_u32(v);
      std::uint32_t flags = core::read_u32(v + 12);
      p.has_index = (flags & (kHasIndex | kMustUseIndex)) != 0;
      p.streams = core::read_u32(v + 24);
    } else if (is(id, "strh")) {
      if (size < kStrhMinSize) {
        core::log_printf(0, " AVI strh: size < 36 size = %d\n", static_cast<int>(size));
        return false;
      }
      if (!read_at(ar, f, body, p.type, 4)) return true;
      ++p.stream;
      if (p.stream < kMaxStreams) p.vids[p.stream] = is(p.type, "vids");
    } else if (is(id, "strf")) {
      if (p.stream == 0 && p.streams >= 1) {
        if (is(p.type, "auds")) {
          core::log_printf(0, "AVI Audio Type Unsupported\n");
          core::log_printf(0, "- ignoring this stream.\n");
        } else if (is(p.type, "pads") || is(p.type, "txts")) {
          core::log_printf(0, "AVI fcc_type at strf %08x ", core::read_u32(p.type));
          core::log_printf(0, "- ignoring this stream.\n");
        } else if (is(p.type, "vids")) {
          std::uint8_t bmp[kBitmapHeaderSize];
          if (size < kBitmapHeaderSize || !read_at(ar, f, body, bmp, sizeof bmp) || !take_bitmap(p, bmp)) return false;
        } else {
          core::log_printf(0, "AVI unknown fcc_type at strf %08x ", core::read_u32(p.type));
          core::log_printf(0, "- ignoring this stream.\n");
        }
      }
    } else if (is(id, "idx1")) {
      if (p.has_index) count_index(ar, f, p, body, size, length);
    } else if (!skipped_chunk(id)) {
      return false;  // an unknown chunk inside the file's RIFF chunk
    }
    pos = next;
  }
  return true;
}

bool parse(GraphicsState& gs, const char* name, AviParse& p, std::FILE** keep = nullptr) {
  storage::Archives& ar = *gs.archives;
  std::FILE* f = storage::file_open(ar, name ? name : "", "rb");
  if (!f) return false;
  bool ok = walk(ar, f, p);
  if (keep && ok)
    *keep = f;
  else
    storage::file_close(ar, f);
  return ok;
}

// Writes one frame of file rows (bottom-up, blue, green, red, padded) into screen-depth pixels.
void convert_frame(GraphicsState& gs, const std::uint8_t* src, std::uint32_t frame_size, int width, int height,
                   bool top_down, std::uint8_t* dst) {
  const PixelFormat& fmt = gs.format;
  const std::size_t stride = frame_size / static_cast<std::uint32_t>(height);
  const std::uint8_t* table = fmt.bytes_per_pixel == 1 ? inverse_palette(gs) : nullptr;
  for (int r = 0; r < height; ++r) {
    const std::uint8_t* s = src + static_cast<std::size_t>(r) * stride;
    std::uint8_t* d = dst + static_cast<std::size_t>(top_down ? r : height - 1 - r) * width * fmt.bytes_per_pixel;
    for (int x = 0; x < width; ++x, s += 3) {
      switch (fmt.bytes_per_pixel) {
        case 4:
          d[0] = s[0];
          d[1] = s[1];
          d[2] = s[2];
          d[3] = kFourthByte;
          d += 4;
          break;
        case 2: {
          std::uint16_t v = pack16(fmt, s[2], s[1], s[0]);
          std::memcpy(d, &v, 2);
          d += 2;
          break;
        }
        default:
          *d++ = inverse_index(table, s[2], s[1], s[0]);
      }
    }
  }
}

std::size_t frame_pixels_size(const GraphicsState& gs, int width, int height) {
  return static_cast<std::size_t>(width) * height * gs.format.bytes_per_pixel;
}

}  // namespace

int avi_frame_count(GraphicsState& gs, const char* name) {
  AviParse p;
  p.mode = Mode::kCount;
  if (!parse(gs, name, p) || !p.movi) return -1;
  return static_cast<int>(std::min<std::uint32_t>(p.list_frames, 0x7FFFFFFF));
}

int avi_next_frame(GraphicsState& gs, AnimFrames& a) {
  if (!a.frame.pixels || !a.data || a.count <= 0 || a.frame.height <= 0) return -1;
  a.current = (a.current + 1) % a.count;
  a.cursor = a.data + static_cast<std::size_t>(a.current) * (static_cast<std::uint32_t>(a.data_size) + 8);
  convert_frame(gs, a.cursor, static_cast<std::uint32_t>(a.data_size), a.frame.width, a.frame.height, a.top_down,
                a.frame.pixels);
  return a.current;
}

int avi_load_animation(GraphicsState& gs, AnimFrames& a, const char* name) {
  AviParse p;
  p.mode = Mode::kWhole;
  if (!parse(gs, name, p) || !p.movi) return 1;
  // Frames the index names, but never more than the data read holds.
  std::size_t fit = (p.data.size() + 8) / (p.frame_size + 8);
  int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(p.index_frames), fit));
  if (count <= 0) return 1;
  a = AnimFrames{};
  a.source = kSourceAvi;
  a.frame.width = p.width;
  a.frame.height = p.height;
  a.frame.depth = gs.format.depth;
  a.frame.kind = kKindPlain;
  a.frame.pixels = static_cast<std::uint8_t*>(std::calloc(frame_pixels_size(gs, p.width, p.height), 1));
  a.data = static_cast<std::uint8_t*>(std::malloc(p.data.size()));
  if (!a.frame.pixels || !a.data) {
    free_animation(gs, a);
    return 1;
  }
  std::memcpy(a.data, p.data.data(), p.data.size());
  a.cursor = a.data;
  a.data_size = static_cast<std::int32_t>(p.frame_size);
  a.count = count;
  a.current = -1;
  a.top_down = p.top_down;
  // Ticks between frames, counted as for FLIC speeds (milliseconds x 35 / 1000).
  a.delay = static_cast<std::int32_t>(static_cast<std::uint64_t>(p.us_per_frame / 1000) * 35 / 1000);
  a.box_x = a.box_y = 0;
  a.box_width = p.width;
  a.box_height = p.height;
  avi_next_frame(gs, a);
  return 0;
}

int avi_load_frame(GraphicsState& gs, Picture& picture, const char* name, int n) {
  AviParse p;
  p.mode = Mode::kFrame;
  p.wanted = n;
  if (!parse(gs, name, p) || !p.movi || p.index_frames <= n || !fits_load_area(gs, p.width, p.height)) return 1;
  start_load_area_picture(gs, picture, p.width, p.height);
  convert_frame(gs, p.data.data(), p.frame_size, p.width, p.height, p.top_down, picture.pixels);
  return 0;
}

int avi_open_stream(GraphicsState& gs, AnimStream& s, const char* name) {
  AviParse p;
  p.mode = Mode::kLocate;
  std::FILE* f = nullptr;
  if (!parse(gs, name, p, &f)) return 1;
  int count = static_cast<int>(std::min<std::uint32_t>(p.list_frames, static_cast<std::uint32_t>(p.index_frames)));
  if (!p.movi || count <= 0 || !fits_load_area(gs, p.width, p.height)) {
    storage::file_close(*gs.archives, f);
    return 1;
  }
  s = AnimStream{};
  s.work = static_cast<std::uint8_t*>(std::malloc(p.frame_size));
  if (!s.work) {
    storage::file_close(*gs.archives, f);
    return 1;
  }
  s.source = kSourceAvi;
  start_load_area_picture(gs, s.frame, p.width, p.height);
  s.frame_count = count;
  s.delay = static_cast<std::int32_t>(static_cast<std::uint64_t>(p.us_per_frame / 1000) * 35 / 1000);
  s.width = p.width;
  s.height = p.height;
  s.file = f;
  s.data_at = p.data_at;
  s.frame_bytes = static_cast<std::int32_t>(p.frame_size);
  s.top_down = p.top_down;
  return 0;
}

int avi_stream_next(GraphicsState& gs, AnimStream& s) {
  if (!s.file || !s.work) return -1;
  long at = s.data_at + static_cast<long>(s.frame_number) * (s.frame_bytes + 8);
  if (s.frame_number >= s.frame_count || !read_at(*gs.archives, s.file, at, s.work, s.frame_bytes)) {
    avi_close_stream(gs, s);
    return -1;
  }
  start_load_area_picture(gs, s.frame, s.width, s.height);
  convert_frame(gs, s.work, static_cast<std::uint32_t>(s.frame_bytes), s.width, s.height, s.top_down, s.frame.pixels);
  return s.frame_number++;
}

void avi_close_stream(GraphicsState& gs, AnimStream& s) {
  if (s.file) storage::file_close(*gs.archives, s.file);
  s.file = nullptr;
  std::free(s.work);
  s.work = nullptr;
}

}  // namespace vexa::graphics
