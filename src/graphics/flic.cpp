// FLIC files through the file layer: palette, frame count, still frames, animations loaded
// whole and animations streamed frame by frame. The readers log only a picture size that does
// not fit the screen; other failures are left to callers to report.
#include "graphics/flic.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "core/le_bytes.h"
#include "core/log.h"
#include "graphics/avi_anim.h"
#include "graphics/graphics_state.h"
#include "storage/file.h"

namespace vexa::graphics {

namespace {

// Reads from the current position, so the file must stand at its start.
bool read_header(GraphicsState& gs, std::FILE* f, FlicHeader& h) {
  std::uint8_t b[kFlicHeaderSize];
  if (storage::file_read(*gs.archives, b, 1, sizeof b, f) != sizeof b) return false;
  return parse_flic_header(b, sizeof b, h);
}

// Compares pixel counts, not sides: a 1000x100 picture passes on a 640x480 screen because 100000
// is below 307200. The load area must also hold one byte per pixel. The products are widened
// because two 16-bit sides can overflow an int.
bool fits_screen(const GraphicsState& gs, const FlicHeader& h) {
  if (h.width > 0 && h.height > 0 &&
      static_cast<long long>(h.width) * h.height <= static_cast<long long>(gs.format.width) * gs.format.height &&
      static_cast<std::size_t>(h.width) * h.height <= gs.load_area.size())
    return true;
  core::log_printf(2, "FLIC not loaded: %dx%d is empty or larger than the screen\n", h.width, h.height);
  return false;
}

bool seek_first_frame(GraphicsState& gs, std::FILE* f, const FlicHeader& h) {
  // An offset of 0, as parse_flic_header gives for the FLI form, means the frames follow the
  // 128-byte header directly.
  long at = h.first_frame != 0 ? static_cast<long>(h.first_frame) : kFlicHeaderSize;
  return storage::file_seek(*gs.archives, f, at, SEEK_SET) == 0;
}

// Reads one frame (header and body) at the file position; false at the end or when it does
// not fit the file. The type is returned for the caller to check.
bool read_frame(GraphicsState& gs, std::FILE* f, std::vector<std::uint8_t>& body, std::uint16_t& type) {
  std::uint8_t fh[kFlicFrameHeaderSize];
  // Taken before the header is read, because the size field counts the 16 header bytes too: a size
  // of 100 leaves a body of 84.
  long here = storage::file_tell(*gs.archives, f);
  long length = storage::file_length(*gs.archives, f);
  if (storage::file_read(*gs.archives, fh, 1, sizeof fh, f) != sizeof fh) return false;
  std::uint32_t size = core::read_u32(fh);
  type = core::read_u16(fh + 4);
  // Checking against the rest of the file keeps a damaged size from asking for a huge buffer, and
  // the lower limit keeps the subtraction below from wrapping.
  if (size < static_cast<std::uint32_t>(kFlicFrameHeaderSize) || here < 0 || length < here ||
      size > static_cast<std::uint64_t>(length - here))
    return false;
  try {
    body.resize(size - kFlicFrameHeaderSize);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return body.empty() || storage::file_read(*gs.archives, body.data(), 1, body.size(), f) == body.size();
}

// Applies the next frame on top of what the buffer holds. Frames may store only changes, so the
// buffer must still contain the previous picture and frames must be decoded in order.
bool decode_next(GraphicsState& gs, std::FILE* f, std::uint8_t* frame, int w, int h) {
  std::vector<std::uint8_t> body;
  std::uint16_t type = 0;
  if (!read_frame(gs, f, body, type) || type != kFlicFrameType) return false;
  return flic_decode_frame_body(frame, w, h, body.data(), body.size());
}

// Walks frames and chunks from the first frame to the first colour chunk.
int palette_from_file(GraphicsState& gs, std::FILE* f, const FlicHeader& h, std::uint8_t* palette) {
  // This moves the file position, so a caller that still needs frame data must read it first or
  // seek again.
  if (!seek_first_frame(gs, f, h)) return 1;
  std::vector<std::uint8_t> body;
  std::uint16_t type = 0;
  while (read_frame(gs, f, body, type)) {
    if (type != kFlicFrameType) continue;  // prefix and other chunks between frames
    int found = flic_find_palette(body.data(), body.size(), palette);
    // The first colour chunk decides: a form that is not accepted ends the search, and only a
    // frame without a colour chunk leads on to the next one.
    if (found == 1) return 0;
    if (found == 0) return 1;
  }
  return 1;
}

void fill_frame_header(Picture& p, const FlicHeader& h, std::uint8_t* pixels) {
  p.width = h.width;
  p.height = h.height;
  p.depth = 8;
  p.x = p.y = 0;
  p.kind = kKindPlain;
  p.palette = nullptr;
  p.pixels = pixels;
}

// Opens a FLIC file at its first frame when its header reads and it fits the screen; null
// (and the file closed) otherwise.
std::FILE* open_at_first_frame(GraphicsState& gs, const char* name, FlicHeader& h) {
  std::FILE* f = storage::file_open(*gs.archives, name, "rb");
  if (!f) return nullptr;
  if (!read_header(gs, f, h) || !fits_screen(gs, h) || !seek_first_frame(gs, f, h)) {
    storage::file_close(*gs.archives, f);
    return nullptr;
  }
  return f;
}

}  // namespace

int flic_read_palette(GraphicsState& gs, std::uint8_t* palette, const char* name) {
  std::FILE* f = storage::file_open(*gs.archives, name, "rb");
  if (!f) return 1;
  FlicHeader h;
  int result = read_header(gs, f, h) ? palette_from_file(gs, f, h, palette) : 1;
  storage::file_close(*gs.archives, f);
  return result;
}

// Failure is -1 because 0 can be a count stored in the file.
int flic_frame_count(GraphicsState& gs, const char* name) {
  std::FILE* f = storage::file_open(*gs.archives, name, "rb");
  if (!f) return -1;
  FlicHeader h;
  int result = read_header(gs, f, h) ? h.frames : -1;
  storage::file_close(*gs.archives, f);
  return result;
}

// The file must stand at its start and is left open for the caller to close. With header_only the
// picture is described and points at the load area, but no pixels are decoded.
int flic_load_first_frame(GraphicsState& gs, Picture& p, std::FILE* f, bool header_only) {
  FlicHeader h;
  if (!read_header(gs, f, h) || !fits_screen(gs, h)) return 1;
  fill_frame_header(p, h, load_area(gs));
  if (header_only) return 0;
  if (!seek_first_frame(gs, f, h) || !decode_next(gs, f, load_area(gs), h.width, h.height)) return 1;
  // On an 8-bit screen the shared palette is left alone. Otherwise it is replaced, but only if the
  // file has an accepted palette.
  if (gs.format.depth != 8) {
    std::uint8_t pal[kPaletteBytes];
    if (palette_from_file(gs, f, h, pal) == 0) std::memcpy(gs.palette, pal, kPaletteBytes);
  }
  return 0;
}

int flic_load_frame(GraphicsState& gs, Picture& p, const char* name, int n) {
  std::FILE* f = storage::file_open(*gs.archives, name, "rb");
  if (!f) return 1;
  FlicHeader h;
  int result = 1;
  if (n >= 0 && read_header(gs, f, h) && fits_screen(gs, h) && seek_first_frame(gs, f, h)) {
    fill_frame_header(p, h, load_area(gs));
    result = 0;
    // Each frame builds on the last, so frame n costs n + 1 decodes: n = 3 decodes frames 0 to 3.
    // Asking past the last readable frame returns 1.
    for (int i = 0; i <= n && result == 0; ++i)
      if (!decode_next(gs, f, load_area(gs), h.width, h.height)) result = 1;
  }
  storage::file_close(*gs.archives, f);
  return result;
}

// Also cleans up half-built animations, as free ignores null. cursor points into data and is not
// freed itself. The nulled pointers let a second call do nothing.
void free_animation(GraphicsState&, AnimFrames& a) {
  std::free(a.frame.pixels);
  std::free(a.data);
  std::free(a.converted);
  a.frame.pixels = a.data = a.cursor = a.converted = nullptr;
  a.data_size = 0;
}

namespace {

void convert_box(GraphicsState& gs, AnimFrames& a) {
  // converted is still null while flic_load_animation measures the box, so those decodes skip the
  // conversion.
  if (!a.converted) return;
  int bpp = gs.format.bytes_per_pixel;
  for (int r = 0; r < a.box_height; ++r) {
    // Source rows span the full frame width, while the output is packed to the box. With width
    // 320, box_y 10 and box_x 5, the first source byte is 3205.
    const std::uint8_t* src = a.frame.pixels + static_cast<std::size_t>(a.box_y + r) * a.frame.width + a.box_x;
    std::uint8_t* dst = a.converted + static_cast<std::size_t>(r) * a.box_width * bpp;
    if (bpp == 2)
      convert_row_8_to_16(gs.format, reinterpret_cast<std::uint16_t*>(dst), src, a.box_width, a.palette);
    else
      convert_row_8_to_32(dst, src, a.box_width, a.palette);
  }
}

}  // namespace

int anim_next_frame(GraphicsState& gs, AnimFrames& a) {
  if (a.source == kSourceAvi) return avi_next_frame(gs, a);
  if (!a.frame.pixels || !a.data || a.count <= 1) return -1;
  std::size_t pos = static_cast<std::size_t>(a.cursor - a.data);
  std::size_t left = static_cast<std::size_t>(a.data_size) - pos;
  if (left < static_cast<std::size_t>(kFlicFrameHeaderSize)) return -1;
  std::uint32_t size = core::read_u32(a.cursor);
  if (core::read_u16(a.cursor + 4) != kFlicFrameType || size < static_cast<std::uint32_t>(kFlicFrameHeaderSize) || size > left)
    return -1;
  if (!flic_decode_frame_body(a.frame.pixels, a.frame.width, a.frame.height, a.cursor + kFlicFrameHeaderSize,
                              size - kFlicFrameHeaderSize))
    return -1;
  a.cursor += size;
  // data starts at the second frame and runs on to the ring frame, which turns the final picture
  // back into the first. With count 3 the calls return 1, 2 and 0, and the cursor rewinds after
  // the third.
  if (++a.current >= a.count) {
    a.current = 0;
    a.cursor = a.data;
  }
  if (gs.format.depth != 8) convert_box(gs, a);
  return a.current;
}

int flic_load_animation(GraphicsState& gs, AnimFrames& a, const char* name) {
  FlicHeader h;
  std::FILE* f = open_at_first_frame(gs, name, h);
  if (!f) return 1;
  a = AnimFrames{};
  a.source = kSourceFlic;
  fill_frame_header(a.frame, h, nullptr);
  a.delay = h.delay();
  a.count = h.frames;
  std::size_t area = static_cast<std::size_t>(h.width) * h.height;
  a.frame.pixels = static_cast<std::uint8_t*>(std::calloc(area, 1));
  bool ok = a.frame.pixels && decode_next(gs, f, a.frame.pixels, h.width, h.height);
  if (ok) {
    // The file now stands after the first frame, so the rest is what anim_next_frame will replay.
    long here = storage::file_tell(*gs.archives, f), length = storage::file_length(*gs.archives, f);
    long rest = length - here;
    ok = here >= 0 && rest >= 0 && rest <= 0x7FFFFFFF;
    if (ok) {
      // At least one byte, so that data is not null when nothing follows the first frame.
      a.data = static_cast<std::uint8_t*>(std::malloc(rest > 0 ? rest : 1));
      ok = a.data && (rest == 0 || storage::file_read(*gs.archives, a.data, 1, rest, f) == static_cast<std::size_t>(rest));
      a.data_size = static_cast<std::int32_t>(rest);
      a.cursor = a.data;
    }
  }
  // Runs after the frame data is in memory because the palette search moves the file position.
  if (ok && gs.format.depth != 8) {
    std::uint8_t pal[kPaletteBytes];
    if (palette_from_file(gs, f, h, pal) == 0) std::memcpy(gs.palette, pal, kPaletteBytes);
  }
  storage::file_close(*gs.archives, f);
  if (!ok) {
    free_animation(gs, a);
    return 1;
  }
  // Union of the opaque boxes of all frames; decoding every frame once brings the animation
  // back to its first frame through the ring frame. A frame that cannot be read fails the load.
  int left = h.width, top = h.height, right = 0, bottom = 0;
  do {
    Picture box;
    crop_box(gs, box, a.frame);
    if (box.width > 0 && box.height > 0) {
      if (box.x < left) left = box.x;
      if (box.y < top) top = box.y;
      if (box.x + box.width > right) right = box.x + box.width;
      if (box.y + box.height > bottom) bottom = box.y + box.height;
    }
    // anim_next_frame returns -1 for a single frame, which would otherwise fail the load.
    if (a.count <= 1) break;
    if (anim_next_frame(gs, a) < 0) {
      free_animation(gs, a);
      return 1;
    }
  } while (a.current != 0);
  if (right <= left || bottom <= top) {
    // Every frame is fully transparent: an empty animation.
    a.box_x = a.box_y = a.box_width = a.box_height = 0;
  } else {
    a.box_x = left;
    a.box_y = top;
    a.box_width = right - left;
    a.box_height = bottom - top;
  }
  if (gs.format.depth == 8) return 0;
  // The animation keeps its own copy, so later changes to gs.palette do not alter its colours.
  std::memcpy(a.palette, gs.palette, kPaletteBytes);
  if (a.box_width > 0) {
    a.converted = static_cast<std::uint8_t*>(
        std::malloc(static_cast<std::size_t>(a.box_width) * a.box_height * gs.format.bytes_per_pixel));
    if (!a.converted) {
      free_animation(gs, a);
      return 1;
    }
    convert_box(gs, a);
  }
  return 0;
}

int flic_open_stream(GraphicsState& gs, AnimStream& s, const char* name) {
  FlicHeader h;
  std::FILE* f = open_at_first_frame(gs, name, h);
  if (!f) return 1;
  s = AnimStream{};
  // A private buffer carries the picture from frame to frame. The load area is shared with other
  // loads, and the next frame needs the previous picture intact.
  s.work = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(h.width) * h.height, 1));
  if (!s.work) {
    storage::file_close(*gs.archives, f);
    return 1;
  }
  s.source = kSourceFlic;
  fill_frame_header(s.frame, h, load_area(gs));
  s.frame_count = h.frames;
  s.delay = h.delay();
  s.width = h.width;
  s.height = h.height;
  s.file = f;
  return 0;
}

// frame_count is not consulted: the stream ends when no further frame can be decoded, which also
// closes it, and later calls return -1. The result is the frame number before it is advanced.
int flic_stream_next(GraphicsState& gs, AnimStream& s) {
  if (!s.file || !s.work) return -1;
  if (!decode_next(gs, s.file, s.work, s.width, s.height)) {
    flic_close_stream(gs, s);
    return -1;
  }
  std::memcpy(load_area(gs), s.work, static_cast<std::size_t>(s.width) * s.height);
  s.frame.pixels = load_area(gs);
  return s.frame_number++;
}

// Can be called again after flic_stream_next has closed the stream, since both pointers are then
// null.
void flic_close_stream(GraphicsState& gs, AnimStream& s) {
  if (s.file) storage::file_close(*gs.archives, s.file);
  s.file = nullptr;
  std::free(s.work);
  s.work = nullptr;
}

}  // namespace vexa::graphics
