// The motion-JPEG container: frame counts walked forward through the file layer, one step back
// over the last frame read, and each frame decoded from memory by libjpeg. Every count is
// checked against the file before anything is read or allocated for it.
#include "graphics/mjpeg.h"

#include <csetjmp>
#include <cstring>

#include <jpeglib.h>

#include "core/le_bytes.h"
#include "core/log.h"
#include "graphics/graphics_state.h"
#include "storage/file.h"

namespace vexa::graphics {

namespace {

// Reads a film made of JPEG frames, each preceded by a four-byte length, and decodes the requested
// one to BGRX pixels. mjpeg_open checks the first frame's header, and mjpeg_fetch then hops from
// length to length until it reaches the wanted index. Between calls, position is the offset of the
// length that belongs to frame next_index, so the two must change together.
constexpr int kCountBytes = 4;
// Caps a decoded frame at 4096 x 4096 x 4 bytes, which is 64 MiB.
constexpr int kMaxFrameSide = 4096;

// pub has to stay the first member, because jpeg_fail casts the library's error pointer back to
// this struct.
struct JpegErrors {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg does not expect its error handler to return, so this jumps back to the setjmp in
// decode_jpeg_bgrx.
void jpeg_fail(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  cinfo->err->format_message(cinfo, text);
  core::log_printf(2, "JPEG ERROR: %s\n", text);
  std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

void jpeg_warn(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  cinfo->err->format_message(cinfo, text);
  core::log_printf(4, "JPEG warning: %s\n", text);
}

bool seek(GraphicsState& gs, MjpegFilm& f, long at) {
  // An offset equal to the length is allowed, since that is where the film stands after its last
  // frame.
  if (at < 0 || at > f.length || storage::file_seek(*gs.archives, f.file, at, SEEK_SET) != 0) {
    core::log_printf(2, "Film file seek error.\n");
    return false;
  }
  return true;
}

// Reads the count at the position: the frame's byte count, 0 at the end (a zero count, a
// short read, or a count the rest of the file cannot hold).
std::uint32_t read_count(GraphicsState& gs, MjpegFilm& f) {
  std::uint8_t b[kCountBytes];
  if (f.position + kCountBytes > f.length || storage::file_read(*gs.archives, b, 1, kCountBytes, f.file) != kCountBytes)
    return 0;
  std::uint32_t n = core::read_u32(b);
  // The first test guarantees that this difference is not negative. In a 100-byte file at position
  // 10, a frame may claim at most 86 bytes.
  if (n > static_cast<std::uint64_t>(f.length - f.position - kCountBytes)) {
    core::log_printf(2, "Film frame %d claims %u bytes past the end of the file.\n", f.next_index, n);
    return 0;
  }
  return n;
}

}  // namespace

bool decode_jpeg_bgrx(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>& pixels, int& width,
                      int& height, bool header_only) {
  jpeg_decompress_struct cinfo;
  JpegErrors err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = jpeg_fail;
  err.pub.output_message = jpeg_warn;
  // A library error in any later call lands here, so the decoder is released on that path too.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > kMaxFrameSide ||
      cinfo.image_height > kMaxFrameSide) {
    core::log_printf(2, "JPEG ERROR: frame size %ux%u unsupported\n", cinfo.image_width, cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  width = static_cast<int>(cinfo.image_width);
  height = static_cast<int>(cinfo.image_height);
  // Gives the caller the size alone and leaves pixels untouched.
  if (header_only) {
    jpeg_destroy_decompress(&cinfo);
    return true;
  }
  cinfo.out_color_space = JCS_EXT_BGRX;
  cinfo.dct_method = JDCT_IFAST;
  cinfo.do_fancy_upsampling = FALSE;
  cinfo.do_block_smoothing = FALSE;
  jpeg_start_decompress(&cinfo);
  // The vector keeps its capacity from frame to frame, so frames of equal size need no new
  // allocation.
  pixels.resize(static_cast<std::size_t>(width) * height * 4);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * width * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

std::string mjpeg_file_name(const char* film_name) {
  std::string name = film_name ? film_name : "";
  std::size_t dot = name.find('.');
  // Cuts at the first dot, so "intro.a.flc" becomes "intro.mjpg".
  if (dot != std::string::npos) name.resize(dot);
  return name + ".mjpg";
}

bool mjpeg_open(GraphicsState& gs, MjpegFilm& f, const char* film_name) {
  mjpeg_close(gs, f);
  std::string name = mjpeg_file_name(film_name);
  f.file = storage::file_open(*gs.archives, name.c_str(), "rb");
  if (!f.file) return false;
  f.length = storage::file_length(*gs.archives, f.file);
  std::uint32_t n = f.length > 0 ? read_count(gs, f) : 0;
  f.jpeg.resize(n);
  // The tests run in order, each needing the one before. The final seek returns to offset 0,
  // matching position, which read_count does not move.
  if (n == 0 || storage::file_read(*gs.archives, f.jpeg.data(), 1, n, f.file) != n ||
      !decode_jpeg_bgrx(f.jpeg.data(), n, f.pixels, f.width, f.height, true) || !seek(gs, f, 0)) {
    core::log_printf(2, "Film %s: no first frame.\n", name.c_str());
    mjpeg_close(gs, f);
    return false;
  }
  return true;
}

// Only the bookkeeping is reset; mjpeg_fetch seeks to position itself before reading. A last_size
// of -1 means there is no frame to step back over.
void mjpeg_rewind(MjpegFilm& f) {
  f.next_index = 0;
  f.position = 0;
  f.last_size = -1;
}

bool mjpeg_fetch(GraphicsState& gs, MjpegFilm& f, int b) {
  if (!f.file || b < 0) return false;
  core::log_printf(4, "Frame %d requested.\n", b);
  if (b < f.next_index) {
    // With next_index 6, only frame 5 can be fetched again; if it took 500 bytes, position moves
    // back 504.
    if (b != f.next_index - 1 || f.last_size < 0) {
      core::log_printf(2, "Backward film playing unsupported.\n");
      return false;
    }
    long back = static_cast<long>(f.last_size) + kCountBytes;
    core::log_printf(4, "Skipping back %08x bytes\n", static_cast<unsigned>(back));
    f.position -= back;
    f.next_index -= 1;
    f.last_size = -1;  // only one step back
  }
  if (!seek(gs, f, f.position)) return false;
  for (;;) {
    std::uint32_t n = read_count(gs, f);
    if (n == 0) return false;
    // Setting this again after a step back lets the same frame be requested repeatedly.
    f.last_size = static_cast<std::int32_t>(n);
    long next = f.position + static_cast<long>(n) + kCountBytes;
    // Frames before the wanted one are passed over by seeking, without being read or decoded.
    if (f.next_index < b) {
      core::log_printf(4, "Skipping %08x bytes\n", n);
      if (!seek(gs, f, next)) return false;
      f.position = next;
      ++f.next_index;
      continue;
    }
    f.jpeg.resize(n);
    if (storage::file_read(*gs.archives, f.jpeg.data(), 1, n, f.file) != n) return false;
    int w = 0, h = 0;
    bool ok = decode_jpeg_bgrx(f.jpeg.data(), n, f.pixels, w, h);
    ++f.next_index;
    // The position moves on even when decoding failed, so the next call can continue with the
    // following frame.
    f.position = next;
    core::log_printf(4, "Seek to: %08x\n", static_cast<unsigned>(next));
    if (!seek(gs, f, next) || !ok) return false;
    f.image = platform::FilmImage{};
    f.image.format = platform::FilmImage::kBgrx;
    f.image.width = w;
    f.image.height = h;
    // The image borrows f.pixels, so it holds only until the next fetch or close.
    f.image.planes[0] = f.pixels.data();
    f.image.pitches[0] = w * 4;
    return true;
  }
}

// Also works on a film that is not open, which lets mjpeg_open call it first and after a failure.
void mjpeg_close(GraphicsState& gs, MjpegFilm& f) {
  if (f.file) storage::file_close(*gs.archives, f.file);
  f.file = nullptr;
  f.length = 0;
  f.width = f.height = 0;
  mjpeg_rewind(f);
  f.jpeg.clear();
  f.pixels.clear();
  f.image = platform::FilmImage{};
}

}  // namespace vexa::graphics
