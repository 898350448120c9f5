// Little-endian reads and writes of unaligned integers in byte buffers (internal).
#pragma once

#include <cstdint>
#include <vector>

#include "core/le_bytes.h"

namespace vexa::script {

using core::read_i16;
using core::read_i32;
using core::read_u16;

// Appends the low byte first, so 0x1234 goes out as 34 12. Bits above the low 16 are dropped
// silently.
inline void put_u16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put_u16(out, v & 0xffff);
  put_u16(out, v >> 16);
}
// Patches two bytes in place without growing the buffer, so at + 1 must already be a valid index.
inline void set_u16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace vexa::script
