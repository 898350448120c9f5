// Case-folded name ordering shared by database indexes and archive directories.
#include "storage/names.h"

#include <cstring>

namespace vexa::storage {

namespace {
// Compares names byte by byte with A to Z folded, so the order depends on neither the locale nor
// the signedness of char.
unsigned fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
}  // namespace

int name_compare(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  for (;; ++x, ++y) {
    unsigned cx = fold(*x), cy = fold(*y);
    if (cx != cy) return cx < cy ? -1 : 1;
    if (cx == 0) return 0;
  }
}

bool name_equal(const char* a, const char* b) { return name_compare(a, b) == 0; }

void copy_name(char (&field)[kNameSize], const char* src) {
  // Clearing first keeps the last byte NUL after 31 copied characters, and turns a null source
  // into an empty name.
  std::memset(field, 0, kNameSize);
  if (!src) return;
  std::size_t n = strnlen(src, kNameLength);
  std::memcpy(field, src, n);
}

}  // namespace vexa::storage
