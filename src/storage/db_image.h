// A whole database file held in memory: built from named records in one piece, and read back
// with every field checked, so that a file from outside (a saved game) can be refused whole
// before anything is changed, and a file can be written in one go through a temporary file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/names.h"

namespace vexa::storage {

struct ImageRecord {
  char name[kNameSize] = {};
  std::vector<std::uint8_t> bytes;
};

// One record of a read image: its name and where its bytes lie in the image.
struct ImageSlot {
  char name[kNameSize] = {};
  std::size_t offset = 0;  // from the start of the image
  std::size_t length = 0;
};

struct DbImage {
  std::int32_t plain = 1;
  std::vector<ImageSlot> slots;  // in index order
};

// The bytes of a database in the current layout holding `records` (sorted into index order
// here), with exactly as many index slots as records and the data packed in index order.
std::vector<std::uint8_t> build_db_image(std::vector<ImageRecord> records, std::int32_t plain);

// Reads the index of a database image in the current layout. False, with `error` saying why,
// for a short file, a wrong magic or name size, counts past the end, a record outside the data
// area, an unnamed or unsorted or repeated name.
bool read_db_image(const std::uint8_t* data, std::size_t size, DbImage& out, std::string& error);

// The slot of that name (ignoring case), or none.
const ImageSlot* find_image_slot(const DbImage& image, const char* name);

}  // namespace vexa::storage
