// PNG encoding with stored (uncompressed) deflate blocks, CRC-32 and Adler-32 computed here.
#include "graphics/png_writer.h"

#include <array>
#include <cstdio>

namespace vexa::graphics {
namespace {

// Entry n is what remains of byte n after eight shifts, with the constant folded in each time a
// set bit falls off the low end. For n = 128 the bit needs seven plain shifts to reach the bottom,
// so only the eighth folds and table[128] is 0xEDB88320.
std::array<std::uint32_t, 256> make_crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

// Works a byte at a time through the table. The register starts as all ones and is inverted at the
// end, so empty input gives 0.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = make_crc_table();  // constant, not state
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Highest byte first, the order PNG uses for its numbers: 13 becomes 0, 0, 0, 13.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// `type` must point to at least four characters. The length counts the data alone, so an empty
// chunk such as IEND still takes 12 bytes.
void put_chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // `start` lies just past the length field, so the checksum covers type and data but not the
  // length.
  put32(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<std::uint8_t> encode_png_rgb(const std::uint8_t* rgb, int width, int height) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  put_chunk(out, "IHDR", header);

  // Raw scanlines, each with filter byte 0, wrapped in zlib stored blocks of at most 65535 bytes.
  std::vector<std::uint8_t> raw;
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  raw.reserve((row + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rgb + y * row, rgb + (y + 1) * row);
  }
  std::vector<std::uint8_t> z = {0x78, 0x01};
  std::size_t pos = 0;
  // The body runs at least once, so a picture without rows still gets the closing block, with
  // length 0.
  do {
    std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    // 70000 raw bytes give a block of 65535 with flag 0 and one of 4465 with flag 1.
    bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    // Length, then its complement, low byte first, unlike put32: 4465 (0x1171) is written as 71 11
    // 8E EE.
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
    pos += n;
  } while (pos < raw.size());
  // Runs over the raw bytes, filter bytes included and block headers left out. Reducing at each
  // step keeps both sums below 65521, so they fit 16 bits each. Raw bytes 0, 1, 2, 3 end with a =
  // 7 and b = 14, stored as 0x000E0007.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, (b << 16) | a);
  put_chunk(out, "IDAT", z);
  put_chunk(out, "IEND", {});
  return out;
}

bool write_png_rgb(const char* path, const std::uint8_t* rgb, int width, int height) {
  std::vector<std::uint8_t> png = encode_png_rgb(rgb, width, height);
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // Closes the file even after a short write, and counts a failing close as failure because
  // buffered bytes may only be written then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace vexa::graphics
