// Feeds arbitrary bytes to vexa-flic's frame-image reader (PNG over zlib, BMP, PPM); whatever
// reads as a picture is quantized, encoded as FLC and decoded again, and the decoded frames
// must equal the encoded ones.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "flic_writer.h"
#include "graphics/flic.h"
#include "image_io.h"

using namespace vexa;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  flic::RgbImage im;
  std::string error;
  if (!flic::read_image_bytes(flic::Bytes(data, data + size), im, error)) return 0;
  if (static_cast<long long>(im.width) * im.height > 256 * 256) return 0;
  std::uint8_t palette[768];
  std::vector<flic::Bytes> frames;
  flic::quantize({im}, flic::KeyColour{}, palette, frames);
  // A second frame that differs in a few places exercises the line deltas.
  frames.push_back(frames[0]);
  for (std::size_t i = 0; i < frames[1].size(); i += 7) frames[1][i] ^= 0x55;
  flic::Bytes file = flic::encode_flc(frames, im.width, im.height, palette, 50);
  graphics::FlicHeader h;
  if (!graphics::parse_flic_header(file.data(), file.size(), h)) std::abort();
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(im.width) * im.height, 0);
  std::size_t pos = h.first_frame;
  for (int n = 0; n <= 2; ++n) {  // both frames and the ring frame
    std::uint32_t fsize;
    std::memcpy(&fsize, &file[pos], 4);
    if (!graphics::flic_decode_frame_body(frame.data(), im.width, im.height, &file[pos + 16], fsize - 16)) std::abort();
    if (frame != frames[n % 2]) std::abort();
    pos += fsize;
  }
  return 0;
}
