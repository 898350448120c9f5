// Fonts: building the 256 glyphs of a font from a picture's cell grid, the character map, and
// text pictures: measuring and wrapping a text, then drawing its glyphs line by line.
#include "graphics/font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "graphics/graphics_state.h"
#include "graphics/picture_load.h"

namespace vexa::graphics {

// Cuts glyphs out of a font picture and uses them to turn strings into pictures. build_font fills
// one Font of the table with separately allocated, cropped glyphs; measure_text then wraps the
// caller's string in place and records the line widths, and draw_text walks that altered string
// and the layout together. Both passes find glyphs through glyph_of, so measured widths and drawn
// advances agree. init_fonts has to come first, because the lookups depend on its character map.
const std::uint8_t kCharMap1250[kCharMap1250Size] = {
    200, 252, 233, 239, 228, 207, 141, 232, 236, 204, 188, 205, 140, 190, 196, 193, 201, 158, 142, 244, 246,
    211, 249, 218, 253, 214, 220, 138, 156, 221, 216, 157, 225, 237, 243, 250, 242, 210, 217, 212, 154, 248};

namespace {

// Resetting each glyph drops its pixel pointer, so a second call finds nothing left to free. The
// font's height and colour are left alone.
void free_font(Font& font) {
  for (Picture& glyph : font.glyphs) {
    std::free(glyph.pixels);
    glyph = Picture{};
  }
}

bool valid_number(int number) { return number >= 0 && number < kFontCount; }

// The glyph a character prints with: its own, else glyph 0, else none.
const Picture* glyph_of(const FontTable& table, const Font& font, unsigned char c) {
  const Picture* g = &font.glyphs[map_char(table, c)];
  // A cell that cropped to nothing was stored without pixels, so its character borrows glyph 0.
  // Null comes back only when glyph 0 is missing too.
  if (!g->pixels) g = &font.glyphs[0];
  return g->pixels ? g : nullptr;
}

// The advance is the cropped glyph width, not the cell width. No glyph counts as 0, which matches
// draw_text skipping such a character without moving x.
int advance_of(const FontTable& table, const Font& font, unsigned char c) {
  const Picture* g = glyph_of(table, font, c);
  return g ? g->width : 0;
}

}  // namespace

void init_fonts(FontTable& table, int charset) {
  for (Font& font : table.fonts) {
    free_font(font);
    font.height = 0;
    font.colour = kDefaultFontColour;
  }
  // The identity map has to be filled first, because the 1250 table replaces just the first 42
  // entries: character 128 then gives glyph 200, while 170 still gives 170.
  for (int i = 0; i < kCharMapSize; ++i) table.char_map[i] = static_cast<std::uint8_t>(128 + i);
  if (charset == 1250) std::memcpy(table.char_map, kCharMap1250, sizeof kCharMap1250);
}

void free_fonts(FontTable& table) {
  for (Font& font : table.fonts) free_font(font);
}

bool build_font(GraphicsState& gs, FontTable& table, int number, const char* file, int x0, int y0, int cell_w,
                int cell_h, std::uint32_t colour) {
  if (!valid_number(number) || x0 < 0 || y0 < 0 || cell_w <= 0 || cell_h <= 0) return false;
  Font& font = table.fonts[number];
  // The old glyphs go before the new picture is loaded, so a failed load leaves the font without
  // glyphs.
  free_font(font);
  Picture sheet;
  if (load_picture(gs, sheet, file) != 0 || !sheet.pixels) {
    free_picture(gs, sheet);
    return false;
  }
  const int bpp = std::max(1, sheet.depth / 8);
  const std::size_t cell_bytes = static_cast<std::size_t>(cell_w) * cell_h * bpp;
  // One scratch cell serves all the glyphs in turn; each glyph that is kept gets its own smaller
  // copy below.
  std::uint8_t* cell = static_cast<std::uint8_t*>(std::malloc(cell_bytes));
  if (!cell) {
    core::screen_message("Out of memory to create font %d.\n", number);
    free_picture(gs, sheet);
    return false;
  }
  // The height is set before the loop so that glyphs kept from a build that stops halfway still
  // have a line height to be drawn with.
  font.height = cell_h;
  bool complete = true;
  int x = x0, y = y0;
  for (int n = 0; n < kGlyphCount; ++n) {
    // This test must come before the row copies, which do no bounds checks of their own.
    if (x + cell_w > sheet.width || y + cell_h > sheet.height) {
      core::screen_message("Coordinate out of range for font %d.\n", number);
      complete = false;
      break;
    }
    const std::size_t sheet_pitch = static_cast<std::size_t>(sheet.width) * bpp, cell_pitch = static_cast<std::size_t>(cell_w) * bpp;
    // The sheet's rows are wider than the cell's, so the cell is packed row by row with its own
    // pitch.
    for (int r = 0; r < cell_h; ++r)
      std::memcpy(cell + cell_pitch * r, sheet.pixels + sheet_pitch * (y + r) + static_cast<std::size_t>(x) * bpp, cell_pitch);
    Picture glyph;
    glyph.width = cell_w;
    glyph.height = cell_h;
    glyph.depth = sheet.depth;
    glyph.pixels = cell;
    crop_picture(gs, glyph);
    // A cell with nothing left after cropping stores no glyph, and glyph_of later falls back to
    // glyph 0 for it.
    if (glyph.width > 0 && glyph.height > 0) {
      const std::size_t size = static_cast<std::size_t>(glyph.width) * glyph.height * bpp;
      std::uint8_t* own = static_cast<std::uint8_t*>(std::malloc(size));
      if (!own) {
        core::screen_message("Out of memory to create font %d.\n", number);
        complete = false;
        break;
      }
      std::memcpy(own, cell, size);
      glyph.pixels = own;
      glyph.kind = sheet.kind;
      glyph.palette = sheet.palette;
      font.glyphs[n] = glyph;
    }
    // Moves to the next row when the following cell would not fit whole. With x0 0, width 320 and
    // cells 32 wide, x 256 gives 320 and goes on to 288; there 352 is too much, so x returns to
    // x0.
    if (x + 2 * cell_w > sheet.width) {
      x = x0;
      y += cell_h;
    } else {
      x += cell_w;
    }
  }
  std::free(cell);
  free_picture(gs, sheet);
  // A build that stopped early keeps the font's previous colour.
  if (complete) font.colour = colour;
  return complete;
}

int font_height(const FontTable& table, int number) { return valid_number(number) ? table.fonts[number].height : 0; }

bool font_has_glyphs(const FontTable& table, int number) {
  if (!valid_number(number)) return false;
  for (const Picture& g : table.fonts[number].glyphs)
    if (g.pixels) return true;
  return false;
}

// Adds up advances character by character and, when a line passes the limit, breaks it at the last
// space. The breaks are written into the text itself, so draw_text must be given this same buffer
// afterwards.
bool measure_text(const FontTable& table, int number, char* text, int max_width, TextLayout& out) {
  out = TextLayout{};
  if (!valid_number(number) || !text) return false;
  const Font& font = table.fonts[number];
  int limit = max_width;
  int width = 0, widest = 0;
  std::size_t line_start = 0;
  auto end_line = [&](int w) {
    out.line_widths.push_back(w);
    widest = std::max(widest, w);
  };
  std::size_t i = 0;
  for (; text[i]; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || c == '\n') {
      // A CR LF pair is one break; skipping the LF here also makes line_start point past both.
      if (c == '\r' && text[i + 1] == '\n') ++i;
      end_line(width);
      width = 0;
      line_start = i + 1;
      continue;
    }
    width += advance_of(table, font, c);
    if (limit == -1 || width <= limit) continue;
    // Step back over the word being measured to the space before it on this line.
    int back = width;
    std::size_t j = i;
    while (j > line_start && text[j] != ' ') back -= advance_of(table, font, static_cast<unsigned char>(text[j--]));
    if (text[j] == ' ' && j >= line_start) {
      const int up_to = back - advance_of(table, font, ' ');
      if (up_to <= limit) {
        text[j] = '\n';
        end_line(up_to);
        // What remains is the part of the word already measured, which now opens the new line.
        width -= back;
        line_start = j + 1;
        continue;
      }
    }
    // The raised limit also holds for the lines that follow: a 70-wide word under limit 50 lets
    // later lines run to 70.
    limit = width;  // a word longer than the limit widens the text
  }
  // A text ending in a line break gets no extra empty line. An empty text has no lines and height
  // 0, which draw_text refuses.
  if (i > line_start) end_line(width);
  // With wrapping on, the picture is at least max_width wide even if the lines are shorter, so
  // alignment works within the whole box.
  out.width = std::max(max_width == -1 ? 0 : limit, widest);
  out.height = font.height * static_cast<int>(out.line_widths.size());
  return true;
}

