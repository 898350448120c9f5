// Spoken texts and choice menus: building the text (font picture or bitmap lines with a shaded
// box), the speech sample, the talking main character, the per-frame update and the ends.
#include "interaction/tell.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/log.h"
#include "graphics/bw_overlay.h"
#include "graphics/graphics_state.h"
#include "script/script.h"
#include "world/world.h"

namespace vexa::interaction {

// Indexed by a tenth of the text speed, so higher speeds give shorter times. The negative first
// entry makes reading_time negative, and tell_tick neither counts such a timer down nor sees it
// reach 0: the text stays until something else ends it.
const int kReadingFactor[kReadingFactors] = {-332, 631, 398, 251, 158, 100, 63, 40, 25, 16, 10};

namespace {

constexpr int kMinReadLength = 20;
constexpr int kDefaultTellX = 150, kDefaultTellY = 100;
constexpr int kTextDepth = -8, kBoxDepth = -7, kMenuFontDepth = -9;
constexpr int kBoxMargin = 4;
constexpr int kKindTextLines = 6, kKindChecker = 2, kKindGrey = 4;
constexpr std::uint8_t kNoOption = 255;

std::int32_t engine_int(Texts& t, int index) { return t.script->engine.ints[index]; }

// A zero mask shows every option; otherwise bit n decides. Mask 5 has bits 0 and 2 set, so options
// 0 and 2 are shown and option 1 is hidden.
bool option_shown(std::int32_t mask, int n) {
  return mask == 0 || static_cast<std::int32_t>(static_cast<std::uint32_t>(mask) & (1u << (n % 32))) > 0;
}

bool sound_on(const Texts& t) { return t.mixer && t.mixer->sound_available.load(); }

// The serial tells a newly loaded screen from the one the text was built on, which comparing
// screen pointers could not do reliably if the memory were reused.
bool same_screen(const Texts& t) { return t.world && t.world->screen && t.world->screen_serial == t.tell.screen_serial; }

// A text outlives nothing of the screen it was shown on: after a screen change its items and
// its owner's process are gone, so it is forgotten without waking anybody.
bool forget_if_stale(Texts& t) {
  if (!t.tell.shown || same_screen(t)) return false;
  drop_text(t);
  return true;
}

// The mixer has to stop the sample before its data is released. Clearing speech_loaded also hands
// the decision about when the text ends back to the timer in tell_tick.
void stop_speech(Texts& t) {
  TellState& s = t.tell;
  if (!s.speech_loaded) return;
  if (t.mixer) sound::stop_sample(*t.mixer, s.speech);
  sound::release_sample(s.speech);
  s.speech = sound::Sample{};
  s.speech_loaded = false;
  s.speech_handle = -1;
}

bool speech_playing(Texts& t) {
  return t.tell.speech_loaded && t.mixer && sound::read_handle(*t.mixer, t.tell.speech_handle) >= 0;
}

void remove_items(Texts& t) {
  TellState& s = t.tell;
  // On another screen the items have gone with the old one, so the pointers are only cleared and
  // not passed to remove_sprite.
  if (same_screen(t)) {
    world::remove_sprite(*t.world, *t.world->screen, s.text_item);
    world::remove_sprite(*t.world, *t.world->screen, s.box_item);
  }
  s.text_item = nullptr;
  s.box_item = nullptr;
  s.menu_pixels.clear();
  s.font_menu = false;
}

// The text to show: a named text of texts.adb or the dialog's line, else the message that
// tells the player what is wrong.
std::string text_to_show(Texts& t, const char* name) {
  char message[160];
  if (!name) {
    if (!t.dialog.line.empty()) return t.dialog.line;
    core::log_printf(3, "Default text has zero size\n");
    return "VEXA_INTERNAL: Default text has zero size\n";
  }
  std::vector<std::uint8_t> record;
  if (!t.world->data.texts->open() || !t.world->data.texts->fetch(name, record)) {
    core::log_printf(1, "Cannot find text name '%s'.\n", name);
    std::snprintf(message, sizeof message, "VEXA_INTERNAL: Cannot find text name '%s'.\n", name);
    return message;
  }
  // The text ends at the first zero byte or at the end of the record, so a record without a
  // terminator is read no further than its size.
  std::size_t length = 0;
  while (length < record.size() && record[length]) ++length;
  if (length == 0) {
    core::log_printf(3, "Text '%s' has zero size\n", name);
    std::snprintf(message, sizeof message, "VEXA_INTERNAL: Text '%s' has zero size\n", name);
    return message;
  }
  if (length > kTellTextMax) {
    core::log_printf(1, "Text '%s' is too long (%zu bytes, at most %zu).\n", name, length, kTellTextMax);
    std::snprintf(message, sizeof message, "VEXA_INTERNAL: Text '%s' is too long\n", name);
    return message;
  }
  return std::string(reinterpret_cast<const char*>(record.data()), length);
}

// The point a text stands at: the region's reference point, else the view plus (150, 100).
void text_position(Texts& t, const char* region, int& x, int& y) {
  const world::Screen& screen = *t.world->screen;
  // These defaults also stand when the named region cannot be read, so a wrong region name moves
  // the text but does not suppress it.
  x = screen.scroll_x + kDefaultTellX;
  y = screen.scroll_y + kDefaultTellY;
  if (!region) return;
  world::Region* r = world::read_region(*t.world->data.regions, region, nullptr);
  if (!r) {
    core::log_printf(1, "Cannot find region name %s.\n", region);
    return;
  }
  x = r->anchor_x;
  y = r->anchor_y;
  world::free_region(r);
}

// Draws the displayed lines into a one-bit bitmap of width x height with the built-in font.
std::uint8_t* draw_bitmap_lines(const char* lines, int width, int height) {
  // The bit count is rounded up to whole bytes: 3 x 3 pixels are 9 bits and take (9 + 7) / 8 = 2
  // bytes.
  const std::size_t bytes = (static_cast<std::size_t>(width) * height + 7) / 8;
  auto* bits = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
  if (!bits) return nullptr;
  std::string line;
  int row = 0;
  // The terminator is handled like a line break before the loop ends, or the last line would never
  // be drawn.
  for (const char* p = lines;; ++p) {
    if (*p == '\n' || *p == '\0') {
      graphics::bw_text(bits, 0, row * kBitmapCellH, line.c_str(), width, height);
      line.clear();
      ++row;
      if (*p == '\0') break;
    } else {
      line.push_back(*p);
    }
  }
  return bits;
}

// Step 2 of a tell: builds the text or menu on the current screen; false when nothing shows.
bool build_text(Texts& t, const char* region, const char* text_name, std::int32_t mask, bool select) {
  TellState& s = t.tell;
  world::WorldState& w = *t.world;
  world::Screen& screen = *w.screen;
  int x = 0, y = 0;
  text_position(t, region, x, y);
  std::string text = text_to_show(t, text_name);
  // The byte 255 reads as -1 in the signed line_option, so lines that carry no option count as
  // "outside" in option_at.
  std::memset(s.line_option, static_cast<int>(kNoOption), sizeof s.line_option);
  // Only plain texts need these: tell_tick does not look at the timer of a menu and sets a menu's
  // marks afresh on each call.
  if (!select) {
    s.timer = reading_time(static_cast<int>(text.size()), engine_int(t, script::kVarTextSpeed));
    std::memset(s.line_mark, kMarkNormal, sizeof s.line_mark);
  }
  const char* shown_name = text_name ? text_name : "";
  s.screen_serial = w.screen_serial;
  if (engine_int(t, script::kVarSubtitles) != 0) {
    // npc_next is still needed here to choose the font; start_talking clears it, so the text has
    // to be built first.
    const int font = engine_int(t, s.npc_next ? script::kVarNpcTellFont : script::kVarTellFont);
    if (select) {
      // The 1 x 1 cell is a placeholder because the returned size is not used: the call is made to
      // drop the hidden options from the text and to fill line_option.
      layout_text(text.data(), 1, 1, s.line_option, mask);
      s.text_item = make_text(t, nullptr, x, y, graphics::kAlignLeft, text.c_str(), font, -1);
      s.line_height = graphics::font_height(*t.fonts, font);
      if (s.text_item && s.text_item->picture.pixels) {
        const world::PictureDesc& p = s.text_item->picture;
        // Keeps the unlit pixels so that relight_font_menu can start from them each time the
        // highlight moves.
        s.menu_pixels.assign(p.pixels, p.pixels + static_cast<std::size_t>(p.width) * p.height * (p.depth / 8));
        s.font_menu = true;
      }
    } else {
      // Subtitles take their place from the engine variables, shifted by the scroll into world
      // coordinates; the region's point is used only by menus and bitmap texts.
      s.text_item = make_text(t, nullptr, engine_int(t, script::kVarSubtitleX) + screen.scroll_x,
                              engine_int(t, script::kVarSubtitleY) + screen.scroll_y,
                              engine_int(t, script::kVarSubtitleType), text.c_str(), font,
                              engine_int(t, script::kVarSubtitleWidth));
    }
    if (!s.text_item) {
      core::log_printf(3, "Text %s area has zero size\n", shown_name);
      return false;
    }
    return true;
  }
  // The layout works inside the string's own buffer and may shorten the text, so from here on only
  // its terminator marks the end, not text.size().
  LayoutSize size = layout_text(text.data(), kBitmapCellW, kBitmapCellH, s.line_option, mask);
  if (size.width <= 0 || size.height <= 0) {
    core::log_printf(3, "Text %s area has zero size\n", shown_name);
    return false;
  }
  std::uint8_t* bits = draw_bitmap_lines(text.c_str(), size.width, size.height);
  if (!bits) return false;
  world::PictureDesc lines;
  lines.width = size.width;
  lines.height = size.height;
  lines.depth = 1;
  lines.pitch = size.width / 8;
  lines.x = x;
  lines.y = y;
  lines.pixels = bits;
  lines.kind = kKindTextLines;
  // This points at line_mark itself and is no copy, which is why tell_tick only has to ask for a
  // redraw of a bitmap menu after mark_lines has changed the marks.
  lines.palette = s.line_mark;  // the colour of each band of 16 rows
  s.text_item = world::add_sprite(w, screen, lines, kTextDepth, nullptr, "Tell text", true);
  if (!s.text_item) return false;
  world::PictureDesc box;
  // The box reaches 4 pixels past the text on each side: an 80 x 32 text gets an 88 x 40 box.
  box.x = x - kBoxMargin;
  box.y = y - kBoxMargin;
  box.width = size.width + 2 * kBoxMargin;
  box.height = size.height + 2 * kBoxMargin;
  box.kind = w.bits == 8 ? kKindGrey : kKindChecker;
  s.box_item = world::add_sprite(w, screen, box, kBoxDepth, nullptr, "Tell shbox");
  return true;
}

// Starts the speech sample; false when none could be loaded.
bool start_speech(Texts& t, const char* file) {
  TellState& s = t.tell;
  sound::SampleLoadOptions options;
  options.sound_available = sound_on(t);
  // Without archives the result counts as a failed load. The mixer is used unchecked further down,
  // so call this only when sound_on is true, as tell does.
  const int result = t.archives ? sound::load_sample(*t.archives, s.speech, file, sound::kSampleSpeech, options) : 1;
  core::log_printf(result ? 2 : 4, "sample %s load: %d\n", file, result);
  if (result != 0) {
    sound::release_sample(s.speech);
    s.speech = sound::Sample{};
    return false;
  }
  s.speech_loaded = true;
  // The handle is reset before its address goes to play_sample, so that the handle of an earlier
  // speech cannot be taken for this one.
  s.speech_handle = -1;
  sound::play_sample(*t.mixer, &s.speech_handle, s.speech);
  return true;
}

// Marks the lines of the option under (x, y); the option, or -1 outside the text.
int option_at(const TellState& s, const world::SceneItem& item, int x, int y, int line_height) {
  const world::PictureDesc& p = item.picture;
  if (line_height <= 0 || x < p.x || x >= p.x + p.width || y < p.y || y >= p.y + p.height) return -1;
  const int line = (y - p.y) / line_height;
  return line < kMenuLines ? s.line_option[line] : -1;
}

// An option may cover several lines, and all of them are marked. A negative option clears every
// mark.
void mark_lines(TellState& s, int option) {
  std::memset(s.line_mark, kMarkNormal, sizeof s.line_mark);
  if (option < 0) return;
  for (int i = 0; i < kMenuLines; ++i)
    if (s.line_option[i] == option) s.line_mark[i] = kMarkHighlight;
}

// Doubles the colour channels of the non-key pixels of rows y0..y0+h (the menu highlight).
void lighten_rows(const graphics::PixelFormat& f, std::uint8_t* pixels, int width, int height, int y0, int h) {
  // The band is clipped to the picture, as the last line's band may reach below it.
  const int y1 = std::min(height, y0 + h);
  for (int y = std::max(0, y0); y < y1; ++y) {
    if (f.bytes_per_pixel == 4) {
      std::uint8_t* p = pixels + static_cast<std::size_t>(y) * width * 4;
      for (int i = 0; i < width; ++i, p += 4) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        // Key pixels keep their exact value, since a changed one would no longer be recognised as
        // the key colour.
        if (graphics::is_key32(f, v)) continue;
        // Channels stop at 255: 100 becomes 200 and 180 becomes 255. The fourth byte is left as it
        // is.
        for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::min(255, p[c] * 2));
      }
    } else if (f.bytes_per_pixel == 2) {
      std::uint8_t* p = pixels + static_cast<std::size_t>(y) * width * 2;
      // The format is either 5-6-5 with red at bit 11 or 5-5-5 with red at bit 10. Each channel is
      // doubled on its own and held to its maximum, so a red of 20 gives 31 and cannot spill into
      // its neighbours.
      const int green_bits = f.green_6bit ? 6 : 5, red_shift = f.green_6bit ? 11 : 10;
      const int green_max = (1 << green_bits) - 1;
      for (int i = 0; i < width; ++i, p += 2) {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        if (graphics::is_key16(f, v)) continue;
        const int r = std::min(31, ((v >> red_shift) & 31) * 2);
        const int g = std::min(green_max, ((v >> 5) & green_max) * 2);
        const int b = std::min(31, (v & 31) * 2);
        v = static_cast<std::uint16_t>((r << red_shift) | (g << 5) | b);
        std::memcpy(p, &v, 2);
      }
    }
  }
}

