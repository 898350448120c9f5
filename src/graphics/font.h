// The font table: 100 fonts of 256 glyphs cut out of a font picture's cell grid, the map from
// the game's text encoding to glyph numbers, and turning a text into a picture in screen depth
// (measuring, wrapping at a maximum width, drawing glyphs bottom-aligned in each line).
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/picture.h"

namespace vexa::graphics {

struct GraphicsState;

constexpr int kFontCount = 100;
constexpr int kGlyphCount = 256;
constexpr int kCharMapSize = 128;  // characters 128..255 go through the map
constexpr std::uint32_t kDefaultFontColour = 0xFFFFFF;

// Text alignments of make_text: at the point, ending at it, centred on it, and centred above
// it for labels at the mouse pointer.
constexpr int kAlignLeft = 1, kAlignRight = 2, kAlignCentre = 3, kAlignAbove = 4;

// One font: its glyphs (a glyph without pixels is missing; its width is its advance), the cell
// height it was built with and the colour that turns transparent when a glyph is drawn.
struct Font {
  Picture glyphs[kGlyphCount];
  std::int32_t height = 0;
  std::uint32_t colour = kDefaultFontColour;
};

// Whole-run state: created at start-up with init_fonts, emptied by free_fonts at shutdown.
struct FontTable {
  Font fonts[kFontCount];
  std::uint8_t char_map[kCharMapSize] = {};
};

// Glyph numbers of game characters 128..169 with charset 1250 (170..255 map to themselves).
constexpr int kCharMap1250Size = 42;
extern const std::uint8_t kCharMap1250[kCharMap1250Size];

void init_fonts(FontTable& table, int charset);
void free_fonts(FontTable& table);
// The glyph number of a text character after the character map.
inline int map_char(const FontTable& table, unsigned char c) { return c < 128 ? c : table.char_map[c - 128]; }

// Builds font `number` from the cells of a font picture (256 cells of cell_w x cell_h from
// (x0, y0), row by row). The caller has checked the number and the metrics. False when the
// picture does not load, memory runs out or a cell lies outside the picture (the glyphs built
// before it stay).
bool build_font(GraphicsState& gs, FontTable& table, int number, const char* picture, int x0, int y0, int cell_w,
                int cell_h, std::uint32_t colour);
int font_height(const FontTable& table, int number);  // 0 outside 0..99
bool font_has_glyphs(const FontTable& table, int number);

// A text measured for one font: the line widths and the picture size.
struct TextLayout {
  std::vector<int> line_widths;
  int width = 0, height = 0;
};

// Measures the text and, with max_width not -1, wraps it in place by turning the last space
// that keeps a line within max_width into a line feed (a word longer than max_width widens the
// text instead). False for a font number outside 0..99.
bool measure_text(const FontTable& table, int number, char* text, int max_width, TextLayout& out);
// Draws a measured text into a new malloc'd picture of the screen depth, keyed where no glyph
// covers it, the lines aligned by `alignment`. False when the size is zero or memory runs out.
bool draw_text(const GraphicsState& gs, const FontTable& table, int number, const char* text,
               const TextLayout& layout, int alignment, Picture& out);

}  // namespace vexa::graphics
