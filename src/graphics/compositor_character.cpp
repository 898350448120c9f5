// The character pipeline: the frame is drawn into a key-filled copy in screen depth (8-bit
// frames through their palette), scaled by the nearest pixel when the character stands far
// away, and, in 16/32-bit modes, blended with the screen's depth fog, tinted by its tint map
// and lit by its lights. Key and shadow pixels survive every step, so the shadow still falls.
#include "graphics/compositor_character.h"

#include <cstring>

#include "graphics/blit.h"
#include "graphics/graphics_state.h"

namespace vexa::graphics {

namespace {

constexpr int kMaxCopySide = 2048;

Picture picture_of(const PictureDesc& d) {
  Picture p;
  p.width = d.width;
  p.height = d.height;
  p.depth = d.depth;
  p.x = d.x;
  p.y = d.y;
  p.pixels = d.pixels;
  return p;
}

void fill_key(const PixelFormat& f, std::uint8_t* p, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (f.bytes_per_pixel == 4) {
      std::uint32_t v = f.key24;
      std::memcpy(p + i * 4, &v, 4);
    } else if (f.bytes_per_pixel == 2) {
      std::memcpy(p + i * 2, &f.key16, 2);
    } else {
      p[i] = f.key8;
    }
  }
}

}  // namespace

bool is_character_item(const SceneItem& item) {
  return item.character != -1 && !item.owner_animation && item.picture.pixels;
}

bool character_copy(GraphicsState& gs, const Scene& scene, const SceneItem& item, CharacterScratch& scratch,
                    int& w, int& h) {
  std::vector<std::uint8_t>& copy = scratch.copy;
  TintTables& tint = scratch.tint;
  const PixelFormat& f = gs.format;
  const PictureDesc& pic = item.picture;
  const int bpp = f.bytes_per_pixel;
  if (pic.width <= 0 || pic.height <= 0 || pic.width > kMaxCopySide || pic.height > kMaxCopySide) return false;
  if (pic.depth != 8 && pic.depth != f.depth) return false;
  const int scale = item.character;
  const bool scaled = scale > 0 && scale != kScaleUnit;
  w = scaled ? static_cast<int>(static_cast<long long>(pic.width) * scale / kScaleUnit) : pic.width;
  h = scaled ? static_cast<int>(static_cast<long long>(pic.height) * scale / kScaleUnit) : pic.height;
  if (w < 1 || h < 1) return false;

  // The frame in screen depth at full size.
  std::vector<std::uint8_t>& full = scaled ? scratch.full : copy;
  full.assign(static_cast<std::size_t>(pic.width) * pic.height * bpp, 0);
  fill_key(f, full.data(), static_cast<std::size_t>(pic.width) * pic.height);
  BlitParams b;
  b.dst = full.data();
  b.pitch = pic.width * bpp;
  b.clip_width = pic.width;
  b.clip_height = pic.height;
  b.src = pic.pixels;
  b.src_pitch = pic.width;
  b.w = pic.width;
  b.h = pic.height;
  b.palette = pic.depth == 8 && bpp > 1 ? pic.palette : nullptr;
  if (pic.depth == 8 && bpp > 1 && !b.palette) return false;
  blit_transparent(gs, b);

  if (scaled) {
    copy.resize(static_cast<std::size_t>(w) * h * bpp);
    for (int y = 0; y < h; ++y) {
      const int sy = static_cast<int>(static_cast<long long>(y) * kScaleUnit / scale);
      const std::uint8_t* row = full.data() + static_cast<std::size_t>(std::min(sy, pic.height - 1)) * pic.width * bpp;
      std::uint8_t* out = copy.data() + static_cast<std::size_t>(y) * w * bpp;
      for (int x = 0; x < w; ++x) {
        const int sx = std::min(pic.width - 1, static_cast<int>(static_cast<long long>(x) * kScaleUnit / scale));
        std::memcpy(out + static_cast<std::size_t>(x) * bpp, row + static_cast<std::size_t>(sx) * bpp, bpp);
      }
    }
  }
  if (bpp == 1) return true;

  const int pitch = w * bpp;
  const int feet_x = pic.x + w / 2, feet_y = pic.y + h;
  const CharacterEffects& e = scene.character;
  if (e.fog) {
    const Picture fog = picture_of(*e.fog);
    fog_blend(f, copy.data(), pitch, w, h, fog, pic.x, pic.y, fog_weight(item.depth, e.fog_near, e.fog_far));
  }
  if (e.tint_map) {
    const Picture map = picture_of(*e.tint_map);
    tint_from_map(f, tint, copy.data(), pitch, w, h, &map, feet_x, feet_y, e.tint_percent);
  }
  if (e.light_count > 0) apply_lights(f, e.lights, e.light_count, e.world_h, copy.data(), pitch, w, h, feet_x, feet_y);
  return true;
}

}  // namespace vexa::graphics
