// The record scrambler.
#include "storage/scramble.h"

#include <cstring>

namespace vexa::storage {

// XORs the input with the complemented key, repeated as needed, so that a second call with the
// same key restores the data.
void scramble_bytes_with(const char* key, void* out, const void* in, std::size_t n) {
  auto* o = static_cast<std::uint8_t*>(out);
  const auto* i = static_cast<const std::uint8_t*>(in);
  std::size_t key_length = key ? std::strlen(key) : 0;
  if (key_length == 0) {  // no key: the identity, never a division by zero
    if (o != i) std::memmove(o, i, n);
    return;
  }
  std::size_t k = 0;
  for (std::size_t p = 0; p < n; ++p) {
    // With key byte 0x41 the mask is 0xBE: 0x10 becomes 0xAE, and 0xAE becomes 0x10 again.
    o[p] = static_cast<std::uint8_t>(~static_cast<std::uint8_t>(key[k]) ^ i[p]);
    if (++k == key_length) k = 0;
  }
}

void scramble_bytes(void* out, const void* in, std::size_t n) { scramble_bytes_with(kScrambleKey, out, in, n); }

}  // namespace vexa::storage
