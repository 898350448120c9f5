// The walking main character: its animation table read from definition (.def) and character
// (.chr) files, the movement state machine that walks it along ways inside the walk region,
// its sprite in the screen's "Scene list", traps, jokes and walk sounds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/options.h"
#include "graphics/scene.h"
#include "world/links.h"
#include "world/path.h"
#include "world/screen.h"

namespace vexa::world {

struct WorldState;
struct AnimationState;

constexpr int kCharTableCapacity = 81;     // 16 x 5 walk animations and the joke slot
constexpr int kJokeTableCapacity = 1000;   // while compiling jokes.def
constexpr int kCharFrameRecordSize = 62;
constexpr int kCharDescriptorSize = 29;
constexpr int kCharBlockHeadSize = 6;
constexpr int kCharHeaderLong = 36;        // animation header with K = 5
constexpr int kCharHeaderShort = 20;       // with K = 1
constexpr int kDefLineMax = 1000;
constexpr int kShortNameMax = 15;          // names before a marker
constexpr int kLongNameMax = 31;           // names after "#vardo" / "#osm"
constexpr int kCompiledStep = 5;
constexpr std::uint16_t kMarker16 = 0xDEAD;
constexpr std::uint16_t kMarker8 = 0x8888;
constexpr int kMaxPlannedSteps = 100;
constexpr int kScaleSlots = 1000;
constexpr int kNoDirection = -1;
constexpr int kJokeDirection = 16;
constexpr const char* kJokeFile = "jokes.chr";
constexpr const char* kJokeDef = "jokes.def";

// Animation kinds of a K = 5 character.
enum CharKind : std::int32_t { kStart = 0, kStep1 = 1, kStep2 = 2, kStop1 = 3, kStop2 = 4, kFinished = -1 };

// Movement states (the labels with which they are set go to the verbose log).
enum CharState : std::int32_t {
  kStanding = 0, kWalking = 1, kLeaving = 2, kTurning = 3, kJoking = 4, kNextMove = 5, kToLeave = 6,
  kShortLeave = 7, kToShortLeave = 8, kToStop = 9,
};

struct CharRect {
  std::int32_t x = 0, y = 0, w = 0, h = 0;
};

struct CharFrame {
  PictureDesc picture;  // the cropped frame; pixels malloc'd, palette = the animation's
  CharRect crop;        // relative to the picture's x, y
  std::int16_t offset_x = 0, offset_y = 0;
  std::int32_t walk_sound = -1;
};

struct CharAnimation {
  char name[kNameSize] = {};
  std::vector<CharFrame> frames;
  std::uint8_t palette[1024] = {};  // blue, green, red, 0
  std::int32_t frame_count = 0;
  std::int32_t step = 0;
  bool used() const { return !frames.empty(); }
};

// One decoded animation frame as the media hands it over: full size, `depth` bits per pixel.
struct CharPixels {
  int width = 0, height = 0, depth = 8, pitch = 0;
  const std::uint8_t* pixels = nullptr;
};

// What the character files need of the picture layer: animation files read frame by frame.
// Implemented over graphics for the engine and the tool, in memory for tests.
struct CharacterMedia {
  virtual ~CharacterMedia() = default;
  // A whole file (plain or archived); false when it cannot be read.
  virtual bool read_file(const char* name, std::vector<std::uint8_t>& out) = 0;
  virtual int frame_count(const char* file) = 0;  // <= 0 when it cannot be read
  virtual bool read_palette(const char* file, std::uint8_t palette_bgr0[1024]) = 0;
  virtual bool open_sequence(const char* file, int& delay) = 0;
  virtual bool next_frame(CharPixels& frame) = 0;  // valid until the next call
  virtual void close_sequence() = 0;
  // The box of the non-transparent pixels; w or h 0 when there are none.
  virtual CharRect opaque_box(const CharPixels& frame) = 0;
};

// What the character needs of the layers above the world; each may do nothing.
struct CharacterServices {
  virtual ~CharacterServices() = default;
  // The view moved by (dx, dy): the text layer follows it.
  virtual void view_scrolled(int, int) {}
  // Draws a line of a test-only way into the developer overlay (world coordinates).
  virtual void overlay_line(int, int, int, int) {}
};

struct Character {
  char file_name[kNameSize] = {};
  char name[kNameSize] = {};
  std::int32_t x = 0, y = 0;
  std::int32_t direction = 8, target_direction = 8;
  std::int32_t frame = 0;
  std::int32_t loaded = 0;
  std::int32_t state = kStanding;
  std::int32_t usermove = 0;
  std::int32_t joke_loop = 0, frame_delay = 0, delay_count = 0, joke_hold = 0, joke_dx = 0, joke_dy = 0;
  std::int32_t joke_from = 0;  // direction the joke started from
  std::int32_t kind = 0;
  std::int32_t steps_1 = 0, steps_2 = 0, has_stop = 0;
  std::int32_t shown = 0, enabled = 1, updated = 0;  // nesting counters
  std::int32_t K = 1, direction_count = 8;
  std::vector<CharAnimation> table;
  std::int32_t total_size = 0;
  std::int32_t file_delay = 0;  // frame delay of the last animation file read

