// The anchored nearest-pixel scaled copy. The row and column maps are sized to the scaled
// picture, so anchors far from the origin are drawn, clipped exactly, and never stall a walk.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/blit.h"
#include "graphics/blit_common.h"

namespace vexa::graphics {

using namespace detail;

namespace {

// Limits both scaled width and height, and with them the size of the two maps.
constexpr long long kMaxScaledSize = 65535;  // rows are never longer than this

// One walk: from destination index d (moving by step) and source index s (moving by step),
// writing while d stays within 0..last.
void walk(int* map, int last, int d, int s, int step, int scale, int source_len) {
  // Starting one short of a full unit makes the very first source index count. At scale 15000 the
  // sum goes 24999, 14999, 4999, so s is written twice; then 19999, 9999, so the next is written
  // once, and so on. At 5000 every second source index is passed over.
  int acc = 9999;
  // scale must be positive: d moves only when acc exceeds a unit, so otherwise the loop would not
  // end. The blits turn other scales away beforehand.
  while (d >= 0 && d <= last) {
    acc += scale;
    while (acc > kScaleUnit && d >= 0 && d <= last) {
      acc -= kScaleUnit;
      // Walks can run past either end of the source, for instance from an anchor equal to
      // source_len; the nearest edge pixel is used there.
      map[d] = std::clamp(s, 0, source_len - 1);
      d += step;
    }
    s += step;
  }
}

}  // namespace

// Two walks leave the anchor in opposite directions and together fill 0..last, provided the start
// lies in that range. Both write the start index, with the same source index. With source anchor
// 10 at scale 20000, columns start at map[20] = 10 and rows, given 21, at map[20] = 9.
void build_scale_map(int* map, int size, int source_len, int anchor_src, int anchor_dst, int scale, bool rows) {
  int last = size - 1;
  if (rows) {
    walk(map, last, anchor_dst - 1, anchor_src - 1, -1, scale, source_len);
    walk(map, last, anchor_dst - 1, anchor_src - 1, +1, scale, source_len);
  } else {
    walk(map, last, anchor_dst, anchor_src, -1, scale, source_len);
    walk(map, last, anchor_dst, anchor_src, +1, scale, source_len);
  }
}

namespace {

// x, y, W and H describe the clipped area, while left and top say how many scaled columns and rows
// were cut off; adding them to the map index keeps the sampling the same as for the unclipped
// picture.
template <class T>
void scaled_rows(GraphicsState& gs, const ScaleParams& p, int x, int y, int W, int H, int left, int top,
                 const int* rowmap, const int* colmap) {
  const PixelFormat& f = gs.format;
  const int spitch = p.src_pitch ? p.src_pitch : p.w;
  T colour[256];
  bool key[256];
  if (p.palette) {
    for (int i = 0; i < 256; ++i) {
      if constexpr (sizeof(T) == 2) {
        colour[i] = entry16(f, p.palette, i);
        key[i] = colour[i] == f.key16;
      } else if constexpr (sizeof(T) == 4) {
        colour[i] = entry32(p.palette, i);
        key[i] = colour[i] == f.key24;
      } else {
        colour[i] = static_cast<T>(i);
        key[i] = i == f.key8;
      }
    }
  }
  const int* cm = colmap + left;
  for (int r = 0; r < H; ++r) {
    T* d = reinterpret_cast<T*>(p.dst + static_cast<std::ptrdiff_t>(y + r) * p.pitch) + x;
    int srow = p.sy + rowmap[top + r];
    // An opaque copy of the same source row as the row above is that row again.
    if (!p.transparent && r > 0 && rowmap[top + r] == rowmap[top + r - 1]) {
      // Reads back the row just drawn. This holds only for opaque copies, since a transparent row
      // also contains background pixels that belong to its own line.
      std::memcpy(d, reinterpret_cast<T*>(p.dst + static_cast<std::ptrdiff_t>(y + r - 1) * p.pitch) + x, sizeof(T) * W);
      continue;
    }
    // In 8 bits a palette is ignored and the source bytes go through the direct branch.
    if (p.palette && sizeof(T) != 1) {
      const std::uint8_t* s = p.src + static_cast<std::ptrdiff_t>(srow) * spitch + p.sx;
      for (int j = 0; j < W; ++j) {
        int idx = s[cm[j]];
        if (!p.transparent || !key[idx]) d[j] = colour[idx];
      }
    } else {
      const T* s = reinterpret_cast<const T*>(p.src) + static_cast<std::ptrdiff_t>(srow) * spitch + p.sx;
      if (!p.transparent) {
        for (int j = 0; j < W; ++j) d[j] = s[cm[j]];
      } else {
        for (int j = 0; j < W; ++j) {
          T v = s[cm[j]];
          bool k;
          if constexpr (sizeof(T) == 1) k = v == f.key8;
          else if constexpr (sizeof(T) == 2) k = v == f.key16;
          else k = (v & 0xFFFFFFu) == f.key24;
          if (!k) d[j] = v;
        }
      }
    }
  }
}

}  // namespace

void blit_scaled(GraphicsState& gs, const ScaleParams& p) {
  if (gs.reference_blitters) return blit_scaled_reference(gs, p);
  const PixelFormat& f = gs.format;
  if (!p.dst || !p.src || p.w < 1 || p.h < 1 || p.w > f.width || p.scale == 0) return;
  // No maps are needed here. The clip height is the screen height, and a src_pitch of 0 is
  // replaced by w because BlitParams has no such default.
  if (p.scale == kScaleUnit || p.scale < 0) {
    BlitParams b;
    b.dst = p.dst;
    b.pitch = p.pitch;
    b.x = p.x;
    b.y = p.y;
    b.clip_width = p.clip_width;
    b.clip_height = f.height;
    b.src = p.src;
    b.src_pitch = p.src_pitch ? p.src_pitch : p.w;
    b.sx = p.sx;
    b.sy = p.sy;
    b.w = p.w;
    b.h = p.h;
    b.palette = p.palette;
    b.shadow = true;
    blit_transparent(gs, b);
    return;
  }
  // The anchor may equal w or h, the far edge, which still maps to a valid index because the maps
  // have one spare entry.
  int ax = std::clamp(p.anchor_x, 0, p.w), ay = std::clamp(p.anchor_y, 0, p.h);
  long long Wf = static_cast<long long>(p.w) * p.scale / kScaleUnit;
  long long Hf = static_cast<long long>(p.h) * p.scale / kScaleUnit;
  if (Wf < 1 || Hf < 1 || Wf > kMaxScaledSize || Hf > kMaxScaledSize) return;
  int AX = static_cast<int>(static_cast<long long>(ax) * p.scale / kScaleUnit);
  // The extra 1 is taken off again by the row walks. For ay = 10 at scale 15000, AY is 16 and the
  // walks start at row 15 with source row 9.
  int AY = static_cast<int>(static_cast<long long>(ay) * p.scale / kScaleUnit) + 1;
  int x = p.x, y = p.y, left = 0, top = 0;
  long long W = Wf, H = Hf;
  // left has to be taken before x is zeroed: x = -10 with W = 75 gives left = 10 and W = 65.
  if (x < 0) left = -x, W += x, x = 0;
  if (y < 0) top = -y, H += y, y = 0;
  if (x + W > p.clip_width) W = p.clip_width - x;
  if (y + H > f.height) H = f.height - y;
  if (W < 1 || H < 1) return;
  // Index Wf (and Hf) may be written by the walks: one entry past the last drawn.
  std::vector<int> colmap(Wf + 1), rowmap(Hf + 1);
  // Built from the full sizes Wf and Hf, not the clipped W and H, because left and top index into
  // the whole scaled picture.
  build_scale_map(colmap.data(), static_cast<int>(Wf + 1), p.w, ax, AX, p.scale, false);
  build_scale_map(rowmap.data(), static_cast<int>(Hf + 1), p.h, ay, AY, p.scale, true);
  switch (f.depth) {
    case 8:
      scaled_rows<std::uint8_t>(gs, p, x, y, static_cast<int>(W), static_cast<int>(H), left, top, rowmap.data(),
                                colmap.data());
      break;
    case 16:
      scaled_rows<std::uint16_t>(gs, p, x, y, static_cast<int>(W), static_cast<int>(H), left, top, rowmap.data(),
                                 colmap.data());
      break;
    case 32:
      scaled_rows<std::uint32_t>(gs, p, x, y, static_cast<int>(W), static_cast<int>(H), left, top, rowmap.data(),
                                 colmap.data());
      break;
    default:
      break;
  }
}

}  // namespace vexa::graphics
