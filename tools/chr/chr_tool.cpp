// vexa-chr: compiles a character definition file into a character file with the engine's own
// compiler, lists what a character file holds, and draws every direction's frames side by side
// with their anchors marked, as the engine places them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "core/log.h"
#include "graphics/graphics_state.h"
#include "graphics/png_writer.h"
#include "storage/archive.h"
#include "tool_support.h"
#include "world/character.h"
#include "world/character_media.h"

namespace {

using namespace vexa;

// Runs one of three commands chosen in main. compile checks a definition by itself and then hands
// it to world::compile_character, info walks the blocks of a finished file and prints them, and
// sheet loads a file with its pixels and paints a PNG. compile and sheet go through a Media, which
// carries the key colour into the graphics state before anything is loaded. sheet visits the
// frames twice in the same order, first to size the cells and then to draw, and both passes rely
// on anchor_of.
constexpr const char* kTool = "vexa-chr";
constexpr int kCellMargin = 4;
constexpr int kMaxSheetSide = 16384;

int usage() {
  std::fprintf(stderr,
               "usage: vexa-chr compile [--key R,G,B] DEF OUT.chr   compile a definition file (animation\n"
               "                                       files beside DEF or in the current folder)\n"
               "       vexa-chr info CHR              directions, kinds, and per animation its frames\n"
               "       vexa-chr sheet [--key R,G,B] CHR OUT.png   every direction's frames with their\n"
               "                                       anchors marked\n"
               "--key gives the game's transparency colour (default 0,0,0); 8-bit frames are keyed by\n"
               "palette index R, as the engine draws them: frames made with vexa-flic --key 255,0,255\n"
               "need --key 255,0,255 here, or every frame keeps its whole picture as crop.\n");
  return 2;
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// "R,G,B" with each component 0..255.
bool parse_key(const std::string& text, core::Rgb& key) {
  int r, g, b;
  char extra;
  // The extra %c catches trailing text: "1,2,3" converts three items and passes, "1,2,3x" converts
  // four and "1,2" two, and both are refused.
  if (std::sscanf(text.c_str(), "%d,%d,%d%c", &r, &g, &b, &extra) != 3) return false;
  if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return false;
  key = core::Rgb{r, g, b};
  return true;
}

// The picture layer the engine's character code reads animation files through.
struct Media {
  // gs points at archives and media holds a reference to gs, so a Media has to stay where it was
  // built, and gs is declared before the member that refers to it.
  storage::Archives archives;
  core::Options options;
  graphics::GraphicsState gs;
  world::GraphicsCharacterMedia media{gs};
  Media(const std::string& folder, const core::Rgb& key) {
    gs.archives = &archives;
    // The key has to be in options before set_display_mode receives them; sheet later compares
    // pixels with the key8 that the graphics state holds.
    options.transparency = key;
    graphics::set_display_mode(gs, 1024, 768, 8, false, options);
    media.folder = folder;
  }
};

// Reads the definition twice: first into a scratch character, which gives messages with line
// numbers, then through the engine's compiler. A mistake found by the first reading leaves the
// output file untouched.
int compile(const std::string& def, const std::string& out, const core::Rgb& key) {
  Media m(folder_of(def), key);
  std::vector<std::uint8_t> text;
  if (!m.media.read_file(def.c_str(), text)) return tools::report_failure(kTool, "cannot read " + def);
  const std::string base = def.substr(def.rfind('/') == std::string::npos ? 0 : def.rfind('/') + 1);
  const bool jokes = strcasecmp(base.c_str(), world::kJokeDef) == 0;
  world::Character check;
  world::reset_character(check);
  std::vector<int> lines;
  int bad_line = 0;
  if (!world::read_definition(check, text, jokes, &lines, &bad_line)) {
    // read_definition fails in two ways: a nonzero bad_line points at a name that is too long, and
    // zero means too few names. With K = 5 a character needs 16 * 5 = 80.
    if (bad_line) return tools::report_failure(kTool, def + ":" + std::to_string(bad_line) + ": the name is too long");
    const int names = static_cast<int>(lines.size());
    return tools::report_failure(kTool, def + ": " + std::to_string(names) + " animation names, but " +
                                            (jokes ? std::string("a joke file needs at least 1")
                                                   : "this character needs " + std::to_string(16 * check.K)));
  }
  // lines[i] is the source line of table[i]. Blank names and "unused" in any letter case are slots
  // without a file and are passed over.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const char* name = check.table[i].name;
    if (!name[0] || strcasecmp(name, "unused") == 0) continue;
    if (m.media.frame_count(name) <= 0)
      return tools::report_failure(kTool, def + ":" + std::to_string(lines[i]) + ": cannot read animation file " + name);
  }
  world::CharacterState cs;
  cs.media = &m.media;
  world::Character c;
  if (world::compile_character(cs, c, out.c_str(), def.c_str()) != 0) {
    world::unload_character(c);
    return tools::report_failure(kTool, "compiling " + def + " into " + out + " failed (see the lines above)");
  }
  std::printf("%s: %d directions, K = %d, %d bytes of frames\n", out.c_str(), c.direction_count, c.K, c.total_size);
  world::unload_character(c);
  return 0;
}

// Reads every block of a character file without its pixels; false when it cannot be read.
bool read_structure(world::CharacterState& cs, world::Character& c, const std::string& path) {
  std::vector<std::uint8_t> data;
  if (!tools::read_file_bytes(path, data)) return false;
  world::reset_character(c);
  world::copy_name_field(c.file_name, path.c_str());
  world::ChrReader r{data.data(), data.size(), 0};
  // Stops at the end of the data or at the first block that read_block refuses; blocks read before
  // that stay in c and the result is still true. r points into data, which must outlive the loop.
  while (r.pos < r.size && world::read_block(cs, c, r, false, false)) {
  }
  return true;
}

const char* kKindNames[5] = {"start", "step 1", "step 2", "stop 1", "stop 2"};

int info(const std::string& path) {
  world::CharacterState cs;
  world::Character& c = cs.main;
  if (!read_structure(cs, c, path)) return tools::report_failure(kTool, "cannot read " + path);
  std::printf("%s: %d directions, K = %d\n", path.c_str(), c.direction_count, c.K);
  for (std::size_t i = 0; i < c.table.size(); ++i) {
    const world::CharAnimation& a = c.table[i];
    if (!a.used()) continue;
    // The table holds K slots per direction: with K = 5, slot 37 is direction 7, kind 2, printed
    // as "step 2".
    const int direction = static_cast<int>(i) / c.K, kind = static_cast<int>(i) % c.K;
    std::printf("animation %zu (direction %d%s%s): %s, %d frames, step %d\n", i, direction, c.K == 5 ? ", " : "",
                c.K == 5 ? kKindNames[kind] : "", a.name, a.frame_count, a.step);
    for (std::size_t j = 0; j < a.frames.size(); ++j) {
      const world::CharFrame& f = a.frames[j];
      std::printf("  frame %zu: offset %d,%d  picture %dx%d at %d,%d  crop %dx%d at %d,%d\n", j, f.offset_x, f.offset_y,
                  f.picture.width, f.picture.height, f.picture.x, f.picture.y, f.crop.w, f.crop.h, f.crop.x, f.crop.y);
    }
  }
  return 0;
}

// Where the engine puts the frame's picture relative to the character's feet.
void anchor_of(const world::Character& c, const world::CharAnimation& a, const world::CharFrame& f, int& ax, int& ay) {
  // With K = 5 the feet are the bottom centre of the crop box: a 20x50 crop at 10,5 gives 20,55.
  if (c.K == 5) {
    ax = f.crop.x + f.crop.w / 2;
    ay = f.crop.y + f.crop.h;
  } else {
    // Otherwise they are measured from the size of the animation's first frame, whichever frame f
    // is: a 64x100 first frame and offset 4,-2 give 28,102. The animation must have at least one
    // frame.
    ax = a.frames[0].picture.width / 2 - f.offset_x;
    ay = a.frames[0].picture.height - f.offset_y;
  }
}

int sheet(const std::string& path, const std::string& out, const core::Rgb& key) {
  Media m(folder_of(path), key);
  world::CharacterState cs;
  cs.media = &m.media;
  world::Character& c = cs.main;
  if (world::load_character(cs, c, path.c_str()) != 0) return tools::report_failure(kTool, "cannot read " + path);
  // Cells are as large as the largest frame around its anchor; a row per direction.
  int left = 0, up = 0, right = 1, down = 1, columns = 1, rows = 0;
  // Measures how far pictures reach on each side of their anchors. A lone 64x80 frame with its
  // anchor at 20,55 gives left 20, right 44, up 55 and down 25, so a cell of 72x88 with margins.
  for (int d = 0; d < 16; ++d) {
    int n = 0;
    for (int k = 0; k < c.K; ++k) {
      const world::CharAnimation* a = world::animation_of(c, d, k);
      if (!a || !a->used()) continue;
      for (const world::CharFrame& f : a->frames) {
        int ax, ay;
        anchor_of(c, *a, f, ax, ay);
        left = std::max(left, ax);
        up = std::max(up, ay);
        right = std::max(right, f.picture.width - ax);
        down = std::max(down, f.picture.height - ay);
        ++n;
      }
    }
    // A direction without frames takes no row, so a row number need not equal the direction
    // number; the drawing loop skips the same way.
    if (n) ++rows;
    columns = std::max(columns, n);
  }
  if (!rows) return tools::report_failure(kTool, path + " holds no frames");
  const int cw = left + right + 2 * kCellMargin, ch = up + down + 2 * kCellMargin;
  const long long W = static_cast<long long>(cw) * columns, H = static_cast<long long>(ch) * rows;
  if (W > kMaxSheetSide || H > kMaxSheetSide) return tools::report_failure(kTool, path + ": the sheet would be too large");
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(W * H * 3), 96);
  auto put = [&](long long x, long long y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (x < 0 || y < 0 || x >= W || y >= H) return;
    std::uint8_t* p = rgb.data() + (y * W + x) * 3;
    p[0] = r, p[1] = g, p[2] = b;
  };
  int row = 0;
  for (int d = 0; d < 16; ++d) {
    int column = 0;
    for (int k = 0; k < c.K; ++k) {
      const world::CharAnimation* a = world::animation_of(c, d, k);
      if (!a || !a->used()) continue;
      for (const world::CharFrame& f : a->frames) {
        const long long ox = static_cast<long long>(column) * cw + kCellMargin + left;  // the feet
        const long long oy = static_cast<long long>(row) * ch + kCellMargin + up;
        int ax, ay;
        anchor_of(c, *a, f, ax, ay);
        // A frame without pixels draws no picture but still gets its cell and cross.
        for (int y = 0; y < f.picture.height && f.picture.pixels; ++y)
          for (int x = 0; x < f.picture.width; ++x) {
            const std::uint8_t index = f.picture.pixels[static_cast<std::size_t>(y) * f.picture.width + x];
            if (index == m.gs.format.key8) continue;
            // Palette entries are four bytes with blue first, hence the reversed order.
            const std::uint8_t* q = a->palette + index * 4;
            put(ox - ax + x, oy - ay + y, q[2], q[1], q[0]);
          }
        // Drawn after the picture so that the cross stays visible on top of it; its arms of 3
        // pixels fit within the cell margin of 4.
        for (int i = -3; i <= 3; ++i) {
          put(ox + i, oy, 255, 0, 0);
          put(ox, oy + i, 255, 0, 0);
        }
        ++column;
      }
    }
    if (column) ++row;
  }
  // Written beside the target and renamed over it: a failed write leaves no half picture.
  const std::string temp = out + ".tmp";
  if (!graphics::write_png_rgb(temp.c_str(), rgb.data(), static_cast<int>(W), static_cast<int>(H)) ||
      std::rename(temp.c_str(), out.c_str()) != 0) {
    std::remove(temp.c_str());
    return tools::report_failure(kTool, "cannot write " + out);
  }
  std::printf("%s: %d rows of up to %d frames\n", out.c_str(), rows, columns);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Also catches an empty command line, which is what makes args[0] usable below.
  if (tools::asks_for_help(args)) return usage();
  tools::log_to_stderr_fatal_fails();
  core::log_state().loglevel = 2;
  core::Rgb key = core::Options{}.transparency;  // the engine's own default
  // --key is taken just after the command word, and not for info. Removing its two words lets the
  // size tests below see one layout: "sheet --key 0,0,0 a.chr a.png" shrinks from five words to
  // three.
  if (args.size() >= 3 && args[1] == "--key" && args[0] != "info") {
    if (!parse_key(args[2], key)) return tools::report_failure(kTool, "bad key colour " + args[2]);
    args.erase(args.begin() + 1, args.begin() + 3);
  }
  if (args[0] == "compile" && args.size() == 3) return compile(args[1], args[2], key);
  if (args[0] == "info" && args.size() == 2) return info(args[1]);
  if (args[0] == "sheet" && args.size() == 3) return sheet(args[1], args[2], key);
  return usage();
}
