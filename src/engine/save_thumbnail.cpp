// The picture a script shows for a save slot under the reserved name "save.N": the thumbnail
// kept in that saved game, in the screen's pixel format; an empty frame for a slot without a
// save (or a save without a thumbnail); nothing, with one logged line, for a damaged save.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "engine/save.h"
#include "graphics/pixel_format.h"

namespace vexa::engine {

namespace {

constexpr int kFrameBorder = 2;
constexpr std::uint8_t kFrameGrey = 200;

// The slot of a reserved name "save.N" (N a slot number, written plainly); -1 for any other name.
int thumbnail_slot(const char* name) {
  if (!name || std::strncmp(name, "save.", 5) != 0) return -1;
  const char* digits = name + 5;
  const std::size_t n = std::strlen(digits);
  if (n == 0 || n > 2 || std::strspn(digits, "0123456789") != n || (n == 2 && digits[0] == '0')) return -1;
  const int slot = std::atoi(digits);
  return slot < kSaveSlots ? slot : -1;
}

// A pixel in the screen format that is never the colour key (the key's nearest other colour).
void put_pixel(const graphics::PixelFormat& f, std::uint8_t* at, int r, int g, int b) {
  if (f.depth == 16) {
    std::uint16_t v = graphics::pack16(f, r, g, b);
    if (graphics::is_key16(f, v)) v ^= 1;
    std::memcpy(at, &v, 2);
  } else {
    at[0] = static_cast<std::uint8_t>(b);
    at[1] = static_cast<std::uint8_t>(g);
    at[2] = static_cast<std::uint8_t>(r);
    at[3] = graphics::kFourthByte;
    const std::uint32_t v = at[0] | at[1] << 8 | static_cast<std::uint32_t>(at[2]) << 16;
    if (graphics::is_key32(f, v)) at[0] ^= 1;
  }
}

void put_key(const graphics::PixelFormat& f, std::uint8_t* at) {
  if (f.depth == 16) {
    std::memcpy(at, &f.key16, 2);
  } else {
    at[0] = static_cast<std::uint8_t>(f.key24);
    at[1] = static_cast<std::uint8_t>(f.key24 >> 8);
    at[2] = static_cast<std::uint8_t>(f.key24 >> 16);
    at[3] = graphics::kFourthByte;
  }
}

// The thumbnail (or, without one, a grey frame around a see-through inside) as a malloc'd
// picture in the screen format.
bool make_picture(const graphics::PixelFormat& f, const Thumbnail* thumbnail, graphics::PictureDesc& out) {
  const int w = thumbnail ? thumbnail->width : kThumbnailWidth;
  const int h = thumbnail ? thumbnail->height : kThumbnailHeight;
  const int bpp = f.bytes_per_pixel;
  auto* pixels = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h * bpp));
  if (!pixels) return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* at = pixels + (static_cast<std::size_t>(y) * w + x) * bpp;
      const bool border = x < kFrameBorder || y < kFrameBorder || x >= w - kFrameBorder || y >= h - kFrameBorder;
      if (thumbnail) {
        const std::uint8_t* rgb = thumbnail->rgb.data() + (static_cast<std::size_t>(y) * w + x) * 3;
        put_pixel(f, at, rgb[0], rgb[1], rgb[2]);
      } else if (border) {
        put_pixel(f, at, kFrameGrey, kFrameGrey, kFrameGrey);
      } else {
        put_key(f, at);
      }
    }
  out = graphics::PictureDesc{};
  out.width = w;
  out.height = h;
  out.depth = f.depth;
  out.pixels = pixels;
  return true;
}

}  // namespace

int slot_thumbnail_picture(SaveState& s, const graphics::PixelFormat& format, const char* name,
                           graphics::PictureDesc& out) {
  const int slot = thumbnail_slot(name);
  if (slot < 0) return kNotSlotThumbnail;
  if (format.depth != 16 && format.depth != 32) {
    // Palette modes have no colours to spare for a photograph of the screen: the frame only.
    return make_picture(format, nullptr, out) ? 1 : 0;
  }
  const std::string path = save_path(s, slot);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return make_picture(format, nullptr, out) ? 1 : 0;
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!read_whole_file(path, bytes, kMaxSaveFileSize, error)) {
    core::log_printf(1, "Cannot show the thumbnail of %s: %s.\n", path.c_str(), error.c_str());
    return 0;
  }
  SaveContents saved;
  if (!read_save_contents(std::move(bytes), saved, error)) {
    core::log_printf(1, "Cannot show the thumbnail of %s: %s.\n", path.c_str(), error.c_str());
    return 0;
  }
  const storage::ImageSlot* record = storage::find_image_slot(saved.image, kThumbnailRecord);
  if (!record) return make_picture(format, nullptr, out) ? 1 : 0;
  Thumbnail thumbnail;
  if (!decode_thumbnail(saved.bytes.data() + record->offset, record->length, thumbnail)) {
    core::log_printf(1, "Cannot show the thumbnail of %s: its record %s is damaged.\n", path.c_str(),
                     kThumbnailRecord);
    return 0;
  }
  return make_picture(format, &thumbnail, out) ? 1 : 0;
}

}  // namespace vexa::engine
