// Building and checking whole database images in memory.
#include "storage/db_image.h"

#include <algorithm>
#include <cstring>

#include "storage/db_file.h"
#include "storage/le_bytes.h"

namespace vexa::storage {

// Lays out a header, an index without spare slots and the records packed in name order. Two
// records of 5 and 3 bytes give a data start of 100, offsets 0 and 5 and 108 bytes in all. The
// list is taken by value because it is sorted here. Repeated names are kept, but read_db_image
// refuses such an image.
std::vector<std::uint8_t> build_db_image(std::vector<ImageRecord> records, std::int32_t plain) {
  std::stable_sort(records.begin(), records.end(),
                   [](const ImageRecord& a, const ImageRecord& b) { return name_compare(a.name, b.name) < 0; });
  const std::size_t count = records.size();
  const std::size_t data_start = kDbHeaderSize + count * kDbSlotSize;
  std::size_t total = data_start;
  for (const auto& r : records) total += r.bytes.size();
  // The zero fill also supplies the name padding, so copying at most 31 characters below leaves
  // each name terminated.
  std::vector<std::uint8_t> out(total, 0);
  put_i32(out.data(), kDbMagic);
  put_i32(out.data() + 4, plain);
  put_i32(out.data() + 8, static_cast<std::int32_t>(count));
  put_i32(out.data() + 12, static_cast<std::int32_t>(count));
  put_i32(out.data() + 16, kDbNameSize);
  std::size_t offset = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t* slot = out.data() + kDbHeaderSize + i * kDbSlotSize;
    put_i32(slot, static_cast<std::int32_t>(offset));
    std::memcpy(slot + 4, records[i].name, strnlen(records[i].name, kNameLength));
    put_i32(slot + 36, static_cast<std::int32_t>(records[i].bytes.size()));
    if (!records[i].bytes.empty())
      std::memcpy(out.data() + data_start + offset, records[i].bytes.data(), records[i].bytes.size());
    offset += records[i].bytes.size();
  }
  return out;
}

// Stricter than db_open: one bad record refuses the whole image, and older layouts are not
// accepted. After false, `error` holds the reason and `out` may be partly filled, so it should not
// be used.
bool read_db_image(const std::uint8_t* data, std::size_t size, DbImage& out, std::string& error) {
  out = DbImage{};
  if (size < static_cast<std::size_t>(kDbHeaderSize)) {
    error = "it is shorter than a database header";
    return false;
  }
  if (get_i32(data) != kDbMagic) {
    error = "it is not a database file";
    return false;
  }
  const std::int32_t plain = get_i32(data + 4), capacity = get_i32(data + 8), count = get_i32(data + 12);
  if (get_i32(data + 16) != kDbNameSize || (plain != 0 && plain != 1)) {
    error = "its database layout is not the current one";
    return false;
  }
  if (capacity < 0 || count < 0 || count > capacity ||
      static_cast<std::uint64_t>(capacity) * kDbSlotSize > size - kDbHeaderSize) {
    error = "its index runs past the end of the file";
    return false;
  }
  const std::size_t data_start = kDbHeaderSize + static_cast<std::size_t>(capacity) * kDbSlotSize;
  const std::size_t data_size = size - data_start;
  out.plain = plain;
  out.slots.resize(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t* p = data + kDbHeaderSize + static_cast<std::size_t>(i) * kDbSlotSize;
    ImageSlot& slot = out.slots[static_cast<std::size_t>(i)];
    const std::int32_t offset = get_i32(p), length = get_i32(p + 36);
    // A result of 32 means that the name field has no terminator.
    const std::size_t n = strnlen(reinterpret_cast<const char*>(p + 4), kNameSize);
    if (n == 0 || n > static_cast<std::size_t>(kNameLength)) {
      error = "record " + std::to_string(i) + " has no proper name";
      return false;
    }
    std::memcpy(slot.name, p + 4, n);
    // The signs are tested first, so the casts to unsigned keep the values.
    if (offset < 0 || length < 0 || static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(length) > data_size) {
      error = std::string("record ") + slot.name + " lies outside the file";
      return false;
    }
    // Names must strictly ascend, which rules out duplicates and makes the binary search in
    // find_image_slot valid.
    if (i > 0 && name_compare(out.slots[static_cast<std::size_t>(i) - 1].name, slot.name) >= 0) {
      error = std::string("record ") + slot.name + " is out of order or repeated";
      return false;
    }
    // Counted from the start of the image, not from the data start as in the stored slot.
    slot.offset = data_start + static_cast<std::size_t>(offset);
    slot.length = static_cast<std::size_t>(length);
  }
  return true;
}

// Needs slots sorted as read_db_image leaves them. The result points into `image` and lasts only
// as long as its slots do. Unlike db_find, it does not cut a long name first.
const ImageSlot* find_image_slot(const DbImage& image, const char* name) {
  auto it = std::lower_bound(image.slots.begin(), image.slots.end(), name,
                             [](const ImageSlot& s, const char* n) { return name_compare(s.name, n) < 0; });
  return it != image.slots.end() && name_compare(it->name, name) == 0 ? &*it : nullptr;
}

}  // namespace vexa::storage
