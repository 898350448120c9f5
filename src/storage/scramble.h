// The record scrambler: a keyed, self-inverse byte transformation applied to text-like records
// of shipped databases and to member names of scrambled group archives.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vexa::storage {

constexpr int kScrambleKeyLength = 52;
// The engine's key. Every database and archive writer and reader must use this same value.
constexpr char kScrambleKey[kScrambleKeyLength + 1] = "Lanterns over Morvessa burn low when the tide turns.";

// out[i] = ~key[i mod keylength] ^ in[i], the key restarting at every call; out may equal in.
void scramble_bytes(void* out, const void* in, std::size_t n);
// The same with another NUL-terminated key (a game built with its own key passes it here).
void scramble_bytes_with(const char* key, void* out, const void* in, std::size_t n);

}  // namespace vexa::storage
