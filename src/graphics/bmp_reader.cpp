// The BMP reader (uncompressed 8-, 24- and screen-depth files, rows bottom-up) and the BMP
// colour-table reader. Sizes are checked against the file before anything is allocated.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/le_bytes.h"
#include "core/log.h"
#include "graphics/graphics_state.h"
#include "graphics/picture_load.h"
#include "storage/file.h"

namespace vexa::graphics {

namespace {

// Turns an open BMP stream into a Picture, and separately pulls the 256-colour table out of a
// named BMP file. bmp_read checks headers, depth and size first, then fills in the Picture, and
// touches pixel data only when more than the header is wanted. Pictures with no more pixels than
// the screen land in the shared LoadArea, so another load into that area overwrites them; larger
// ones get their own malloc buffer. Both readers return 0 on success and 1 on failure.
constexpr int kBmpFileHeader = 14;
constexpr int kBmpInfoHeader = 40;
constexpr long kBmp8DataOffset = 1078;  // headers and a 256-entry colour table

}  // namespace

// The stream must stand at the start of the BMP, and it stays open on every return. After success
// with a big picture, p.pixels holds a malloc buffer that nothing here frees.
int bmp_read(GraphicsState& gs, Picture& p, std::FILE* f, bool header_only) {
  storage::Archives& ar = *gs.archives;
  std::uint8_t fh[kBmpFileHeader], ih[kBmpInfoHeader];
  if (storage::file_read(ar, fh, 1, sizeof fh, f) != sizeof fh || fh[0] != 'B' || fh[1] != 'M') return 1;
  std::uint32_t file_size = core::read_u32(fh + 2), data_offset = core::read_u32(fh + 10);
  if (storage::file_read(ar, ih, 1, sizeof ih, f) != sizeof ih) {
    core::log_printf(0, "BMP not loaded compr:%d, depth:%d\n", 0, 0);
    return 1;
  }
  std::int32_t width = core::read_i32(ih + 4), height = core::read_i32(ih + 8);
  int bits = core::read_u16(ih + 14);
  int compression = static_cast<int>(core::read_u32(ih + 16));
  const PixelFormat& fmt = gs.format;
  if (compression != 0 || (fmt.depth == 8 && bits != 8)) {
    core::log_printf(0, "BMP not loaded compr:%d, depth:%d\n", compression, bits);
    return 1;
  }
  if (bits != 8 && bits != fmt.depth && bits != 24) {
    core::log_printf(0, "BMP not loaded due unsupported depth conversion:%d->%d\n", bits, fmt.depth);
    return 1;
  }
  long file_length = storage::file_length(ar, f);
  // Refuse sizes that the file cannot hold before anything is allocated.
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) {
    core::log_printf(2, "BMP not loaded: size %dx%d\n", width, height);
    return 1;
  }
  std::size_t row_bytes = static_cast<std::size_t>(width) * (bits / 8);
  long data_at = bits == 8 ? kBmp8DataOffset : kBmpFileHeader + kBmpInfoHeader;
  // The header's offset is used only when it lies past both headers and inside the file; otherwise
  // the default for the bit depth stands.
  if (data_offset >= static_cast<std::uint32_t>(kBmpFileHeader + kBmpInfoHeader) &&
      data_offset < static_cast<std::uint64_t>(file_length))
    data_at = static_cast<long>(data_offset);
  // The first test keeps the subtraction from going negative. Row padding is not counted, so this
  // is the least the file must hold.
  if (data_at > file_length ||
      static_cast<unsigned long long>(row_bytes) * height > static_cast<unsigned long long>(file_length - data_at)) {
    core::log_printf(2, "BMP not loaded: %dx%d does not fit the file\n", width, height);
    return 1;
  }

