// The JPEG reader: libjpeg (6b interface) reading through the file layer, with the fast
// integer DCT and no fancy upsampling or block smoothing, decoding straight into the screen
// format; 32-bit pixels keep the library's fourth byte (255), since a pass to change it
// costs a tenth of the decode. Library errors are logged as "JPEG ERROR: %s\n" and fail.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "core/log.h"
#include "graphics/graphics_state.h"
#include "graphics/picture_load.h"
#include "storage/file.h"

namespace vexa::graphics {

namespace {

constexpr std::size_t kJpegBlock = 4096;

struct Source {
  jpeg_source_mgr pub;
  GraphicsState* gs;
  std::FILE* file;
  JOCTET buffer[kJpegBlock];
  bool started;
};

void init_source(j_decompress_ptr cinfo) { reinterpret_cast<Source*>(cinfo->src)->started = true; }

boolean fill_input_buffer(j_decompress_ptr cinfo) {
  Source* s = reinterpret_cast<Source*>(cinfo->src);
  std::size_t n = storage::file_read(*s->gs->archives, s->buffer, 1, kJpegBlock, s->file);
  if (n == 0) {
    if (s->started) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    s->buffer[0] = 0xFF;  // a fake end-of-image marker ends a cut-short file cleanly
    s->buffer[1] = JPEG_EOI;
    n = 2;
  }
  s->pub.next_input_byte = s->buffer;
  s->pub.bytes_in_buffer = n;
  s->started = false;
  return TRUE;
}

void skip_input_data(j_decompress_ptr cinfo, long count) {
  Source* s = reinterpret_cast<Source*>(cinfo->src);
  if (count <= 0) return;
  while (count > static_cast<long>(s->pub.bytes_in_buffer)) {
    count -= static_cast<long>(s->pub.bytes_in_buffer);
    fill_input_buffer(cinfo);
  }
  s->pub.next_input_byte += count;
  s->pub.bytes_in_buffer -= count;
}

void term_source(j_decompress_ptr) {}

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

void error_exit(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  cinfo->err->format_message(cinfo, text);
  core::log_printf(2, "JPEG ERROR: %s\n", text);
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings (corrupt data, a cut-short file) go to the log instead of standard error.
void output_message(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  cinfo->err->format_message(cinfo, text);
  core::log_printf(4, "JPEG warning: %s\n", text);
}

}  // namespace

int jpeg_read(GraphicsState& gs, Picture& p, std::FILE* f) {
  const PixelFormat& fmt = gs.format;
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = error_exit;
  err.pub.output_message = output_message;
  // Everything the longjmp may cross is declared before setjmp and not changed after it.
  std::vector<std::uint8_t> rgb;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return 1;
  }
  jpeg_create_decompress(&cinfo);
  Source* src = static_cast<Source*>(
      (*cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_PERMANENT, sizeof(Source)));
  src->pub.init_source = init_source;
  src->pub.fill_input_buffer = fill_input_buffer;
  src->pub.skip_input_data = skip_input_data;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = term_source;
  src->pub.bytes_in_buffer = 0;
  src->pub.next_input_byte = nullptr;
  src->gs = &gs;
  src->file = f;
  src->started = true;
  cinfo.src = &src->pub;

  jpeg_read_header(&cinfo, TRUE);
  cinfo.dct_method = JDCT_IFAST;
  cinfo.do_fancy_upsampling = FALSE;
  cinfo.do_block_smoothing = FALSE;
  cinfo.dither_mode = JDITHER_NONE;
  bool direct = true;  // the library writes the screen format itself
  if (fmt.depth == 32) {
    cinfo.out_color_space = JCS_EXT_BGRX;
  } else if (fmt.depth == 16 && fmt.green_6bit) {
    cinfo.out_color_space = JCS_RGB565;
  } else {
    cinfo.out_color_space = JCS_RGB;  // 5-5-5 and 8-bit rows are made from RGB here
    direct = false;
  }
  if (static_cast<unsigned long long>(cinfo.image_width) * cinfo.image_height >
      static_cast<unsigned long long>(fmt.width) * fmt.height) {
    core::log_printf(2, "JPEG not loaded: %ux%u is larger than the screen\n", cinfo.image_width, cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return 1;
  }
  jpeg_start_decompress(&cinfo);
  int width = static_cast<int>(cinfo.output_width), height = static_cast<int>(cinfo.output_height);
  if (!fits_load_area(gs, width, height)) {
    jpeg_destroy_decompress(&cinfo);
    return 1;
  }
  start_load_area_picture(gs, p, width, height);
  std::size_t pitch = static_cast<std::size_t>(width) * fmt.bytes_per_pixel;
  if (!direct) rgb.resize(static_cast<std::size_t>(width) * 3);
  const std::uint8_t* inverse = fmt.depth == 8 ? inverse_palette(gs) : nullptr;
  while (cinfo.output_scanline < cinfo.output_height) {
    std::uint8_t* dst = p.pixels + pitch * cinfo.output_scanline;
    JSAMPROW row = direct ? dst : rgb.data();
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
    if (!direct && fmt.depth == 16) {
      const std::uint8_t* s = rgb.data();
      for (int i = 0; i < width; ++i) {
        std::uint16_t v = pack16(fmt, s[3 * i], s[3 * i + 1], s[3 * i + 2]);
        std::memcpy(dst + 2 * i, &v, 2);
      }
    } else if (!direct) {
      const std::uint8_t* s = rgb.data();
      for (int i = 0; i < width; ++i) dst[i] = inverse_index(inverse, s[3 * i], s[3 * i + 1], s[3 * i + 2]);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return 0;
}

}  // namespace vexa::graphics
