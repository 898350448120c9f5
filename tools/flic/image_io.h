// Reading and writing the frame images of vexa-flic: PNG (through zlib), BMP and binary PPM.
#pragma once

#include <string>

#include "flic_writer.h"

namespace vexa::flic {

// Reads by content (PNG signature, "BM", "P6"); false with a message in error.
bool read_image(const std::string& path, RgbImage& image, std::string& error);
bool read_image_bytes(const Bytes& bytes, RgbImage& image, std::string& error);
// Writes PNG, or PPM when the path ends in ".ppm".
bool write_image(const std::string& path, const RgbImage& image);

}  // namespace vexa::flic