// Redraws a font menu from its unlit picture with the option's lines lightened.
void relight_font_menu(Texts& t, int option) {
  TellState& s = t.tell;
  world::WorldState& w = *t.world;
  // Copied before the old sprite is removed, because the new one takes over its size, place and
  // format.
  world::PictureDesc p = s.text_item->picture;
  const std::size_t bytes = s.menu_pixels.size();
  auto* pixels = static_cast<std::uint8_t*>(std::malloc(bytes));
  if (!pixels) return;
  // Starting from the unlit copy keeps the highlight from building up and returns the previously
  // lit lines to normal. An option of -1 therefore gives the plain menu.
  std::memcpy(pixels, s.menu_pixels.data(), bytes);
  for (int i = 0; i < kMenuLines && option >= 0; ++i)
    if (s.line_option[i] == option)
      lighten_rows(t.graphics->format, pixels, p.width, p.height, i * s.line_height, s.line_height);
  p.pixels = pixels;
  world::remove_sprite(w, *w.screen, s.text_item);
  s.text_item = world::add_sprite(w, *w.screen, p, kMenuFontDepth, nullptr, "select fontpic", true);
}

// Pushes the chosen option onto the waiting script's stack; false when the stack is full.
bool push_choice(Texts& t, int option) {
  script::Process* owner = t.tell.owner;
  // With no script waiting there is nobody to answer, and that counts as success so that the menu
  // can close. On a full stack tell_click leaves the menu up instead.
  if (!owner) return true;
  if (owner->sp >= script::kStackSize - 1) {
    core::log_printf(1, "stack overflow\n");
    return false;
  }
  owner->stack[owner->sp++] = option;
  return true;
}

