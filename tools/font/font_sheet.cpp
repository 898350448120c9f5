// Renders the 256 glyph cells of a font picture through FreeType: each Windows-1250 character
// at its place in a 16 x 16 grid, standing on a common baseline, drawn without antialiasing so
// that no pixel blends with a background the engine cannot know.
#include "font_sheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>

#include "platform/cp1250.h"

namespace vexa::font_tool {

namespace {

// Draws a whole font into one RGB picture of 16 x 16 equal cells and saves it as a BMP.
// render_sheet measures the glyphs first, since the cell size and so the picture size follow from
// the widest advance and the font's height. It then floods the picture with the key colour and
// draws glyph by glyph: a filled box as wide as the advance, then shadow, outline and body. Canvas
// writes the pixels, and Library frees the FreeType handles on every way out.
constexpr int kGrid = 16;
constexpr int kInkThreshold = 128;  // coverage from which a pixel is ink
constexpr int kMaxCell = 256;

struct Library {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The face goes before the library because FT_Done_FreeType destroys the faces it owns, after
  // which the handle would be dead. Null handles are skipped, so early returns work at any stage.
  ~Library() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

// The font's character for glyph cell n: control codes and unused places stay empty.
std::uint32_t code_point_of(int n) {
  if (n < 32 || n == 127) return 0;
  return platform::cp1250_to_unicode(n);
}

// Refers to the caller's sheet, whose width, height and rgb must be set before the first put.
// Pixels outside the sheet are dropped.
struct Canvas {
  Sheet& sheet;
  void put(int x, int y, const Rgb& c) {
    if (x < 0 || y < 0 || x >= sheet.width || y >= sheet.height) return;
    std::uint8_t* p = &sheet.rgb[(static_cast<std::size_t>(y) * sheet.width + x) * 3];
    p[0] = static_cast<std::uint8_t>(c.r);
    p[1] = static_cast<std::uint8_t>(c.g);
    p[2] = static_cast<std::uint8_t>(c.b);
  }
};

}  // namespace

// Red lands in the high byte: r = 1, g = 2, b = 3 gives 0x010203. Nothing is masked, so the
// channels must be 0..255 here and in fill_value_16.
std::uint32_t fill_value_32(const Rgb& c) {
  return static_cast<std::uint32_t>((c.r << 16) | (c.g << 8) | c.b);
}
// The reverse order, with red in the low byte: the same colour gives 0x030201.
std::uint32_t fill_value_16(const Rgb& c) {
  return static_cast<std::uint32_t>(c.r | (c.g << 8) | (c.b << 16));
}

bool render_sheet(const std::string& font_file, const SheetOptions& o, Sheet& out, std::string& error) {
  if (o.pixel_size < 4 || o.pixel_size > 200) {
    error = "the pixel size must be 4..200";
    return false;
  }
  Library ft;
  if (FT_Init_FreeType(&ft.library) != 0) {
    error = "FreeType does not start";
    return false;
  }
  if (FT_New_Face(ft.library, font_file.c_str(), 0, &ft.face) != 0) {
    error = "cannot read the font " + font_file;
    return false;
  }
  if (FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(o.pixel_size)) != 0) {
    error = "the font has no size " + std::to_string(o.pixel_size);
    return false;
  }
  const int pad = o.outline ? 1 : 0;
  // An outline needs a pixel on both sides and a shadow one more to the right and below, so both
  // together add 3 in each direction.
  const int extra = 2 * pad + (o.shadow ? 1 : 0);
  const int ascender = static_cast<int>(ft.face->size->metrics.ascender >> 6);
  // FreeType counts in 1/64 pixel with the descender negative. The shift rounds down, so -200
  // becomes -4 and then 4, leaving enough room below the baseline.
  const int descender = static_cast<int>(-(ft.face->size->metrics.descender >> 6));
  int max_advance = 0;
  for (int n = 0; n < kGrid * kGrid; ++n) {
    const std::uint32_t cp = code_point_of(n);
    if (!cp || FT_Load_Char(ft.face, cp, FT_LOAD_DEFAULT) != 0) continue;
    max_advance = std::max(max_advance, static_cast<int>(ft.face->glyph->advance.x >> 6));
  }
  // Failures before this point leave the caller's sheet untouched.
  out = Sheet{};
  out.cell_w = o.cell_w > 0 ? o.cell_w : max_advance + extra;
  out.cell_h = o.cell_h > 0 ? o.cell_h : ascender + descender + extra;
  if (out.cell_w <= 0 || out.cell_h <= 0 || out.cell_w > kMaxCell || out.cell_h > kMaxCell || o.origin_x < 0 ||
      o.origin_y < 0) {
    error = "the cells must be 1..256 pixels and the origin not negative";
    return false;
  }
  out.width = o.origin_x + kGrid * out.cell_w;
  out.height = o.origin_y + kGrid * out.cell_h;
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  Canvas canvas{out};
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) canvas.put(x, y, o.key);

