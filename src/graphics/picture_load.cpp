// load_picture and its readers in order, the finishing copy into screen depth, the size
// query, read_pal and the combined FLIC-then-AVI animation operations.
#include "graphics/picture_load.h"

#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "graphics/avi_anim.h"
#include "graphics/flic.h"
#include "graphics/graphics_state.h"
#include "storage/file.h"

namespace vexa::graphics {

// Turns names into pictures in two steps: load_picture fills the LoadArea from the resource list
// or the first reader that accepts the file, and finish_picture copies the result out in screen
// depth. The LoadArea is shared, so the copy must be made before another load reuses it. The
// animation operations further down try FLIC first and fall back to AVI. Most results are 0 for
// success, but finish_picture gives 1 for success and 0 for failure.
bool fits_load_area(const GraphicsState& gs, int width, int height) {
  const PixelFormat& fmt = gs.format;
  // Compares pixel counts, not sides: on a 640x480 screen a 1280x240 picture passes, as both have
  // 307200 pixels. The wide type keeps the products from overflowing an int.
  return static_cast<long long>(width) * height <= static_cast<long long>(fmt.width) * fmt.height &&
         static_cast<std::size_t>(width) * height * fmt.bytes_per_pixel <= load_area_size(gs);
}

// Depth is the screen's from the start, so the reader must write converted pixels and
// finish_picture has only to copy them.
void start_load_area_picture(GraphicsState& gs, Picture& p, int width, int height) {
  p.width = width;
  p.height = height;
  p.depth = gs.format.depth;
  p.x = p.y = 0;
  p.kind = kKindPlain;
  p.palette = nullptr;
  p.pixels = load_area(gs);
}

int load_picture(GraphicsState& gs, Picture& p, const char* name) {
  if (const Picture* res = resource_find(gs, name)) {
    std::size_t size = static_cast<std::size_t>(res->width) * res->height * (res->depth / 8);
    // Takes over size, depth, offset and palette pointer; pixels is replaced below, so that the
    // caller never holds the resource's own buffer.
    p = *res;
    if (size <= load_area_size(gs)) {
      p.pixels = load_area(gs);
      if (size) std::memcpy(p.pixels, res->pixels, size);
    } else {
      // Larger than the LoadArea: the caller gets a copy of its own (finish_picture keeps it).
      p.pixels = static_cast<std::uint8_t*>(std::malloc(size));
      if (!p.pixels) {
        // Without this the failed picture would still point at the resource's pixels, and freeing
        // it would free them.
        p.pixels = load_area(gs);
        return 1;
      }
      std::memcpy(p.pixels, res->pixels, size);
    }
    core::log_printf(4, "Loading picture %s from resources.\n", name);
    return 0;
  }
  storage::Archives& ar = *gs.archives;
  std::FILE* f = storage::file_open(ar, name, "rb");
  if (!f) return 1;
  // Readers are tried in a fixed order, and each failed one has moved the file position, hence the
  // seek back to the start before the next.
  int result = flic_load_first_frame(gs, p, f, false);
  if (result != 0) {
    storage::file_seek(ar, f, 0, SEEK_SET);
    result = bmp_read(gs, p, f, false);
  }
  if (result != 0) {
    storage::file_seek(ar, f, 0, SEEK_SET);
    result = pcx_read(gs, p, f);
  }
  if (result != 0) {
    storage::file_seek(ar, f, 0, SEEK_SET);
    result = jpeg_read(gs, p, f);
  }
  if (result != 0) p.pixels = load_area(gs);
  core::log_printf(result ? 2 : 4, "Loading picture %s :%i\n", name, result);
  storage::file_close(ar, f);
  return result;
}

// Pixels outside the LoadArea are already the caller's own and are accepted as they are, with no
// depth conversion. Otherwise they go to buffer, which must hold width x height pixels of screen
// depth, or to a new malloc'd block when buffer is null. On failure the picture still points at
// the LoadArea.
int finish_picture(GraphicsState& gs, Picture& p, const char* name, std::uint8_t* buffer) {
  if (p.pixels != load_area(gs)) return 1;
  const PixelFormat& fmt = gs.format;
  std::size_t count = static_cast<std::size_t>(p.width > 0 ? p.width : 0) * (p.height > 0 ? p.height : 0);
  // Sized for the screen depth, not the source: a 320x200 8-bit picture on a 16-bit screen needs
  // 128000 bytes.
  std::size_t size = count * fmt.bytes_per_pixel;
  if (size == 0) {
    core::log_printf(2, "Loading picture %s with zero size\n", name);
    return 0;
  }
  bool same = p.depth == fmt.depth, convert = p.depth == 8 && fmt.depth != 8;
  if (!same && !convert) {
    core::log_printf(2, "Cannot convert to color depth loading picture %s\n", name);
    return 0;
  }
  std::uint8_t* out = buffer ? buffer : static_cast<std::uint8_t*>(std::malloc(size));
  if (!out) {
    core::log_printf(2, "Out of memory loading picture %s\n", name);
    return 0;
  }
  // Conversion uses the current palette in gs, not p.palette, so the palette must be in place
  // before this call.
  if (same)
    std::memcpy(out, p.pixels, size);
  else if (fmt.depth == 16)
    convert_row_8_to_16(fmt, reinterpret_cast<std::uint16_t*>(out), p.pixels, static_cast<int>(count), gs.palette);
  else
    convert_row_8_to_32(out, p.pixels, static_cast<int>(count), gs.palette);
  p.pixels = out;
  p.depth = fmt.depth;
  return 1;
}

// Asks only the FLIC and BMP readers, so a PCX or JPEG file gives a failure here even if
// load_picture can read it. Width and height are left untouched on failure.
int picture_size(GraphicsState& gs, const char* name, int& width, int& height) {
  storage::Archives& ar = *gs.archives;
  std::FILE* f = storage::file_open(ar, name, "rb");
  if (!f) return 1;
  Picture p;
  int result = flic_load_first_frame(gs, p, f, true);
  if (result != 0) {
    storage::file_seek(ar, f, 0, SEEK_SET);
    result = bmp_read(gs, p, f, true);
  }
  storage::file_close(ar, f);
  core::log_printf(result ? 2 : 4, "Loading picture %s :%i\n", name, result);
  if (result == 0) {
    width = p.width;
    height = p.height;
  }
  return result;
}

int read_pal(GraphicsState& gs, std::uint8_t* palette, const char* name) {
  int result = flic_read_palette(gs, palette, name);
  if (result != 0) result = bmp_read_palette(gs, palette, name);
  core::log_printf(result ? 2 : 4, "read_pal: %d\n", result);
  return result;
}

int load_animation(GraphicsState& gs, AnimFrames& a, const char* name) {
  int result = flic_load_animation(gs, a, name);
  if (result != 0) result = avi_load_animation(gs, a, name);
  core::log_printf(result ? 2 : 4, "Loading animation %s :%i\n", name, result);
  return result;
}

int animation_frame_count(GraphicsState& gs, const char* name) {
  int n = flic_frame_count(gs, name);
  // Here -1, not 1, is the result that passes the name on to the AVI reader.
  if (n == -1) n = avi_frame_count(gs, name);
  return n;
}

int load_animation_frame(GraphicsState& gs, Picture& p, const char* name, int n) {
  int result = flic_load_frame(gs, p, name, n);
  // Only a result of 1 moves on to AVI; another non-zero result from the FLIC reader goes back to
  // the caller unchanged.
  if (result == 1) result = avi_load_frame(gs, p, name, n);
  return result;
}

int open_animation_stream(GraphicsState& gs, AnimStream& s, const char* name) {
  int result = flic_open_stream(gs, s, name);
  if (result == 1) result = avi_open_stream(gs, s, name);
  return result;
}

// Dispatches on the source stored in the stream, so the name is not needed again; an unknown
// source gives 1.
int next_stream_frame(GraphicsState& gs, AnimStream& s) {
  switch (s.source) {
    case kSourceFlic:
      return flic_stream_next(gs, s);
    case kSourceAvi:
      return avi_stream_next(gs, s);
    default:
      return 1;
  }
}

}  // namespace vexa::graphics
