// Frame images for vexa-flic: a PNG reader over zlib (all colour types, 8- and 16-bit and
// low-depth palettes, no interlace), uncompressed BMP (8, 24, 32 bits) and binary PPM (P6).
#include "image_io.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/png_writer.h"

namespace vexa::flic {

namespace {

// Turns the bytes of a picture file into top-down 8-bit RGB rows and writes such rows back out.
// read_image loads the whole file and passes it to read_image_bytes, which picks a decoder by the
// leading bytes; the decoders do not test the signature again. Each decoder checks the dimensions
// before it sizes its buffers, then fills the caller's RgbImage. Failure is a false return with a
// text in error, and the image may be partly filled by then, so its contents count only after
// true.
std::uint32_t be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}
std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
int le16(const std::uint8_t* p) { return p[0] | p[1] << 8; }

constexpr int kMaxSide = 16384;
constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Works in two passes: the chunk walk only collects the header, palette, transparency and
// compressed data, then the rows are inflated at once, unfiltered one by one and converted to RGB.
bool read_png(const Bytes& b, RgbImage& im, std::string& error) {
  std::size_t pos = 8;
  int w = 0, h = 0, depth = 0, type = -1, interlace = 0;
  Bytes idat, plte, trns;
  // Every chunk carries 12 bytes besides its payload: length, tag and checksum. The loop condition
  // also keeps the subtraction in the length check from wrapping below zero.
  while (pos + 12 <= b.size()) {
    std::uint32_t len = be32(&b[pos]);
    if (len > b.size() - pos - 12) return error = "PNG chunk runs past the end of the file", false;
    const char* tag = reinterpret_cast<const char*>(&b[pos + 4]);
    const std::uint8_t* d = &b[pos + 8];
    if (!std::memcmp(tag, "IHDR", 4) && len >= 13) {
      w = static_cast<int>(be32(d)), h = static_cast<int>(be32(d + 4)), depth = d[8], type = d[9], interlace = d[12];
    } else if (!std::memcmp(tag, "PLTE", 4)) {
      plte.assign(d, d + len);
    } else if (!std::memcmp(tag, "tRNS", 4)) {
      trns.assign(d, d + len);
    } else if (!std::memcmp(tag, "IDAT", 4)) {
      // The IDAT chunks are slices of one zlib stream, so they must be joined in file order before
      // inflating.
      idat.insert(idat.end(), d, d + len);
    } else if (!std::memcmp(tag, "IEND", 4)) {
      break;
    }
    pos += 12 + len;
  }
  // This also catches a file without IHDR, where w and h are still 0, and sizes from 2^31 up,
  // which turn negative in the cast.
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return error = "PNG has no usable size", false;
  if (interlace) return error = "interlaced PNG is not supported", false;
  int channels = type == 0 ? 1 : type == 2 ? 3 : type == 3 ? 1 : type == 4 ? 2 : type == 6 ? 4 : 0;
  bool depth_ok = depth == 8 || depth == 16 || (type == 3 && (depth == 1 || depth == 2 || depth == 4)) ||
                  (type == 0 && (depth == 1 || depth == 2 || depth == 4));
  if (!channels || !depth_ok) return error = "unsupported PNG colour type or depth", false;
  std::size_t bits_per_pixel = static_cast<std::size_t>(channels) * depth;
  // Rows are padded to whole bytes: 10 pixels of 4 bits give (40 + 7) / 8 = 5 bytes.
  std::size_t stride = (static_cast<std::size_t>(w) * bits_per_pixel + 7) / 8;
  // Filters work on bytes, and bpp is the distance to the same byte of the pixel on the left.
  // Below 8 bits per pixel it is 1, the neighbouring byte.
  std::size_t bpp = std::max<std::size_t>(1, bits_per_pixel / 8);
  // Each row has one extra byte in front that names its filter.
  Bytes raw((stride + 1) * h);
  uLongf raw_len = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &raw_len, idat.data(), static_cast<uLong>(idat.size())) != Z_OK || raw_len != raw.size())
    return error = "PNG image data does not inflate to the picture size", false;
  // The row above the first one counts as zeros, so prev must start cleared.
  Bytes prev(stride, 0), cur(stride);
  im.width = w, im.height = h;
  im.rgb.assign(static_cast<std::size_t>(w) * h * 3, 0);
  bool has_alpha = type == 4 || type == 6 || (type == 3 && !trns.empty());
  im.alpha.assign(has_alpha ? static_cast<std::size_t>(w) * h : 0, 255);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* line = &raw[(stride + 1) * y];
    int filter = line[0];
    for (std::size_t i = 0; i < stride; ++i) {
      // The neighbours are already unfiltered bytes: a to the left, up above, c above left. Those
      // left of the row's start count as 0.
      int a = i >= bpp ? cur[i - bpp] : 0, up = prev[i], c = i >= bpp ? prev[i - bpp] : 0, x = line[1 + i];
      switch (filter) {
        case 0: break;
        case 1: x += a; break;
        case 2: x += up; break;
        case 3: x += (a + up) / 2; break;
        case 4: {
          // The Paeth filter takes the neighbour closest to a + up - c, with ties going to a, then
          // up. For a = 10, up = 20, c = 12, p is 18 and the distances are 8, 2 and 6, so up is
          // added.
          int p = a + up - c, pa = std::abs(p - a), pb = std::abs(p - up), pc = std::abs(p - c);
          x += (pa <= pb && pa <= pc) ? a : pb <= pc ? up : c;
          break;
        }
        default: return error = "PNG has an unknown row filter", false;
      }
      // The sum wraps modulo 256 as the format requires: 200 + 100 is stored as 44.
      cur[i] = static_cast<std::uint8_t>(x);
    }
    for (int px = 0; px < w; ++px) {
      std::uint8_t* o = &im.rgb[(static_cast<std::size_t>(y) * w + px) * 3];
      auto sample = [&](int ch) -> int {  // 8-bit value of channel ch
        // 16-bit samples are stored high byte first, so this keeps the upper 8 bits.
        if (depth == 16) return cur[(static_cast<std::size_t>(px) * channels + ch) * 2];
        if (depth == 8) return cur[static_cast<std::size_t>(px) * channels + ch];
        std::size_t bit = static_cast<std::size_t>(px) * depth;
        // Pixels fill a byte from its high bits down. At depth 2, pixel 5 starts at bit 10, so
        // byte 1 is shifted right by 4 and masked with 3.
        return (cur[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
      };
      std::size_t at = static_cast<std::size_t>(y) * w + px;
      if (type == 3) {
        int idx = sample(0);
        if (static_cast<std::size_t>(3 * idx + 2) >= plte.size()) return error = "PNG pixel outside its palette", false;
        o[0] = plte[3 * idx], o[1] = plte[3 * idx + 1], o[2] = plte[3 * idx + 2];
        // tRNS may be shorter than the palette; the entries it leaves out are opaque.
        if (has_alpha) im.alpha[at] = static_cast<std::size_t>(idx) < trns.size() ? trns[idx] : 255;
      } else if (type == 0 || type == 4) {
        int v = sample(0);
        // Stretches low-depth greys to the full range: at depth 2 the value 2 becomes 510 / 3 =
        // 170.
        if (depth < 8) v = v * 255 / ((1 << depth) - 1);
        o[0] = o[1] = o[2] = static_cast<std::uint8_t>(v);
        if (type == 4) im.alpha[at] = static_cast<std::uint8_t>(sample(1));
      } else {
        o[0] = static_cast<std::uint8_t>(sample(0)), o[1] = static_cast<std::uint8_t>(sample(1));
        o[2] = static_cast<std::uint8_t>(sample(2));
        if (type == 6) im.alpha[at] = static_cast<std::uint8_t>(sample(3));
      }
    }
    // The finished row becomes the reference for the next one; the old buffer is fully overwritten
    // there.
    std::swap(prev, cur);
  }
  return true;
}