void start_talking(Texts& t) {
  TellState& s = t.tell;
  script::VarTable& vars = t.script->vars;
  // npc_next covers one tell only. The speaker is then not the main character, so its talk state
  // is left alone and tell_var, if set, is raised from 0 to 1; end_text puts it back to 0.
  if (s.npc_next) {
    s.npc_next = false;
    s.main_talk = false;
    if (s.tell_var >= 0 && script::var_by_index(vars, s.tell_var) == 0) script::set_var_by_index(vars, s.tell_var, 1);
    return;
  }
  int d = 0;
  if (!t.the_host().main_character_direction(d)) return;
  int talk_var = -1, phase_var = -1;
  t.the_host().talk_variables(talk_var, phase_var);
  // Without a talk variable the host animates the character itself. main_talk records that
  // something was started, so that end_text undoes it in the matching way.
  if (talk_var < 0) {
    // Facing away from the player the character does not move its lips.
    const bool away = (d >= 0 && d <= 3) || (d >= 13 && d <= 15);
    if (!away) {
      t.the_host().start_talk_joke(d);
      s.main_talk = true;
    }
    return;
  }
  if (script::var_by_index(vars, talk_var) == 0) script::set_var_by_index(vars, talk_var, 1);
  if (phase_var >= 0) script::set_var_by_index(vars, phase_var, d);
  s.main_talk = true;
}

}  // namespace

