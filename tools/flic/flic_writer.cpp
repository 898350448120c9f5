// FLC encoding (byte-run first frame, line-delta later frames, ring frame) and the palette
// choice for true-colour frames (exact, or median cut with an optional reserved key colour).
#include "flic_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <unordered_map>

namespace vexa::flic {

namespace {

// Turns pictures into a palette animation in two separate stages. quantize picks one palette for
// all pictures and maps each pixel to an index; encode_flc takes index frames and a palette and
// writes the header, a first frame with the palette, and one step per later frame plus a ring
// step. The line encoders build their packets aside and fail when a line needs more packets than a
// byte can count, and their callers then repeat the line in a simpler mode.
void put16(Bytes& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void put32(Bytes& b, unsigned v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void set32(Bytes& b, std::size_t at, unsigned v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

Bytes chunk(int type, const Bytes& data) {
  Bytes c;
  // The stored size counts the 6 header bytes too: 772 bytes of palette data give 778.
  put32(c, static_cast<unsigned>(data.size() + 6));
  put16(c, type);
  c.insert(c.end(), data.begin(), data.end());
  return c;
}

// Needs n of at least 1 and returns 1 to limit; a small limit makes a cheap test for a run that
// long.
int run_length(const std::uint8_t* p, int n, int limit) {
  int r = 1;
  while (r < n && r < limit && p[r] == p[0]) ++r;
  return r;
}

// Byte-run packets of one line: positive counts repeat, negative counts copy.
bool byte_run_line(const std::uint8_t* row, int w, Bytes& out, bool literal_only) {
  Bytes packets;
  int count = 0;
  for (int x = 0; x < w;) {
    // Counts are signed bytes, so a repeat stops at 127 and a copy at 128. The line A A A A B C
    // becomes packet count 2, then 4 A, then -2 B C.
    int r = literal_only ? 1 : run_length(row + x, w - x, 127);
    if (r >= 3) {
      packets.push_back(static_cast<std::uint8_t>(r));
      packets.push_back(row[x]);
      x += r;
    } else {
      // The copy ends where a run of three starts; a pair stays in it, as splitting it off would
      // not save bytes.
      int start = x, n = 0;
      while (x < w && n < 128 && (literal_only || run_length(row + x, w - x, 3) < 3)) ++x, ++n;
      if (n == 0) continue;
      packets.push_back(static_cast<std::uint8_t>(-n));
      packets.insert(packets.end(), row + start, row + start + n);
    }
    ++count;
  }
  if (count > 255) return false;
  out.push_back(static_cast<std::uint8_t>(count));
  out.insert(out.end(), packets.begin(), packets.end());
  return true;
}

// Line-delta packets of one line against the previous frame; false when more than 255 packets.
bool delta_line(const std::uint8_t* prev, const std::uint8_t* row, int w, Bytes& out, bool coarse) {
  Bytes packets;
  int count = 0, x = 0;
  auto changed = [&](int i) { return prev[i] != row[i]; };
  while (x < w) {
    int skip = 0;
    while (x < w && !changed(x)) ++x, ++skip;
    if (x >= w) break;
    // A skip is one byte, so longer ones are spent in empty packets: 600 becomes two packets of
    // 255 with no pixels and leaves 90 for the next.
    while (skip > 255) {
      packets.push_back(255), packets.push_back(0), ++count;
      skip -= 255;
    }
    // The changed segment, bridging short unchanged gaps (or everything to the last change).
    int end = x;
    if (coarse) {
      // Coarse mode trades size for packet count: it copies everything up to the last change in
      // pieces of up to 127.
      end = w;
      while (end > x && !changed(end - 1)) --end;
    } else {
      // end is one past the last changed pixel. Gaps of up to three are bridged: changes at 10 and
      // 14 form one segment, changes at 10 and 15 form two.
      for (int i = x; i < w; ++i)
        if (changed(i)) end = i + 1;
        else if (i - end >= 3) break;
    }
    bool first = true;
    while (x < end) {
      int r = coarse ? 1 : run_length(row + x, end - x, 128);
      packets.push_back(static_cast<std::uint8_t>(first ? skip : 0));
      first = false;
      if (r >= 3) {
        // Signs are the reverse of byte-run: negative repeats and positive copies, so the limits
        // are 128 and 127.
        packets.push_back(static_cast<std::uint8_t>(-r));
        packets.push_back(row[x]);
        x += r;
      } else {
        int start = x, n = 0;
        while (x < end && n < 127 && (coarse || run_length(row + x, end - x, 3) < 3)) ++x, ++n;
        packets.push_back(static_cast<std::uint8_t>(n));
        packets.insert(packets.end(), row + start, row + start + n);
      }
      ++count;
    }
  }
  if (count > 255) return false;
  out.push_back(static_cast<std::uint8_t>(count));
  out.insert(out.end(), packets.begin(), packets.end());
  return true;
}

}  // namespace

Bytes encode_byte_run(const std::uint8_t* frame, int w, int h) {
  Bytes out;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = frame + static_cast<std::size_t>(y) * w;
    // The second try copies 128 pixels per packet, which fits 255 packets for lines up to 32640
    // pixels.
    if (!byte_run_line(row, w, out, false)) byte_run_line(row, w, out, true);
  }
  return out;
}

Bytes encode_line_delta(const std::uint8_t* prev, const std::uint8_t* frame, int w, int h) {
  auto row_changed = [&](int y) {
    return std::memcmp(prev + static_cast<std::size_t>(y) * w, frame + static_cast<std::size_t>(y) * w, w) != 0;
  };
  int y0 = 0, y1 = h - 1;
  while (y0 < h && !row_changed(y0)) ++y0;
  // Empty means the frames are equal; encode_flc then writes a frame without chunks.
  if (y0 == h) return {};
  while (!row_changed(y1)) --y1;
  Bytes out;
  put16(out, y0);
  put16(out, y1 - y0 + 1);
  for (int y = y0; y <= y1; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * w;
    if (!delta_line(prev + at, frame + at, w, out, false)) delta_line(prev + at, frame + at, w, out, true);
  }
  return out;
}

// There must be at least one frame, each holding w * h indexes, and palette must hold 768 bytes.
Bytes encode_flc(const std::vector<Bytes>& frames, int w, int h, const std::uint8_t* palette, std::uint32_t speed_ms) {
  Bytes out(128, 0);
  out[4] = 0x12, out[5] = 0xAF;
  out[6] = frames.size() & 0xFF, out[7] = (frames.size() >> 8) & 0xFF;
  out[8] = w & 0xFF, out[9] = (w >> 8) & 0xFF;
  out[10] = h & 0xFF, out[11] = (h >> 8) & 0xFF;
  out[12] = 8;
  out[14] = 3;
  set32(out, 16, speed_ms);
  set32(out, 80, 128);
  auto add_frame = [&](const Bytes& chunks) {
    put32(out, static_cast<unsigned>(chunks.size() + 16));
    put16(out, 0xF1FA);
    put16(out, 0);  // chunk count: not needed by readers
    for (int i = 0; i < 8; ++i) out.push_back(0);
    out.insert(out.end(), chunks.begin(), chunks.end());
  };
  Bytes pal_data;
  put16(pal_data, 1);
  // Skip 0, then a count of 0, which the format reads as 256 colours.
  pal_data.push_back(0);
  pal_data.push_back(0);
  pal_data.insert(pal_data.end(), palette, palette + 768);
  Bytes first = chunk(4, pal_data);
  Bytes brun = chunk(15, encode_byte_run(frames[0].data(), w, h));
  first.insert(first.end(), brun.begin(), brun.end());
  add_frame(first);
  std::size_t count = frames.size();
  for (std::size_t i = 1; i <= count; ++i) {
    if (i == 2) set32(out, 84, static_cast<unsigned>(out.size()));
    const Bytes& prev = frames[i - 1];
    // A single frame is compared with itself and gets an empty ring frame.
    const Bytes& next = frames[i % count];  // the last step is the ring frame back to the first
    Bytes delta = encode_line_delta(prev.data(), next.data(), w, h);
    if (delta.empty()) {
      add_frame({});
      continue;
    }
    Bytes run = encode_byte_run(next.data(), w, h);
    // When much has changed, storing the frame whole can be smaller; a tie keeps the delta.
    add_frame(run.size() < delta.size() ? chunk(15, run) : chunk(12, delta));
  }
  set32(out, 0, static_cast<unsigned>(out.size()));
  return out;
}

namespace {

struct Colour {
  std::uint8_t c[3];
  std::uint32_t count;
};

std::uint32_t key_of(const std::uint8_t* p) { return p[0] << 16 | p[1] << 8 | p[2]; }

// Splits the colour set by the widest channel at the weighted median, until n boxes.
void median_cut(std::vector<Colour>& colours, int n, std::vector<std::array<int, 3>>& out) {
  struct Box {
    std::size_t begin, end;
  };
  std::vector<Box> boxes{{0, colours.size()}};
  auto extent = [&](const Box& b, int& channel) {
    int best = -1;
    for (int ch = 0; ch < 3; ++ch) {
      int lo = 255, hi = 0;
      for (std::size_t i = b.begin; i < b.end; ++i) lo = std::min<int>(lo, colours[i].c[ch]), hi = std::max<int>(hi, colours[i].c[ch]);
      if (hi - lo > best) best = hi - lo, channel = ch;
    }
    return best;
  };
  while (static_cast<int>(boxes.size()) < n) {
    int pick = -1, pick_channel = 0, widest = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      // A box of one colour counts as extent 0 and cannot be picked; when no box can be split,
      // fewer than n come out.
      int ch = 0, e = boxes[i].end - boxes[i].begin > 1 ? extent(boxes[i], ch) : 0;
      if (e > widest) widest = e, pick = static_cast<int>(i), pick_channel = ch;
    }
    if (pick < 0) break;
    Box b = boxes[pick];
    std::sort(colours.begin() + b.begin, colours.begin() + b.end,
              [&](const Colour& x, const Colour& y) { return x.c[pick_channel] < y.c[pick_channel]; });
    std::uint64_t total = 0, half = 0;
    for (std::size_t i = b.begin; i < b.end; ++i) total += colours[i].count;
    std::size_t mid = b.begin;
    while (mid < b.end - 1 && (half += colours[mid].count) * 2 < total) ++mid;
    // Splits after the colour that brings the weight to half and keeps both sides non-empty.
    // Counts 5, 1, 1, 1 total 8, so the first colour gets a box of its own.
    mid = std::clamp(mid + 1, b.begin + 1, b.end - 1);
    boxes[pick] = {b.begin, mid};
    boxes.push_back({mid, b.end});
  }
  for (const Box& b : boxes) {
    std::uint64_t sum[3] = {0, 0, 0}, total = 0;
    for (std::size_t i = b.begin; i < b.end; ++i) {
      for (int ch = 0; ch < 3; ++ch) sum[ch] += static_cast<std::uint64_t>(colours[i].c[ch]) * colours[i].count;
      total += colours[i].count;
    }
    out.push_back({static_cast<int>(sum[0] / total), static_cast<int>(sum[1] / total), static_cast<int>(sum[2] / total)});
  }
}

}  // namespace

void quantize(const std::vector<RgbImage>& images, const KeyColour& key, std::uint8_t* palette,
              std::vector<Bytes>& indexed) {
  std::memset(palette, 0, 768);
  const std::uint32_t key_colour = key.used ? static_cast<std::uint32_t>(key.r << 16 | key.g << 8 | key.b) : 0xFFFFFFFFu;
  std::map<std::uint32_t, std::uint32_t> counts;
  for (const RgbImage& im : images)
    for (std::size_t i = 0; i + 2 < im.rgb.size(); i += 3) {
      std::uint32_t k = key_of(&im.rgb[i]);
      if (k != key_colour) ++counts[k];
    }
  const int slots = key.used ? 255 : 256;
  std::vector<int> free_index;
  for (int i = 0; i < 256; ++i)
    if (!key.used || i != key.r) free_index.push_back(i);
  std::unordered_map<std::uint32_t, std::uint8_t> lookup;
  if (key.used) {
    // The key colour sits at the index equal to its red component, which is kept out of
    // free_index; key 255,0,255 takes index 255 and leaves 255 others.
    palette[3 * key.r] = static_cast<std::uint8_t>(key.r);
    palette[3 * key.r + 1] = static_cast<std::uint8_t>(key.g);
    palette[3 * key.r + 2] = static_cast<std::uint8_t>(key.b);
    lookup[key_colour] = static_cast<std::uint8_t>(key.r);
  }
  std::vector<std::array<int, 3>> chosen;
  if (static_cast<int>(counts.size()) <= slots) {
    for (const auto& [k, n] : counts) chosen.push_back({static_cast<int>(k >> 16), static_cast<int>((k >> 8) & 0xFF), static_cast<int>(k & 0xFF)});
  } else {
    std::vector<Colour> colours;
    for (const auto& [k, n] : counts)
      colours.push_back({{static_cast<std::uint8_t>(k >> 16), static_cast<std::uint8_t>(k >> 8), static_cast<std::uint8_t>(k)}, n});
    median_cut(colours, slots, chosen);
  }
  for (std::size_t i = 0; i < chosen.size(); ++i)
    for (int ch = 0; ch < 3; ++ch) palette[3 * free_index[i] + ch] = static_cast<std::uint8_t>(chosen[i][ch]);
  // Exact palettes need no separate path, because a chosen colour is at distance 0 from itself.
  // Each result is cached, so repeated colours skip the search.
  auto nearest = [&](const std::uint8_t* p) {
    std::uint32_t k = key_of(p);
    auto it = lookup.find(k);
    if (it != lookup.end()) return it->second;
    int best = free_index[0], best_d = 1 << 30;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      int dr = p[0] - chosen[i][0], dg = p[1] - chosen[i][1], db = p[2] - chosen[i][2];
      int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
      if (d < best_d) best_d = d, best = free_index[i];
    }
    return lookup[k] = static_cast<std::uint8_t>(best);
  };
  indexed.clear();
  for (const RgbImage& im : images) {
    Bytes out(static_cast<std::size_t>(im.width) * im.height);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = nearest(&im.rgb[3 * i]);
    indexed.push_back(std::move(out));
  }
}

}  // namespace vexa::flic