bool read_bmp(const Bytes& b, RgbImage& im, std::string& error) {
  if (b.size() < 54) return error = "BMP header is cut short", false;
  std::uint32_t offset = le32(&b[10]), header = le32(&b[14]);
  int w = static_cast<int>(le32(&b[18])), h = static_cast<int>(le32(&b[22]));
  int bits = le16(&b[28]);
  std::uint32_t compression = le32(&b[30]);
  // A negative height marks rows stored top first; otherwise the bottom row comes first in the
  // file.
  bool top_down = h < 0;
  // This value has no positive counterpart in an int, so it must be refused before the negation.
  if (h == INT32_MIN) return error = "BMP has no usable size", false;
  if (top_down) h = -h;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return error = "BMP has no usable size", false;
  if (compression != 0 && !(compression == 3 && bits == 32)) return error = "compressed BMP is not supported", false;
  if (bits != 8 && bits != 24 && bits != 32) return error = "BMP must have 8, 24 or 32 bits per pixel", false;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and occupy 16.
  std::size_t stride = (static_cast<std::size_t>(w) * bits / 8 + 3) & ~static_cast<std::size_t>(3);
  if (offset > b.size() || stride * h > b.size() - offset) return error = "BMP pixel data is cut short", false;
  std::size_t table = 14 + static_cast<std::size_t>(header);
  im.width = w, im.height = h;
  im.rgb.assign(static_cast<std::size_t>(w) * h * 3, 0);
  im.alpha.clear();
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = &b[offset + stride * (top_down ? y : h - 1 - y)];
    for (int x = 0; x < w; ++x) {
      std::uint8_t* o = &im.rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      if (bits == 8) {
        std::size_t e = table + 4 * static_cast<std::size_t>(row[x]);
        // The colour table has 4-byte entries in blue, green, red order and must end before the
        // pixel data. As offset was checked against the file size, this bound also keeps the reads
        // inside the buffer.
        if (e + 3 > offset) return error = "BMP pixel outside its colour table", false;
        o[0] = b[e + 2], o[1] = b[e + 1], o[2] = b[e];
      } else {
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * (bits / 8);
        o[0] = p[2], o[1] = p[1], o[2] = p[0];
      }
    }
  }
  return true;
}