  // Compares pixel counts, not sides: on a 640x480 screen (307200) an 800x400 picture (320000) is
  // big. The 64-bit product cannot overflow at the 65535 limit.
  bool big = static_cast<long long>(width) * height > static_cast<long long>(fmt.width) * fmt.height;
  p.width = width;
  p.height = height;
  p.x = p.y = 0;
  p.kind = kKindPlain;
  p.palette = nullptr;
  p.depth = bits == 8 ? 8 : fmt.depth;
  // A big 8-bit picture never passes through the LoadArea, so it is converted while read.
  bool convert8 = big && bits == 8 && fmt.depth != 8;
  if (convert8) p.depth = fmt.depth;
  // For a big picture p.pixels is left as the caller had it, since no buffer exists yet.
  if (header_only) {
    if (!big) p.pixels = load_area(gs);
    return 0;
  }
  int out_bpp = p.depth / 8;
  std::size_t out_size = static_cast<std::size_t>(width) * height * (big ? fmt.bytes_per_pixel : out_bpp);
  std::uint8_t* out = big ? static_cast<std::uint8_t*>(std::malloc(out_size)) : load_area(gs);
  if (!out || out_size > (big ? out_size : load_area_size(gs))) {
    if (big) std::free(out);
    return 1;
  }
  p.pixels = out;
  // Points p.pixels back at the LoadArea so that the caller is not left with the freed buffer.
  auto fail = [&]() {
    if (big) std::free(out);
    p.pixels = load_area(gs);
    return 1;
  };
  if (storage::file_seek(ar, f, data_at, SEEK_SET) != 0) return fail();
  // Padding is derived from the file's own size field. A 24-bit picture of 3x3 with size 90 and
  // offset 54 has 36 / 3 = 12 bytes per row, less 9 of pixels, so 3 are skipped.
  long padding = static_cast<long>((static_cast<long long>(file_size) - data_offset) / height) - static_cast<long>(row_bytes);

  std::vector<std::uint8_t> row(row_bytes);
  std::size_t out_pitch = static_cast<std::size_t>(width) * out_bpp;
  for (int r = 0; r < height; ++r) {
    // The first stored row is the bottom one: with height 3, r = 0 writes row 2.
    std::uint8_t* dst = out + out_pitch * (height - 1 - r);
    // Indices go through gs.palette as it stands now, not the file's own table, so the wanted
    // palette must be set before the read.
    if (convert8) {
      if (storage::file_read(ar, row.data(), 1, row_bytes, f) != row_bytes) return fail();
      if (fmt.depth == 16)
        convert_row_8_to_16(fmt, reinterpret_cast<std::uint16_t*>(dst), row.data(), width, gs.palette);
      else
        convert_row_8_to_32(dst, row.data(), width, gs.palette);
    } else if (bits == 8 || bits == fmt.depth) {
      // Source and output pixels have the same size here, so the row goes straight to its place
      // without the row buffer.
      if (storage::file_read(ar, dst, 1, row_bytes, f) != row_bytes) return fail();
    } else {
      if (storage::file_read(ar, row.data(), 1, row_bytes, f) != row_bytes) return fail();
      const std::uint8_t* s = row.data();
      if (fmt.depth == 16) {
        for (int i = 0; i < width; ++i) {
          // The file stores blue, green, red, while pack16 is given red first.
          std::uint16_t v = pack16(fmt, s[3 * i + 2], s[3 * i + 1], s[3 * i]);
          std::memcpy(dst + 2 * i, &v, 2);
        }
      } else {
        for (int i = 0; i < width; ++i) {
          dst[4 * i] = s[3 * i];
          dst[4 * i + 1] = s[3 * i + 1];
          dst[4 * i + 2] = s[3 * i + 2];
          dst[4 * i + 3] = kFourthByte;
        }
      }
    }
    if (padding > 0 && r + 1 < height && storage::file_seek(ar, f, padding, SEEK_CUR) != 0) return fail();
  }
  return 0;
}

// The table is taken from directly behind the 54 header bytes, whatever the header fields say. The
// caller's palette needs 768 bytes and is unchanged on failure.
int bmp_read_palette(GraphicsState& gs, std::uint8_t* palette, const char* name) {
  storage::Archives& ar = *gs.archives;
  std::FILE* f = storage::file_open(ar, name, "rb");
  if (!f) return 1;
  std::uint8_t head[kBmpFileHeader + kBmpInfoHeader], table[1024];
  bool ok = storage::file_read(ar, head, 1, sizeof head, f) == sizeof head && head[0] == 'B' && head[1] == 'M' &&
            storage::file_read(ar, table, 1, sizeof table, f) == sizeof table;
  storage::file_close(ar, f);
  if (!ok) return 1;
  // Four-byte blue, green, red entries become three-byte red, green, blue ones: entry 1 takes
  // table bytes 6, 5 and 4 into palette bytes 3, 4 and 5.
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = table[4 * i + 2];
    palette[3 * i + 1] = table[4 * i + 1];
    palette[3 * i + 2] = table[4 * i];
  }
  return 0;
}

}  // namespace vexa::graphics