  GameObject object{};
  Screen* screen = nullptr;
  SceneItem* sprite = nullptr;
  Way way;           // the current way ("character moving way")
  int way_node = -1;  // index in way of the next point, -1 none
  std::int32_t segment_end_x = 0, segment_end_y = 0;
  std::int32_t wait = 0;
  std::int32_t cycle_frames = 0;
  double step = 0, step_fraction = 0;
  std::int32_t segment_length = 0, remainder = 0, walked = 0;
  std::int32_t segment_start_x = 0, segment_start_y = 0;
  std::int32_t target_x = 0, target_y = 0;
  double angle = 0;
  std::int32_t saved_direction = kNoDirection;
  LineStepper stepper;
  std::int32_t use_stepper = 0;
  script::Process* waiting_process = nullptr;
  std::int32_t residual_x = 0, residual_y = 0, share_x = 0, share_y = 0, period_x = 0, period_y = 0;
  std::int32_t start_x = 0, start_y = 0, frame_counter = 0, corr_frames = 0;
  std::int32_t end_dx = 0, end_dy = 0, corr_x = 0, corr_y = 0;
  std::int32_t previous_kind = 0, stop_kind = -1;
  std::int32_t scales[kScaleSlots] = {};
  std::int32_t scale_index = 0;
  std::int32_t last_dx = 0, last_dy = 0;
  GameObject* trap_object = nullptr;
  Region* region = nullptr;
  char left_screen[kNameSize] = {};
  std::int32_t scrolling_x = 0, scrolling_y = 0;  // follow-scroll direction kept, -1/0/+1
};

// The character subsystem: the one main character and what it works with. Whole run; the
// character itself is cleared by reset_character.
struct CharacterState {
  WorldState* world = nullptr;
  AnimationState* animation = nullptr;  // sound groups for walk sounds
  CharacterMedia* media = nullptr;
  CharacterServices* services = nullptr;
  CharacterServices no_services;
  Character main;
  int step_delay = 0;
  int precisemove = 1;
  bool single_step_hold = false;  // the character tool holds the character
  int bytes_per_pixel = 1;        // of the display
  bool verbose = false;
  char joke_file[256] = "jokes.chr";  // where jokes are read from
  int talk_var = -1, phase_var = -1;  // talk variables for spoken texts, -1 none