// False for a null name, a missing record or an empty one. The name is cut to size - 1 characters,
// so the result is always terminated when a record was found.
bool resolve_file_name(world::WorldState& world, const char* name, char* file, std::size_t size) {
  std::vector<std::uint8_t> record;
  if (!name || size == 0 || !world.data.fnames->open() || !world.data.fnames->fetch(name, record)) return false;
  std::size_t n = 0;
  while (n < record.size() && record[n] && n + 1 < size) ++n;
  std::memcpy(file, record.data(), n);
  file[n] = '\0';
  return n > 0;
}

// Short texts count as 20 characters. At speed 50 the factor is 100, so such a text gets 20 * 100
// / 41 + 1 = 49 ticks; at speed 0 it gets 20 * -332 / 41 + 1 = -160, which never runs out.
int reading_time(int length, int text_speed) {
  const int index = std::clamp(text_speed / 10, 0, kReadingFactors - 1);
  return std::max(length, kMinReadLength) * kReadingFactor[text_speed < 0 ? 0 : index] / 41 + 1;
}

// Rewrites the text in place, which works because the output never gets ahead of the input. Hidden
// options are left out but still counted, so line_option holds the original numbers. With mask 5,
// "Yes;No;Maybe" becomes "Yes" and "Maybe" on two lines with options 0 and 2, five cells wide.
LayoutSize layout_text(char* text, int cell_w, int cell_h, std::int8_t line_option[kMenuLines], std::int32_t mask) {
  LayoutSize size;
  if (!text) return size;
  std::size_t out = 0;
  int n = 0, line = 0, length = 0, longest = 0;
  auto end_line = [&] {
    if (line < kMenuLines) line_option[line] = static_cast<std::int8_t>(n);
    longest = std::max(longest, length);
    text[out++] = '\n';
    ++line;
    length = 0;
  };
  for (std::size_t i = 0; text[i]; ++i) {
    const char c = text[i];
    if (c == '\r') continue;
    if (c == '\n' || c == ';') {
      // The line is closed before n goes up, so it is recorded under the option it belongs to.
      // Text beyond kMenuLines lines is dropped.
      if (option_shown(mask, n) && line < kMenuLines) end_line();
      if (c == ';') {
        ++n;
        std::size_t j = i + 1;
        while (text[j] == '\r') ++j;
        if (text[j] == '\n') i = j;  // ";" and a line break are one separator
      }
      continue;
    }
    if (option_shown(mask, n) && line < kMenuLines) {
      text[out++] = c;
      ++length;
    }
  }
  // Counts a last line that had no separator after it.
  if (length > 0 && line < kMenuLines) {
    line_option[line] = static_cast<std::int8_t>(n);
    longest = std::max(longest, length);
    ++line;
  } else if (out > 0 && text[out - 1] == '\n') {
    --out;  // the last displayed line needs no line feed of its own
  }
  text[out] = '\0';
  size.lines = line;
  size.width = cell_w * longest;
  size.height = cell_h * line;
  return size;
}