namespace {

// Writes one glyph row into a text picture row, turning the font colour into the key.
void copy_glyph_row(const GraphicsState& gs, const Font& font, const Picture& glyph, const std::uint8_t* src, int count,
                    std::uint8_t* dst) {
  const PixelFormat& f = gs.format;
  const std::uint8_t* pal = glyph.palette ? glyph.palette : gs.palette;
  const std::uint32_t colour = font.colour & 0xFFFFFF;
  // Glyph and screen depths must match unless the glyph is 8-bit. For other pairs nothing is
  // written and the picture keeps its key there.
  if (f.depth == 32 && glyph.depth == 32) {
    for (int i = 0; i < count; ++i) {
      std::uint32_t v;
      std::memcpy(&v, src + 4 * i, 4);
      // The compare ignores the fourth byte, so its value cannot stop a pixel from matching the
      // font colour.
      if ((v & 0xFFFFFF) == colour) v = f.key24;
      std::memcpy(dst + 4 * i, &v, 4);
    }
  } else if (f.depth == 16 && glyph.depth == 16) {
    // Matching happens after packing, so near shades that pack to the same 16 bits as the font
    // colour turn transparent as well.
    const std::uint16_t packed = pack16(f, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    for (int i = 0; i < count; ++i) {
      std::uint16_t v;
      std::memcpy(&v, src + 2 * i, 2);
      if (v == packed) v = f.key16;
      std::memcpy(dst + 2 * i, &v, 2);
    }
  } else if (glyph.depth == 8) {
    // An 8-bit glyph is drawn through its palette, and its colours then meet the font colour
    // as screen pixels do (in 8-bit modes as palette colours, red in the lowest byte).
    const std::uint16_t packed = pack16(f, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    for (int i = 0; i < count; ++i) {
      const std::uint8_t* e = pal + 3 * src[i];
      if (f.depth == 32) {
        std::uint32_t v = e[2] | (e[1] << 8) | (e[0] << 16) | (std::uint32_t{kFourthByte} << 24);
        if ((v & 0xFFFFFF) == colour) v = f.key24;
        std::memcpy(dst + 4 * i, &v, 4);
      } else if (f.depth == 16) {
        std::uint16_t v = pack16(f, e[0], e[1], e[2]);
        if (v == packed) v = f.key16;
        std::memcpy(dst + 2 * i, &v, 2);
      } else {
        const bool clear = static_cast<std::uint32_t>(e[0] | (e[1] << 8) | (e[2] << 16)) == colour;
        dst[i] = clear ? f.key8 : src[i];  // indexes stay: the glyph shares the screen palette
      }
    }
  }
}

void fill_key(const PixelFormat& f, std::uint8_t* pixels, std::size_t count) {
  switch (f.depth) {
    case 32:
      for (std::size_t i = 0; i < count; ++i) std::memcpy(pixels + 4 * i, &f.key24, 4);
      break;
    case 16:
      for (std::size_t i = 0; i < count; ++i) std::memcpy(pixels + 2 * i, &f.key16, 2);
      break;
    default:
      std::memset(pixels, f.key8, count);
  }
}

}  // namespace

// Steps through text and layout.line_widths together, so both must come from the same measure_text
// call; its wraps are already line feeds here.
bool draw_text(const GraphicsState& gs, const FontTable& table, int number, const char* text, const TextLayout& layout,
               int alignment, Picture& out) {
  out = Picture{};
  if (!valid_number(number) || !text || layout.width <= 0 || layout.height <= 0) return false;
  const Font& font = table.fonts[number];
  const PixelFormat& f = gs.format;
  const int bpp = f.bytes_per_pixel;
  const std::size_t count = static_cast<std::size_t>(layout.width) * layout.height;
  auto* pixels = static_cast<std::uint8_t*>(std::malloc(count * bpp));
  if (!pixels) return false;
  fill_key(f, pixels, count);
  const std::size_t pitch = static_cast<std::size_t>(layout.width) * bpp;
  const int lines = static_cast<int>(layout.line_widths.size());
  int line = 0, x = 0;
  auto start_line = [&] {
    // A break after the last measured line makes line equal to lines; this keeps the lambda from
    // reading past line_widths, and the loop then ends.
    if (line >= lines) return;
    const int slack = layout.width - layout.line_widths[line];
    // For a 120-wide line in a 200-wide picture the slack is 80: right alignment starts at 80, the
    // centred ones at 40.
    x = alignment == kAlignRight ? slack : (alignment == kAlignCentre || alignment == kAlignAbove) ? slack / 2 : 0;
  };
  start_line();
  for (std::size_t i = 0; text[i] && line < lines; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || c == '\n') {
      if (c == '\r' && text[i + 1] == '\n') ++i;
      ++line;
      start_line();
      continue;
    }
    const Picture* g = glyph_of(table, font, c);
    if (!g) continue;
    const int gbpp = std::max(1, g->depth / 8);
    const int top = font.height * line + (font.height - g->height);
    // Only the part of the glyph inside the picture is copied.
    const int from_x = std::max(0, -x), to_x = std::min(g->width, layout.width - x);
    for (int r = std::max(0, -top); r < g->height && top + r < layout.height && from_x < to_x; ++r)
      copy_glyph_row(gs, font, *g, g->pixels + (static_cast<std::size_t>(r) * g->width + from_x) * gbpp, to_x - from_x,
                     pixels + pitch * (top + r) + static_cast<std::size_t>(x + from_x) * bpp);
    x += g->width;
  }
  out.width = layout.width;
  out.height = layout.height;
  out.depth = f.depth;
  out.pixels = pixels;
  out.kind = kKindPlain;
  return true;
}

}  // namespace vexa::graphics