  CharacterState() = default;
  CharacterState(const CharacterState&) = delete;
  CharacterState& operator=(const CharacterState&) = delete;
  ~CharacterState();  // frees the main character's frames and code
};

CharacterServices& services(CharacterState& cs);

// Files
void reset_character(Character& c);
// 0 on success, 1 on failure; `def` may name jokes.def (any count of names).
int compile_character(CharacterState& cs, Character& c, const char* chr, const char* def);
// The definition file alone: names into the table, K and direction count set. False with
// the message logged when it is refused. `lines` gets each entry's line number (from 1),
// `bad_line` the line of a refused name.
bool read_definition(Character& c, const std::vector<std::uint8_t>& text, bool jokes,
                     std::vector<int>* lines = nullptr, int* bad_line = nullptr);
// Writes the character file through a temporary file beside it; 0 on success, 1 on failure.
int save_character(CharacterState& cs, Character& c, const char* chr);
int load_character(CharacterState& cs, Character& c, const char* chr);
void unload_character(Character& c);

// A read position in a character file held in memory; reads never pass its end.
struct ChrReader {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0, pos = 0;
  bool left(std::size_t n) const { return size - pos >= n; }
};
// Reads one animation block; joke = into the joke slot. False when the block was refused.
// With `pixels` false only the records are read (the file's structure, for tools and tests).
bool read_block(CharacterState& cs, Character& c, ChrReader& file, bool joke, bool pixels = true);
bool load_joke(CharacterState& cs, Character& c, int number);
void free_animation_frames(CharAnimation& a);
int joke_slot(const Character& c);
const CharAnimation* animation_of(const Character& c, int direction, int kind);

// Movement
int character_scale(const Character& c, int y);
double scale_length(double v, int scale);
int direction_toward(int dx, int dy, int direction_count);
void move_character(CharacterState& cs, Character& c, int tx, int ty, bool test_only, int final_direction,
                    int usermove, int leave_mode);
void leave_character(CharacterState& cs, Character& c, int x, int y, int mode);
void request_character_stop(CharacterState& cs, Character& c, int direction);
void halt_character(CharacterState& cs, Character& c, bool clear_way);
void turn_character_to(CharacterState& cs, Character& c, int x, int y);
void set_character(CharacterState& cs, Character& c, int x, int y, int direction);
void scroll_to_show(CharacterState& cs, Character& c);
void character_frame_update(CharacterState& cs, Character& c);
void follow_scroll(CharacterState& cs, Character& c);
// Plans the segment from the position to the way point at way_node (the next one is taken).
void plan_segment(CharacterState& cs, Character& c, bool from_standing);
bool is_moving(const Character& c);
void release_waiting(CharacterState& cs, Character& c);
// A leaving character about to leave the view closes the curtain (owner: the leaving character).
void start_leave_curtain(CharacterState& cs);
// The end of a leave: a process still waiting is handed to the running curtain instead.
void release_after_leave(CharacterState& cs, Character& c);
bool screen_change_pending(const CharacterState& cs);

// Screen
void add_character_to_screen(CharacterState& cs, Character& c, Screen& screen);
void remove_character_from_screen(CharacterState& cs, Character& c, const char* screen_name);
void show_character(CharacterState& cs, Character& c);
void hide_character(CharacterState& cs, Character& c);
void update_character_sprite(CharacterState& cs, Character& c);
void check_traps(CharacterState& cs, Character& c, Screen* screen);
void start_joke(CharacterState& cs, Character& c, int number, int loop, int speed, int dx, int dy);
void end_joke(CharacterState& cs, Character& c);
void joke_frame(CharacterState& cs, Character& c);
void play_frame_walk_sound(CharacterState& cs, Character& c);
// The character's object when (x, y) hits an opaque pixel of its current frame.
GameObject* character_hit(CharacterState& cs, Character& c, int x, int y, int& depth);
// What the compositor's character pipeline takes from the screen: fog, tint map, lights.
void fill_character_effects(Screen& screen, graphics::CharacterEffects& out);
// Fills the world's character hooks from this state.
void install_character(CharacterState& cs, WorldState& world);
// The character's script object becomes `object`: its code is loaded and its object patch applied.
void associate_character(CharacterState& cs, WorldState& w, Character& c, const char* object);
// Loads the main character from the file that `file_key` names in the names database, calls it
// `name` and associates it with `object`; false (with the message) when the name is unknown.
bool load_named_character(CharacterState& cs, WorldState& w, const char* name, const char* file_key,
                          const char* object);
// The world's link to the main character of `cs`; the engine keeps it and points the world at it.
std::unique_ptr<CharacterLink> make_character_link(CharacterState& cs);
void register_character_ops(CharacterState& cs, WorldState& world);

}  // namespace vexa::world