// Returns 1 when the tell has started and the process sleeps until end_text wakes it, or -1 when
// nothing is shown and the process runs on. In the mode, bit 0 asks for text and bit 1 for speech.
int tell(Texts& t, script::Process& process, const char* region, const char* text_name, std::int32_t mask, bool select,
         const char* sample) {
  if (!t.script || !t.world || !t.world->screen) return -1;
  TellState& s = t.tell;
  const int mode = engine_int(t, script::kVarTellMode);
  if (mode == 0) return -1;
  forget_if_stale(t);
  if (s.shown) end_text(t);  // one text at a time: a new one replaces the shown one
  // Set here as well as in build_text, because a tell with speech alone may never build a text,
  // yet same_screen still has to recognise its screen.
  s.screen_serial = t.world->screen_serial;
  // The dialog's own sample is used only when the script names neither a text nor a sample. Menus
  // play no sample at all.
  const bool dialog_sample = !text_name && !sample && dialog_running(t.dialog) && t.dialog.sample[0];
  const bool with_sample = !select && (sample || dialog_sample);
  bool built = false;
  // The text is put off only when speech alone is wanted and sound is on. In mode 2 with sound off
  // it is built at once, so the player still gets the words.
  if (!(with_sample && sound_on(t) && !(mode & 1))) {
    if (!build_text(t, region, text_name, mask, select)) return -1;
    built = true;
  }
  s.select_mode = select ? 1 : 0;
  stop_speech(t);
  if ((mode & 2) && sound_on(t) && with_sample) {
    char file[kSampleNameSize * 4] = {};
    bool named = true;
    if (sample) {
      named = resolve_file_name(*t.world, sample, file, sizeof file);
      if (!named) {
        core::log_printf(2, "Cannot find sample name '%s'.\n", sample);
        // In mode 2 an unknown sample name gives up the tell before the process is put to sleep. A
        // known sample that fails to load falls back to the text below.
        if (mode == 2) {
          if (built) remove_items(t);
          return -1;
        }
      }
    } else {
      std::snprintf(file, sizeof file, "%s", t.dialog.sample);
    }
    const bool speaking = named && start_speech(t, file);
    if (!speaking && !built) {
      if (!build_text(t, region, text_name, mask, select)) return -1;
      built = true;
    }
    if (speaking && dialog_sample && !(mode & 1) && built) remove_items(t);
  }
  s.owner = &process;
  process.state = script::PS_PASSIVE;
  s.shown = true;
  s.selected = s.line_option[0];
  if (select) t.the_host().show_cursor();
  // Comes after every possible build_text, since it clears the npc_next that chooses the font.
  start_talking(t);
  return 1;
}

