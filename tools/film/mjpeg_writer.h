// Writing the engine's motion-JPEG film container: frames as JPEG images (encoded here from
// RGB rows, or taken as they are), each behind its 32-bit byte count, then a zero count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexa::film_tool {

using Bytes = std::vector<std::uint8_t>;

// One JPEG image of width x height RGB rows at quality 1..100.
Bytes encode_jpeg(const std::uint8_t* rgb, int width, int height, int quality);
// True when the bytes start like a JPEG image.
bool is_jpeg(const Bytes& bytes);
// The container holding the frames in order, closed by a zero count.
Bytes build_container(const std::vector<Bytes>& jpegs);

}  // namespace vexa::film_tool
