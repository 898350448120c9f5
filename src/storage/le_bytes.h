// Little-endian integer fields of stored records (internal to storage).
#pragma once

#include <cstdint>

#include "core/le_bytes.h"

namespace vexa::storage {

inline std::int32_t get_i32(const std::uint8_t* p) { return core::read_i32(p); }
inline void put_i32(std::uint8_t* p, std::int32_t v) { core::write_u32(p, static_cast<std::uint32_t>(v)); }

}  // namespace vexa::storage