  // The baseline leaves room for the descenders; a cell smaller than the font cuts the top.
  const int baseline = std::max(0, out.cell_h - descender - pad - (o.shadow ? 1 : 0));
  for (int n = 0; n < kGrid * kGrid; ++n) {
    const std::uint32_t cp = code_point_of(n);
    if (!cp) continue;
    const FT_UInt index = FT_Get_Char_Index(ft.face, cp);
    // Index 0 stands for a character the font lacks. Its cell stays in the key colour, except for
    // the space, which is let through.
    if (index == 0 && cp != ' ') continue;
    if (FT_Load_Glyph(ft.face, index, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = ft.face->glyph;
    // Cells run row by row: character 65 sits in column 1 of row 4.
    const int cx = o.origin_x + (n % kGrid) * out.cell_w, cy = o.origin_y + (n / kGrid) * out.cell_h;
    // The outline's right side and the shadow may use the side bearing of the next glyph.
    const int advance = std::min(out.cell_w, static_cast<int>(g->advance.x >> 6) + pad + (o.shadow ? 1 : 0));
    if (advance <= 0) continue;
    // The whole advance over the whole height: cropping keeps both, and drawing drops the fill.
    for (int y = 0; y < out.cell_h; ++y)
      for (int x = 0; x < advance; ++x) canvas.put(cx + x, cy + y, o.fill);
    const FT_Bitmap& bm = g->bitmap;
    // Turns coverage into a yes or no. Positions outside the bitmap are not ink, and rows are
    // pitch bytes apart, which can be more than the width.
    auto ink = [&](int bx, int by) {
      if (bx < 0 || by < 0 || bx >= static_cast<int>(bm.width) || by >= static_cast<int>(bm.rows)) return false;
      return bm.buffer[by * bm.pitch + bx] >= kInkThreshold;
    };
    // bitmap_top counts upwards from the baseline, so baseline 14 and bitmap_top 12 put the first
    // row at 2. The pad shifts the glyph right to free a column for the outline.
    const int left = pad + g->bitmap_left, top = baseline - g->bitmap_top;
    auto paint = [&](int dx, int dy, const Rgb& colour) {
      for (int by = 0; by < static_cast<int>(bm.rows); ++by)
        for (int bx = 0; bx < static_cast<int>(bm.width); ++bx) {
          if (!ink(bx, by)) continue;
          const int x = left + bx + dx, y = top + by + dy;
          // Clips to the advance box, which is tighter than Canvas, so that no stroke runs into a
          // neighbouring cell or past the fill.
          if (x >= 0 && x < advance && y >= 0 && y < out.cell_h) canvas.put(cx + x, cy + y, colour);
        }
    };
    // ink reads one byte per pixel, which fits the grey mode; a glyph in another format keeps just
    // its fill.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
    // Later layers cover earlier ones, so the order must stay shadow, outline, body.
    if (o.shadow) paint(1, 1, o.shadow_colour);
    if (o.outline)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (dx || dy) paint(dx, dy, o.outline_colour);
    paint(0, 0, o.colour);
  }
  return true;
}

bool write_bmp(const std::string& path, const Sheet& s) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // Rows must end on a 4-byte boundary: width 5 gives 15 bytes and 1 of padding. The outer % 4
  // turns 4 into 0 for rows that already fit.
  const int row = s.width * 3, pad = (4 - row % 4) % 4;
  const std::uint32_t data = static_cast<std::uint32_t>((row + pad) * s.height);
  std::vector<std::uint8_t> b;
  // Appends the low n bytes of v, lowest first, as BMP expects.
  auto put = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  b.push_back('B');
  b.push_back('M');
  // 54 is the 14-byte file header plus the 40-byte info header, where the pixels begin.
  put(54 + data, 4), put(0, 4), put(54, 4);
  put(40, 4), put(static_cast<std::uint32_t>(s.width), 4), put(static_cast<std::uint32_t>(s.height), 4);
  put(1, 2), put(24, 2), put(0, 4), put(data, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
  // The positive height in the header means bottom row first, so the rows go out in reverse, each
  // pixel as blue, green, red.
  for (int y = s.height - 1; y >= 0; --y) {
    const std::uint8_t* p = &s.rgb[static_cast<std::size_t>(y) * row];
    for (int x = 0; x < s.width; ++x) b.insert(b.end(), {p[3 * x + 2], p[3 * x + 1], p[3 * x]});
    for (int i = 0; i < pad; ++i) b.push_back(0);
  }
  const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace vexa::font_tool
