// Spoken texts and choice menus: showing a text (fonts or the built-in bitmap font with its
// shaded box) while the speaking process waits, its reading time and speech sample, the menu
// highlight under the mouse, and the end by click, time, end of speech or Escape. Also the text
// pictures of the font table placed on the current screen.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/font.h"
#include "graphics/scene.h"
#include "interaction/dialog.h"
#include "sound/sound.h"

namespace vexa::graphics {
struct GraphicsState;
}
namespace vexa::storage {
struct Archives;
}
namespace vexa::script {
struct ScriptState;
struct Process;
}  // namespace vexa::script
namespace vexa::world {
struct WorldState;
struct Screen;
struct GameObject;
}  // namespace vexa::world

namespace vexa::interaction {

constexpr int kMenuLines = 40;            // displayed lines a text or menu may have
constexpr std::size_t kTellTextMax = 16000;
constexpr int kMarkNormal = 1, kMarkHighlight = 157;
constexpr int kBitmapCellW = 8, kBitmapCellH = 16;
constexpr int kReadingFactors = 11;
extern const int kReadingFactor[kReadingFactors];

// What the spoken texts need of the parts above and beside them: the main character's talking
// animation, the cursor and the inventory. Every member is neutral until the engine wires the
// subsystem that owns it.
struct TellHost {
  virtual ~TellHost() = default;
  // The main character's direction (its saved direction while joking); false without one.
  virtual bool main_character_direction(int& direction) { (void)direction; return false; }
  virtual void start_talk_joke(int joke) { (void)joke; }  // joke number `joke` of "jokes.chr", looping
  virtual void end_talk_joke() {}
  // The main character's talk variables for spoken texts (variable indexes, -1 for none).
  virtual void talk_variables(int& talk_var, int& phase_var) { talk_var = phase_var = -1; }
  virtual int cursor_picture_height() { return 0; }  // of the cursor object's picture, 0 without one
  virtual void show_cursor() {}
  virtual void hide_cursor() {}
  virtual void enable_inventory() {}
  virtual bool end_flag() { return false; }  // Escape asked to skip
};

// The one spoken text or menu (engine-wide; idle between texts).
struct TellState {
  bool shown = false;
  script::Process* owner = nullptr;
  int select_mode = 0;
  graphics::SceneItem* text_item = nullptr;
  graphics::SceneItem* box_item = nullptr;
  std::intptr_t screen_serial = 0;  // the screen the items were added to
  std::int8_t line_option[kMenuLines] = {};
  std::uint8_t line_mark[kMenuLines] = {};
  int selected = -1;
  int line_height = 0;
  int timer = 0;
  sound::Sample speech;
  int speech_handle = -1;
  bool speech_loaded = false;
  bool main_talk = false;
  bool npc_next = false;
  int tell_var = -1;  // other speakers' talk variable (the main character's are the character's)
  // A font menu keeps its unlit picture so that the highlight can move without loss.
  std::vector<std::uint8_t> menu_pixels;
  bool font_menu = false;
};

// Everything the spoken texts and dialogs work with; the engine creates one per run.
struct Texts {
  script::ScriptState* script = nullptr;
  world::WorldState* world = nullptr;
  graphics::GraphicsState* graphics = nullptr;
  graphics::FontTable* fonts = nullptr;
  sound::Mixer* mixer = nullptr;
  storage::Archives* archives = nullptr;
  TellHost* host = nullptr;  // none: the neutral host
  TellState tell;
  DialogState dialog;
  TellHost neutral;
  TellHost& the_host() { return host ? *host : neutral; }
};

// Text pictures on the current screen: a new draw item, or none when the text is missing, the
// font number is outside 0..99 or the text has no area. With an owner the item replaces the
// owner's text picture and the owner gets a mouse region around it.
graphics::SceneItem* make_text(Texts& t, world::GameObject* owner, int x, int y, int alignment, const char* text,
                            int font, int max_width);

// Rewrites an option text in place into its displayed lines; gives the size in cells of cw x ch.
struct LayoutSize {
  int width = 0, height = 0, lines = 0;
};
LayoutSize layout_text(char* text, int cell_w, int cell_h, std::int8_t line_option[kMenuLines], std::int32_t mask);
// Frames a spoken text of `length` characters stays at `text_speed`.
int reading_time(int length, int text_speed);

int tell(Texts& t, script::Process& process, const char* region, const char* text_name, std::int32_t mask, bool select,
         const char* sample);
bool tell_tick(Texts& t, int x, int y);
bool tell_click(Texts& t);
// Ends the shown text (as a click on a spoken text would).
void end_text(Texts& t);
// Forgets the text and its owner after a screen change freed them (the items went with it).
void drop_text(Texts& t);

// A logical name of fnames.adb as its file name (at most size - 1 characters); false when unknown.
bool resolve_file_name(world::WorldState& world, const char* name, char* file, std::size_t size);

// Registers the text, font and dialog instructions.
void register_text_ops(Texts& t);

}  // namespace vexa::interaction
