// FLIC chunk decoding over memory. Every count and offset is checked against the chunk and
// every write is clipped to the frame buffer, so a damaged file cannot write past it.
#include <cstring>

#include "core/le_bytes.h"
#include "core/log.h"
#include "graphics/flic.h"

namespace vexa::graphics {

namespace {

// A bounded reader over one chunk's data.
struct Reader {
  const std::uint8_t* p;
  std::size_t size, pos = 0;
  // A read past the end returns 0 or null, leaves pos alone and clears ok, which is never set
  // again. Decoders can thus read first and test ok in their loops.
  bool ok = true;
  bool has(std::size_t n) const { return pos + n <= size; }
  int byte() {
    if (!has(1)) return ok = false, 0;
    return p[pos++];
  }
  int sbyte() { return static_cast<std::int8_t>(byte()); }
  int word() {
    if (!has(2)) return ok = false, 0;
    pos += 2;
    return core::read_u16(p + pos - 2);
  }
  const std::uint8_t* take(std::size_t n) {
    if (!has(n)) return ok = false, nullptr;
    pos += n;
    return p + pos - n;
  }
};

// One line of the frame; writes outside the width are dropped.
struct Line {
  // Null, together with a width of 0, for lines outside the frame.
  std::uint8_t* row;
  int width;
  void put(int x, std::uint8_t v) {
    if (x >= 0 && x < width) row[x] = v;
  }
  // A run may pass the edge: at x 318 with width 320, a copy of 5 bytes keeps 2.
  void copy(int x, const std::uint8_t* src, int n) {
    int from = x < 0 ? -x : 0, to = x + n > width ? width - x : n;
    if (to > from) std::memcpy(row + x + from, src + from, to - from);
  }
  void fill(int x, std::uint8_t v, int n) {
    int from = x < 0 ? -x : 0, to = x + n > width ? width - x : n;
    if (to > from) std::memset(row + x + from, v, to - from);
  }
};

// Each line is decoded until its width is filled: the packet-count byte is skipped, since
// writers put 0 there and lines of more than 255 packets overflow it. Runs that go past the
// width are cut there (logged once per chunk).
bool decode_byte_run(std::uint8_t* frame, int w, int h, Reader& r) {
  bool cut = false;
  for (int y = 0; y < h && r.ok; ++y) {
    Line line{frame + static_cast<std::size_t>(y) * w, w};
    r.byte();  // the packet count
    for (int x = 0; x < w && r.ok;) {
      // A positive count repeats the next byte and a negative one copies that many literal bytes,
      // so 0xFD copies 3. The two delta forms use the opposite signs.
      int k = r.sbyte();
      if (k > 0) {
        line.fill(x, static_cast<std::uint8_t>(r.byte()), k);
        x += k;
      } else if (k < 0) {
        const std::uint8_t* src = r.take(-k);
        if (src) line.copy(x, src, -k);
        x += -k;
      }
      if (x > w && !cut) {
        core::log_printf(core::kLogError, "FLIC byte run overflows line %d; cut at width %d\n", y, w);
        cut = true;
      }
    }
  }
  return r.ok;
}

// The data is a series of blocks, each a line skip and a line count followed by packets. y carries
// over, so a later skip counts from the line after the previous block.
bool decode_line_delta(std::uint8_t* frame, int w, int h, Reader& r) {
  int y = 0;
  while (r.ok && r.pos + 1 < r.size) {
    y += r.word();
    int lines = r.word();
    for (int n = 0; n < lines && r.ok; ++n, ++y) {
      int packets = r.byte(), x = 0;
      // Lines below the frame get no row, but their packets are still read so that the reader
      // keeps its place.
      Line line{y < h ? frame + static_cast<std::size_t>(y) * w : nullptr, y < h ? w : 0};
      for (int i = 0; i < packets && r.ok; ++i) {
        x += r.byte();
        int k = r.sbyte();
        if (k > 0) {
          const std::uint8_t* src = r.take(k);
          if (src && line.row) line.copy(x, src, k);
          x += k;
        } else if (k < 0) {
          int v = r.byte();
          if (line.row) line.fill(x, static_cast<std::uint8_t>(v), -k);
          x += -k;
        }
      }
      // With fewer than two bytes left the decoder stops here without an error, even if the count
      // promises more lines.
      if (r.pos + 1 >= r.size) return r.ok;
    }
  }
  return r.ok;
}

bool decode_word_delta(std::uint8_t* frame, int w, int h, Reader& r) {
  int lines = r.word(), y = 0;
  for (int n = 0; n < lines && r.ok; ++n) {
    int word = r.word();
    int last = -1;
    // Skip words and the last-pixel word come before the packet count.
    for (int guard = 0; r.ok && (word & 0xC000) != 0 && guard < 65536; ++guard) {
      // Top bits 11 mark a negative line skip: 0xFFFB is -5 and moves y down 5 lines.
      if ((word & 0xC000) == 0xC000) {
        y += -static_cast<std::int16_t>(word);
        word = r.word();
      } else if ((word & 0xC000) == 0x8000) {
        // Top bits 10 carry the value of the line's last pixel, which suits odd widths because
        // packets write whole pairs.
        last = word & 0xFF;
        word = r.word();
      } else {
        return false;  // top bits 01 are not a valid packet count
      }
    }
    if (!r.ok) break;
    Line line{y >= 0 && y < h ? frame + static_cast<std::size_t>(y) * w : nullptr, y >= 0 && y < h ? w : 0};
    int x = 0;
    for (int i = 0; i < word && r.ok; ++i) {
      x += r.byte();
      int k = r.sbyte();
      if (k > 0) {
        // Counts are in pairs of pixels: k = 3 takes 6 bytes.
        const std::uint8_t* src = r.take(2 * static_cast<std::size_t>(k));
        if (src && line.row) line.copy(x, src, 2 * k);
        x += 2 * k;
      } else if (k < 0) {
        // One pair is repeated -k times, so k = -4 fills 8 pixels.
        const std::uint8_t* pair = r.take(2);
        if (pair && line.row)
          for (int j = 0; j < -k; ++j) line.copy(x + 2 * j, pair, 2);
        x += -2 * k;
      }
    }
    // Written after the packets so that none of them overwrites it.
    if (last >= 0 && line.row) line.put(w - 1, static_cast<std::uint8_t>(last));
    ++y;
  }
  return r.ok;
}

}  // namespace

bool parse_flic_header(const std::uint8_t* b, std::size_t size, FlicHeader& h) {
  if (size < static_cast<std::size_t>(kFlicHeaderSize)) return false;
  h.magic = core::read_u16(b + 4);
  if (h.magic != kFliMagic && h.magic != kFlcMagic) return false;
  h.frames = core::read_u16(b + 6);
  h.width = core::read_u16(b + 8);
  h.height = core::read_u16(b + 10);
  h.speed = core::read_u32(b + 16);
  // The offset is read for the FLC form alone; for FLI it is 0, which seek_first_frame takes as
  // directly after the header.
  h.first_frame = h.magic == kFlcMagic ? core::read_u32(b + 80) : 0;
  return true;
}

bool flic_decode_frame_body(std::uint8_t* frame, int w, int h, const std::uint8_t* body, std::size_t size) {
  std::size_t pos = 0;
  while (pos + kFlicChunkHeaderSize <= size) {
    std::uint32_t chunk_size = core::read_u32(body + pos);
    std::uint16_t type = core::read_u16(body + pos + 4);
    // The lower limit also guarantees progress, since a size of 0 would loop forever. size - pos
    // cannot wrap because of the loop condition.
    if (chunk_size < static_cast<std::uint32_t>(kFlicChunkHeaderSize) || chunk_size > size - pos) return false;
    Reader r{body + pos + kFlicChunkHeaderSize, chunk_size - kFlicChunkHeaderSize};
    std::size_t area = static_cast<std::size_t>(w) * h;
    bool ok = true;
    switch (type) {
      case kChunkCopy:
        // Extra bytes are ignored, but a short chunk is refused before the copy.
        if (r.size < area) return false;
        std::memcpy(frame, r.p, area);
        break;
      case kChunkBlack:
        std::memset(frame, 0, area);
        break;
      case kChunkByteRun:
        ok = decode_byte_run(frame, w, h, r);
        break;
      case kChunkLineDelta:
        ok = decode_line_delta(frame, w, h, r);
        break;
      case kChunkWordDelta:
        ok = decode_word_delta(frame, w, h, r);
        break;
      default:
        break;  // colour chunks and unknown chunks are not applied here
    }
    // Chunks before the bad one are already applied, so the frame may be left half updated.
    if (!ok) return false;
    // Steps by the declared size rather than by what the reader used, which skips padding.
    pos += chunk_size;
  }
  return true;
}

int flic_find_palette(const std::uint8_t* body, std::size_t size, std::uint8_t* palette) {
  std::size_t pos = 0;
  while (pos + kFlicChunkHeaderSize <= size) {
    std::uint32_t chunk_size = core::read_u32(body + pos);
    std::uint16_t type = core::read_u16(body + pos + 4);
    if (chunk_size < static_cast<std::uint32_t>(kFlicChunkHeaderSize) || chunk_size > size - pos) return 0;
    if (type == kChunkColour256 || type == kChunkColour64) {
      const std::uint8_t* d = body + pos + kFlicChunkHeaderSize;
      std::size_t n = chunk_size - kFlicChunkHeaderSize;
      // The accepted form is one packet with skip 0 and count 0, where 0 stands for 256 colours.
      // That is 4 bytes of prefix plus 768 of palette, so at least 772 bytes.
      if (n < 4 + static_cast<std::size_t>(kPaletteBytes) || core::read_u16(d) != 1 || d[2] != 0 || d[3] != 0) return 0;
      std::memcpy(palette, d + 4, kPaletteBytes);
      return 1;
    }
    pos += chunk_size;
  }
  // This result lets palette_from_file go on to the next frame, while 0 stops it.
  return -1;
}

}  // namespace vexa::graphics
