// What the picture-reader fuzz targets share: a fresh GraphicsState in a small mode picked by
// the input, the input written to a private file so that by-name readers can open it, and the
// steps that follow a successful read.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/options.h"
#include "graphics/graphics.h"
#include "storage/archive.h"
#include "storage/file.h"

namespace vexa::graphics::fuzz {

constexpr int kDepths[3] = {8, 16, 32};

struct Harness {
  storage::Archives archives;
  core::Options options;
  GraphicsState gs;
  std::string path = "/tmp/vexa_fuzz_graphics_" + std::to_string(::getpid()) + ".bin";

  // The first input byte picks depth and layout; the screen stays small to keep runs fast.
  Harness(std::uint8_t selector) {
    core::log_state().loglevel = 0;
    options.transparency = {255, 0, 255};
    options.shadow_max = {40, 40, 40};
    gs.archives = &archives;
    set_display_mode(gs, 96, 64, kDepths[selector % 3], (selector & 4) != 0, options);
    for (int i = 0; i < kPaletteBytes; ++i) gs.palette[i] = static_cast<std::uint8_t>(i * 7);
    // The inverse palette of that fixed palette is built once per process, not once per input.
    static const std::vector<std::uint8_t> inverse = [this] {
      inverse_palette(gs);
      return gs.inverse_palette;
    }();
    gs.inverse_palette = inverse;
    std::memcpy(gs.inverse_palette_source, gs.palette, kPaletteBytes);
  }
  ~Harness() { std::remove(path.c_str()); }
  bool write(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
  }
};

// Opens the harness's file for `read` (a picture reader: 0 when it loaded), then finishes, crops
// and packs whatever loaded.
template <typename Read>
void read_and_finish(Harness& h, Read&& read) {
  std::FILE* f = storage::file_open(h.archives, h.path.c_str(), "rb");
  if (!f) return;
  Picture p;
  int result = read(p, f);
  storage::file_close(h.archives, f);
  if (result == 0 && p.pixels) {
    if (finish_picture(h.gs, p, "fuzz", nullptr) == 1) {
      crop_picture(h.gs, p);
      pack_zero_runs(p);
    }
    free_picture(h.gs, p);
  }
}

}  // namespace vexa::graphics::fuzz
