// vexa-font: renders a TrueType or OpenType font at a pixel size into a font picture for the
// font instruction and prints the parameters (x, y, w, h, colour) that build a font from it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "font_sheet.h"

using vexa::font_tool::Rgb;

namespace {

// Turns command-line words into SheetOptions, has render_sheet draw the glyph cells and write_bmp
// store them, then prints the numbers a script needs to use the picture. Parsing is one pass in
// which unset options keep the defaults of SheetOptions. The colours are compared with each other
// before any rendering. Bad arguments and clashing colours exit with 2, and a failed render or
// write exits with 1.
int usage() {
  std::fprintf(stderr,
               "usage: vexa-font FONT.ttf PIXELS -o OUT.bmp [--cell W H] [--origin X Y] [--colour R,G,B]\n"
               "                 [--outline [R,G,B]] [--shadow [R,G,B]] [--key R,G,B] [--fill R,G,B]\n"
               "Renders the 256 characters of Windows-1250 into 16 x 16 cells on the key colour; each\n"
               "glyph stands in a box of the fill colour as wide as its advance. Give the printed\n"
               "colour to the font instruction: the fill then turns transparent. Keep the fill's red\n"
               "and blue equal so that one value serves 16-bit and 32-bit modes.\n");
  return 2;
}

// Succeeds only on exactly three conversions: the trailing %c catches leftovers, so "1,2,3x"
// converts four and is refused. out is written only on success, which lets a caller try a word and
// keep its default. Null, meaning no word is left, counts as a failure.
bool parse_rgb(const char* text, Rgb& out) {
  int r, g, b;
  char extra;
  if (!text || std::sscanf(text, "%d,%d,%d%c", &r, &g, &b, &extra) != 3) return false;
  if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return false;
  out = {r, g, b};
  return true;
}

bool parse_int(const char* text, int& out) {
  if (!text) return false;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  // end == text catches a word without digits, and *end catches trailing characters, as in "16px".
  if (end == text || *end || v < -100000 || v > 100000) return false;
  out = static_cast<int>(v);
  return true;
}

bool same(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace

int main(int argc, char** argv) {
  vexa::font_tool::SheetOptions o;
  const char* font = nullptr;
  const char* out = nullptr;
  bool have_size = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // next and after become null past the last argument; the parse helpers refuse null, so the
    // branches need no count check of their own.
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    const char* after = i + 2 < argc ? argv[i + 2] : nullptr;
    if (!std::strcmp(a, "-o") && next) {
      out = argv[++i];
    } else if (!std::strcmp(a, "--cell")) {
      if (!parse_int(next, o.cell_w) || !parse_int(after, o.cell_h)) return usage();
      i += 2;
    } else if (!std::strcmp(a, "--origin")) {
      if (!parse_int(next, o.origin_x) || !parse_int(after, o.origin_y)) return usage();
      i += 2;
    } else if (!std::strcmp(a, "--colour") || !std::strcmp(a, "--color")) {
      if (!parse_rgb(next, o.colour)) return usage();
      ++i;
    } else if (!std::strcmp(a, "--key")) {
      if (!parse_rgb(next, o.key)) return usage();
      ++i;
    } else if (!std::strcmp(a, "--fill")) {
      if (!parse_rgb(next, o.fill)) return usage();
      ++i;
    } else if (!std::strcmp(a, "--outline")) {
      o.outline = true;
      // The colour is optional: when the next word is not a colour, i stays put and the word is
      // read as an argument of its own. "--outline arial.ttf" keeps the black ring and still takes
      // the font.
      if (parse_rgb(next, o.outline_colour)) ++i;
    } else if (!std::strcmp(a, "--shadow")) {
      o.shadow = true;
      if (parse_rgb(next, o.shadow_colour)) ++i;
    } else if (a[0] == '-' && a[1]) {
      // Also reached by "-o" as the last word, since its branch needs a following one.
      return usage();
    } else if (!font) {
      font = a;
    } else if (!have_size) {
      if (!parse_int(a, o.pixel_size)) return usage();
      have_size = true;
    } else {
      return usage();
    }
  }
  if (!font || !have_size || !out) return usage();
  // The outline and shadow colours are checked even when those effects are off, so a black fill is
  // refused against their black defaults.
  for (const Rgb* c : {&o.colour, &o.outline_colour, &o.shadow_colour}) {
    if (same(*c, o.fill) || same(*c, o.key)) {
      std::fprintf(stderr, "vexa-font: the glyph colours must differ from the fill and the key\n");
      return 2;
    }
  }
  if (same(o.fill, o.key)) {
    std::fprintf(stderr, "vexa-font: the fill must differ from the key\n");
    return 2;
  }
  vexa::font_tool::Sheet sheet;
  std::string error;
  if (!vexa::font_tool::render_sheet(font, o, sheet, error)) {
    std::fprintf(stderr, "vexa-font: %s\n", error.c_str());
    return 1;
  }
  if (!vexa::font_tool::write_bmp(out, sheet)) {
    std::fprintf(stderr, "vexa-font: cannot write %s\n", out);
    return 1;
  }
  std::printf("%s: %d x %d, cells of %d x %d\n", out, sheet.width, sheet.height, sheet.cell_w, sheet.cell_h);
  // The cell size comes from the sheet, not the options, where 0 stands for a fitted size.
  std::printf("OP_CREATE_FONT x=%d y=%d w=%d h=%d colour=%u\n", o.origin_x, o.origin_y, sheet.cell_w, sheet.cell_h,
              vexa::font_tool::fill_value_32(o.fill));
  // The two values differ only in the places of red and blue. The default fill 128,0,128 gives
  // 8388736 both ways, so no second line is printed.
  if (fill_value_32(o.fill) != fill_value_16(o.fill))
    std::printf("in 16-bit modes colour=%u\n", vexa::font_tool::fill_value_16(o.fill));
  return 0;
}