// Returns true while the text is still up. The mouse position is in world coordinates, like the
// picture's place.
bool tell_tick(Texts& t, int x, int y) {
  TellState& s = t.tell;
  if (!s.shown || forget_if_stale(t)) return false;
  if (s.select_mode) {
    if (!s.text_item) return true;
    const int height = s.font_menu ? s.line_height : kBitmapCellH;
    const int option = option_at(s, *s.text_item, x, y, height);
    mark_lines(s, option);
    if (option != s.selected) {
      // A font menu has its colours in the pixels and needs a new picture; a bitmap menu takes
      // them from the marks and only needs its area drawn again.
      if (s.font_menu) relight_font_menu(t, option);
      else if (s.text_item) world::add_item_rect(*t.world->screen, *s.text_item, "select text");
    }
    s.selected = option;
    return true;
  }
  // The end flag overrides everything else. While a speech is loaded its playing decides and the
  // timer is ignored; otherwise a timer of 49 keeps the text for 49 ticks and the next one ends
  // it.
  const bool stays = !t.the_host().end_flag() &&
                     (engine_int(t, script::kVarTextSpeed) == -1 || speech_playing(t) ||
                      (!s.speech_loaded && s.timer != 0));
  if (stays) {
    if (s.timer > 0) --s.timer;
    return true;
  }
  end_text(t);
  return false;
}