bool read_ppm(const Bytes& b, RgbImage& im, std::string& error) {
  std::size_t pos = 2;
  // Skips whitespace and # comments, then reads digits. Accumulation stops once v reaches 1000000,
  // which prevents overflow, and such a value fails the range check below.
  auto number = [&](long& v) {
    while (pos < b.size()) {
      if (b[pos] == '#') {
        while (pos < b.size() && b[pos] != '\n') ++pos;
      } else if (std::isspace(b[pos])) {
        ++pos;
      } else {
        break;
      }
    }
    if (pos >= b.size() || !std::isdigit(b[pos])) return false;
    v = 0;
    while (pos < b.size() && std::isdigit(b[pos]) && v < 1000000) v = v * 10 + (b[pos++] - '0');
    return true;
  };
  long w, h, maxval;
  if (!number(w) || !number(h) || !number(maxval)) return error = "PPM header is damaged", false;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || maxval < 1 || maxval > 65535)
    return error = "PPM has no usable size or depth", false;
  ++pos;  // the single whitespace after maxval
  const std::size_t sample = maxval > 255 ? 2 : 1, n = static_cast<std::size_t>(w) * h * 3;
  // pos can be one past the end when the file stops right after maxval, so it is tested before the
  // unsigned subtraction.
  if (pos > b.size() || (b.size() - pos) / sample < n) return error = "PPM pixel data is cut short", false;
  im.width = static_cast<int>(w), im.height = static_cast<int>(h);
  im.rgb.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    long v = sample == 2 ? (b[pos + 2 * i] << 8 | b[pos + 2 * i + 1]) : b[pos + i];
    // Scales to 0..255, rounding down: 512 with maxval 1023 gives 127.
    im.rgb[i] = static_cast<std::uint8_t>(v * 255 / maxval);
  }
  im.alpha.clear();
  return true;
}

}  // namespace

bool read_image_bytes(const Bytes& b, RgbImage& im, std::string& error) {
  if (b.size() >= 8 && !std::memcmp(b.data(), kPng, 8)) return read_png(b, im, error);
  if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return read_bmp(b, im, error);
  if (b.size() >= 2 && b[0] == 'P' && b[1] == '6') return read_ppm(b, im, error);
  error = "not a PNG, BMP or PPM image";
  return false;
}

bool read_image(const std::string& path, RgbImage& im, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return error = "cannot open", false;
  Bytes b;
  std::uint8_t buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) b.insert(b.end(), buf, buf + n);
  std::fclose(f);
  return read_image_bytes(b, im, error);
}

bool write_image(const std::string& path, const RgbImage& im) {
  // The suffix test is case-sensitive, so any other ending, including ".PPM", gets PNG data.
  if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".ppm") == 0) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", im.width, im.height);
    bool ok = std::fwrite(im.rgb.data(), 1, im.rgb.size(), f) == im.rgb.size();
    // Closing comes first so that the file is closed even after a short write; buffered data can
    // also fail to reach the disk only here.
    return std::fclose(f) == 0 && ok;
  }
  return graphics::write_png_rgb(path.c_str(), im.rgb.data(), im.width, im.height);
}

}  // namespace vexa::flic
