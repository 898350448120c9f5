// Font pictures for the engine's fonts: 256 glyph cells rendered from a TrueType or OpenType font
// in Windows-1250 order, on a key-coloured background, each glyph's advance filled with the
// colour that the engine turns transparent, and written as a 24-bit BMP.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexa::font_tool {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

struct SheetOptions {
  int pixel_size = 16;
  int cell_w = 0, cell_h = 0;     // 0: fitted to the font
  int origin_x = 0, origin_y = 0;  // the first cell's corner
  Rgb colour{255, 255, 255};       // the glyphs
  Rgb fill{128, 0, 128};           // each glyph's advance box; transparent when drawn
  Rgb key{255, 0, 255};            // the picture's colour key (the game's "transparency")
  bool outline = false;            // a one-pixel ring around each glyph
  Rgb outline_colour{0, 0, 0};
  bool shadow = false;             // a copy one pixel right and down
  Rgb shadow_colour{0, 0, 0};
};

// A 24-bit picture, rows top-down, three bytes R, G, B per pixel.
struct Sheet {
  int width = 0, height = 0;
  int cell_w = 0, cell_h = 0;
  std::vector<std::uint8_t> rgb;
};

// Renders the 256 cells (16 across, 16 down). False with a message in error.
bool render_sheet(const std::string& font_file, const SheetOptions& options, Sheet& out, std::string& error);
bool write_bmp(const std::string& path, const Sheet& sheet);
// The colour to give the font instruction so that the fill turns transparent: its value as a
// 32-bit screen compares it (red in the third byte) and as a 16-bit one does (red in the first).
std::uint32_t fill_value_32(const Rgb& fill);
std::uint32_t fill_value_16(const Rgb& fill);

}  // namespace vexa::font_tool