// True means that a text was up and the click was meant for it, even if a menu stays open because
// the mouse was on no option.
bool tell_click(Texts& t) {
  TellState& s = t.tell;
  if (!s.shown || forget_if_stale(t)) return false;
  if (s.select_mode) {
    if (s.selected < 0) return true;
    if (!push_choice(t, s.selected)) return true;
    t.the_host().hide_cursor();
    // Must be cleared before end_text, which would otherwise push -1 on top of the answer.
    s.select_mode = 0;  // answered
  }
  end_text(t);
  return true;
}

void end_text(Texts& t) {
  TellState& s = t.tell;
  // The check on shown makes a second call harmless: the script is woken and the inventory enabled
  // once per text.
  if (!s.shown || forget_if_stale(t)) return;
  // A menu that ends unanswered (another text replaced it) still gives its script a value.
  if (s.select_mode) push_choice(t, -1);
  remove_items(t);
  stop_speech(t);
  script::VarTable& vars = t.script->vars;
  if (s.owner) script::wake(*s.owner);
  if (s.main_talk) {
    int talk_var = -1, phase_var = -1;
    t.the_host().talk_variables(talk_var, phase_var);
    if (talk_var < 0) t.the_host().end_talk_joke();
    else script::set_var_by_index(vars, talk_var, 0);
  } else if (s.tell_var >= 0) {
    script::set_var_by_index(vars, s.tell_var, 0);
  }
  const int delay = engine_int(t, script::kVarDelayAfterTell);
  // The pause after a text is set on the owner once it has been woken, and before the pointer to
  // it is cleared.
  if (s.owner && delay > 0) s.owner->sleep = delay;
  s.owner = nullptr;
  s.shown = false;
  s.main_talk = false;
  if (engine_int(t, script::kVarTellCloseInv)) t.the_host().enable_inventory();
}

// Unlike end_text, this neither wakes the owner nor pushes an answer nor removes sprites, as the
// process and the items may no longer exist. It only clears the pointers and stops the speech,
// which does not depend on the screen.
void drop_text(Texts& t) {
  TellState& s = t.tell;
  // A text that closed the inventory gives it back however it goes, or it would stay shut.
  if (s.shown && engine_int(t, script::kVarTellCloseInv)) t.the_host().enable_inventory();
  s.text_item = nullptr;
  s.box_item = nullptr;
  s.menu_pixels.clear();
  s.font_menu = false;
  stop_speech(t);
  s.owner = nullptr;
  s.shown = false;
  s.main_talk = false;
}

}  // namespace vexa::interaction
