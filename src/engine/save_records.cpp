// Byte layouts of the engine's records in a save file: character, screen and palette,
// variables, thumbnail and saving time (music, engine variables and inventory are written by
// their own subsystems).
#include <algorithm>
#include <cstring>

#include "engine/save.h"
#include "core/le_bytes.h"

namespace vexa::engine {

namespace {

// Packs the engine's records into flat byte vectors for a save file and unpacks them again. Each
// encoder returns a fresh vector, and each reader checks the size before it writes a result, so a
// refused record leaves the caller's output as it was. Writer and reader of a record share one
// field order, so a layout change has to be made in both. A thumbnail starts in make_thumbnail,
// which shrinks an RGB frame, and then goes through encode_thumbnail.
constexpr int kNameSize = world::kNameSize;

// Writes no terminator: the output must already be zero-filled, which ends the name and pads its
// field. Longer names are cut to kNameSize - 1 bytes.
void put_name(std::uint8_t* out, const char* name) { std::memcpy(out, name, strnlen(name, kNameSize - 1)); }
// Reads a full kNameSize bytes, so callers check the record size first. The last byte is forced to
// zero because a damaged field may hold no terminator.
void get_name(char* out, const std::uint8_t* in) {
  std::memcpy(out, in, kNameSize);
  out[kNameSize - 1] = '\0';
}

}  // namespace

std::vector<std::uint8_t> encode_character_record(const CharacterRecord& r) {
  std::vector<std::uint8_t> out(kCharacterRecordSize, 0);
  put_name(out.data(), r.object);
  put_name(out.data() + kNameSize, r.file);
  put_name(out.data() + 2 * kNameSize, r.name);
  // This order is the layout: after the three names each value takes two bytes, so enabled sits at
  // 3 * kNameSize + 8. The decoder's pointer list must keep the same order.
  const std::int16_t values[] = {r.x, r.y, r.direction, r.shown, r.enabled};
  for (int i = 0; i < 5; ++i) core::write_u16(out.data() + 3 * kNameSize + 2 * i, static_cast<std::uint16_t>(values[i]));
  return out;
}

bool decode_character_record(const std::uint8_t* data, std::size_t size, CharacterRecord& out) {
  if (size != kCharacterRecordSize) return false;
  get_name(out.object, data);
  get_name(out.file, data + kNameSize);
  get_name(out.name, data + 2 * kNameSize);
  std::int16_t* values[] = {&out.x, &out.y, &out.direction, &out.shown, &out.enabled};
  for (int i = 0; i < 5; ++i) *values[i] = core::read_i16(data + 3 * kNameSize + 2 * i);
  return true;
}

std::vector<std::uint8_t> encode_screen_record(const ScreenRecord& r) {
  std::vector<std::uint8_t> out(kScreenRecordSize, 0);
  put_name(out.data(), r.screen);
  std::memcpy(out.data() + kNameSize, r.palette, world::kPaletteSize);
  return out;
}

bool decode_screen_record(const std::uint8_t* data, std::size_t size, ScreenRecord& out) {
  if (size != kScreenRecordSize) return false;
  get_name(out.screen, data);
  std::memcpy(out.palette, data + kNameSize, world::kPaletteSize);
  return true;
}

std::vector<std::uint8_t> encode_variables_record(const script::VarTable& vars) {
  // The clamp bounds the loop and the allocation; a negative count gives a record with no entries,
  // just the four count bytes.
  const std::int32_t n = std::clamp(vars.count, 0, script::kMaxVars);
  std::vector<std::uint8_t> out(4 + static_cast<std::size_t>(n) * kVarRecordEntrySize, 0);
  core::write_u32(out.data(), static_cast<std::uint32_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    std::uint8_t* p = out.data() + 4 + static_cast<std::size_t>(i) * kVarRecordEntrySize;
    put_name(p, vars.entries[i].name);
    core::write_u32(p + kNameSize, static_cast<std::uint32_t>(vars.entries[i].value));
  }
  return out;
}

bool check_variables_record(const std::uint8_t* data, std::size_t size, std::int32_t& count) {
  if (size < 4) return false;
  const std::int32_t n = core::read_i32(data);
  // Dividing the size, instead of multiplying the untrusted count, cannot overflow. The remainder
  // test refuses a record with a partial entry at its end; a bare count of 0 in four bytes passes.
  if (n < 0 || (size - 4) / kVarRecordEntrySize != static_cast<std::size_t>(n) || (size - 4) % kVarRecordEntrySize)
    return false;
  // The size was checked against the full count; entries beyond kMaxVars are then left out of the
  // count given to the caller.
  count = std::min(n, script::kMaxVars);
  return true;
}

std::vector<std::uint8_t> encode_thumbnail(const Thumbnail& t) {
  std::vector<std::uint8_t> out(4 + t.rgb.size());
  core::write_u16(out.data(), static_cast<std::uint16_t>(t.width));
  core::write_u16(out.data() + 2, static_cast<std::uint16_t>(t.height));
  // With no pixels only the four-byte header is written, and decode_thumbnail refuses such a
  // record.
  if (!t.rgb.empty()) std::memcpy(out.data() + 4, t.rgb.data(), t.rgb.size());
  return out;
}

bool decode_thumbnail(const std::uint8_t* data, std::size_t size, Thumbnail& out) {
  if (size < 4) return false;
  const int w = core::read_i16(data), h = core::read_i16(data + 2);
  // The box limits come before the product, so the expected size is computed from small positive
  // numbers only.
  if (w <= 0 || h <= 0 || w > kThumbnailWidth || h > kThumbnailHeight ||
      size != 4 + static_cast<std::size_t>(w) * h * 3)
    return false;
  out.width = w;
  out.height = h;
  out.rgb.assign(data + 4, data + size);
  return true;
}

// Averages the block of source pixels behind each thumbnail pixel. Bad dimensions or a buffer too
// short for them return a Thumbnail with no pixels.
Thumbnail make_thumbnail(const std::vector<std::uint8_t>& rgb, int width, int height) {
  Thumbnail t;
  if (width <= 0 || height <= 0 || rgb.size() < static_cast<std::size_t>(width) * height * 3) return t;
  // The largest size inside the box with the frame's shape, never larger than the frame.
  t.width = std::min(width, kThumbnailWidth);
  // Fits the width first and derives the height: a 640 by 480 frame gets three quarters of the
  // width. The wide product avoids overflow, and a very flat frame still keeps one row.
  t.height = std::max(1, static_cast<int>(static_cast<long long>(height) * t.width / width));
  if (t.height > kThumbnailHeight) {
    t.height = std::min(height, kThumbnailHeight);
    t.width = std::max(1, static_cast<int>(static_cast<long long>(width) * t.height / height));
  }
  t.rgb.assign(static_cast<std::size_t>(t.width) * t.height * 3, 0);
  for (int y = 0; y < t.height; ++y) {
    // Each range ends where the next begins, so no source row is skipped when shrinking. Going
    // from 480 rows to 100, row 0 takes 0 to 3 and row 1 takes 4 to 8. The max keeps at least one
    // row, so n below is never zero.
    const int y0 = y * height / t.height, y1 = std::max(y0 + 1, (y + 1) * height / t.height);
    for (int x = 0; x < t.width; ++x) {
      const int x0 = x * width / t.width, x1 = std::max(x0 + 1, (x + 1) * width / t.width);
      unsigned sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 3; ++c) sum[c] += rgb[(static_cast<std::size_t>(sy) * width + sx) * 3 + c];
      // Adding half of n rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
      const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
      for (int c = 0; c < 3; ++c)
        t.rgb[(static_cast<std::size_t>(y) * t.width + x) * 3 + c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return t;
}

std::vector<std::uint8_t> encode_time_record(std::int64_t seconds) {
  std::vector<std::uint8_t> out(kTimeRecordSize);
  // Split as unsigned, so a negative time keeps its bit pattern; the low half goes first.
  const auto u = static_cast<std::uint64_t>(seconds);
  core::write_u32(out.data(), static_cast<std::uint32_t>(u));
  core::write_u32(out.data() + 4, static_cast<std::uint32_t>(u >> 32));
  return out;
}

bool decode_time_record(const std::uint8_t* data, std::size_t size, std::int64_t& seconds) {
  if (size != kTimeRecordSize) return false;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  seconds = static_cast<std::int64_t>(core::read_u32(data) | (static_cast<std::uint64_t>(core::read_u32(data + 4)) << 32));
  return true;
}

}  // namespace vexa::engine
