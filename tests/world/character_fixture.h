// Character test fixture: animation files held in memory (8-bit frames with a moving figure),
// a generator of K = 1 and K = 5 characters and their definition files, and a screen with a
// walk region on which the compiled character stands.
#pragma once

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdlib.h>

#include "fixture.h"
#include "world/character.h"

namespace vexa::world::test {

struct MemoryFrames {
  int width = 0, height = 0;
  std::vector<std::vector<std::uint8_t>> frames;
};

// Animation files and other files in memory; names not held here are read from disk.
struct FakeMedia final : CharacterMedia {
  std::map<std::string, MemoryFrames> animations;
  std::map<std::string, std::vector<std::uint8_t>> files;
  const MemoryFrames* open = nullptr;
  std::size_t next = 0;
  int opened = 0;

  bool read_file(const char* name, std::vector<std::uint8_t>& out) override {
    if (auto it = files.find(name); it != files.end()) {
      out = it->second;
      return true;
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  }
  int frame_count(const char* file) override {
    auto it = animations.find(file);
    return it == animations.end() ? -1 : static_cast<int>(it->second.frames.size());
  }
  bool read_palette(const char* file, std::uint8_t palette[1024]) override {
    if (!animations.count(file)) return false;
    for (int i = 0; i < 256; ++i) {
      palette[i * 4] = static_cast<std::uint8_t>(i);
      palette[i * 4 + 1] = static_cast<std::uint8_t>(255 - i);
      palette[i * 4 + 2] = 7;
      palette[i * 4 + 3] = 0;
    }
    return true;
  }
  bool open_sequence(const char* file, int& delay) override {
    auto it = animations.find(file);
    if (it == animations.end()) return false;
    open = &it->second;
    next = 0;
    delay = 2;
    ++opened;
    return true;
  }
  bool next_frame(CharPixels& frame) override {
    if (!open || next >= open->frames.size()) return false;
    frame.width = open->width;
    frame.height = open->height;
    frame.depth = 8;
    frame.pitch = open->width;
    frame.pixels = open->frames[next++].data();
    return true;
  }
  void close_sequence() override { open = nullptr; }
  CharRect opaque_box(const CharPixels& f) override {
    int l = f.width, t = f.height, r = 0, b = 0;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x)
        if (f.pixels[y * f.pitch + x]) {
          l = std::min(l, x);
          t = std::min(t, y);
          r = std::max(r, x + 1);
          b = std::max(b, y + 1);
        }
    if (r <= l) return {0, 0, 0, 0};
    return {l, t, r - l, b - t};
  }
};

constexpr int kFrameW = 64, kFrameH = 80;
constexpr int kFigureW = 8, kFigureH = 16;

// One frame with the figure's feet at (fx, fy); pixel values vary with position and `seed`.
inline std::vector<std::uint8_t> figure_frame(int fx, int fy, int seed) {
  std::vector<std::uint8_t> f(static_cast<std::size_t>(kFrameW) * kFrameH, 0);
  for (int y = fy - kFigureH; y < fy; ++y)
    for (int x = fx - kFigureW / 2; x < fx + kFigureW / 2; ++x)
      if (x >= 0 && y >= 0 && x < kFrameW && y < kFrameH)
        f[static_cast<std::size_t>(y) * kFrameW + x] = static_cast<std::uint8_t>(1 + (x * 7 + y * 3 + seed) % 250);
  return f;
}

// Frames and per-frame displacement of the five kinds of a walking character.
constexpr int kKindFrames[5] = {5, 6, 6, 4, 4};
constexpr double kKindStride[5] = {1.5, 3.0, 3.0, 1.0, 1.0};

inline double dir_ux(int d) { return std::sin(d * M_PI / 8); }
inline double dir_uy(int d) { return -std::cos(d * M_PI / 8); }

// Adds the animations of a K = 5 character with 8 directions (odd ones "unused") and returns
// its definition text.
inline std::string make_walker5(FakeMedia& media, const std::string& prefix = "w") {
  std::string def = "#osm\n";
  for (int d = 0; d < 16; ++d)
    for (int k = 0; k < 5; ++k) {
      if (d & 1) {
        def += "unused\n";
        continue;
      }
      std::string name = prefix + std::to_string(d) + "_" + std::to_string(k) + ".flc";
      MemoryFrames m{kFrameW, kFrameH, {}};
      for (int j = 0; j < kKindFrames[k]; ++j) {
        const int fx = 32 + static_cast<int>(std::lround(dir_ux(d) * kKindStride[k] * j));
        const int fy = 50 + static_cast<int>(std::lround(dir_uy(d) * kKindStride[k] * j));
        m.frames.push_back(figure_frame(fx, fy, d * 31 + k * 7 + j));
      }
      media.animations[name] = m;
      def += name + "\n";
    }
  return def;
}

// A K = 1 character: 16 entries, every one a looping walk of 8 frames bobbing up and down.
inline std::string make_walker1(FakeMedia& media) {
  std::string def;
  for (int d = 0; d < 16; ++d) {
    std::string name = "s" + std::to_string(d) + ".flc";
    MemoryFrames m{kFrameW, kFrameH, {}};
    for (int j = 0; j < 8; ++j) m.frames.push_back(figure_frame(32 + (j & 1), 50 - (j % 3), d * 5 + j));
    media.animations[name] = m;
    def += name + "\n";
  }
  return def;
}

inline std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

class CharacterTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    char pattern[] = "/tmp/vexa_chr_XXXXXX";
    dir_ = mkdtemp(pattern);
    cs_.world = world_.get();
    cs_.media = &media_;
    install_character(cs_, *world_);
    link_ = make_character_link(cs_);
    world_->character = link_.get();
    register_character_ops(cs_, *world_);
  }
  void TearDown() override {
    if (cs_.main.screen && world_->screen) remove_character_from_screen(cs_, cs_.main, world_->screen->name);
    unload_character(cs_.main);
    WorldTest::TearDown();
    std::string command = "rm -rf " + dir_;
    (void)std::system(command.c_str());
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Compiles a definition text into DIR/name.chr and loads it as the main character "hero".
  void load_walker(const std::string& def, const std::string& name = "hero") {
    media_.files[name + ".def"] = bytes_of(def);
    Character scratch;
    ASSERT_EQ(compile_character(cs_, scratch, path(name + ".chr").c_str(), (name + ".def").c_str()), 0)
        << log_text();
    unload_character(scratch);
    ASSERT_EQ(load_character(cs_, cs_.main, path(name + ".chr").c_str()), 0);
    copy_name_field(cs_.main.name, name.c_str());
  }

  // Enters screen "room" (world w x h) with the given walk region and puts the character on it.
  void enter_room(const Region& walk, int w = 640, int h = 480, int x = -1, int y = -1) {
    add_record("room", ".class screen\nend\n");
    cs_.main.shown = 0;
    go("room");
    screen().walk_region = copy_region(&walk);
    screen().world_w = w;
    screen().world_h = h;
    screen().scale_near = 10000;
    screen().scale_far = 20000;
    Character& c = cs_.main;
    c.x = x < 0 ? walk.anchor_x : x;
    c.y = y < 0 ? walk.anchor_y : y;
    c.shown = 1;
    c.enabled = 1;
    add_character_to_screen(cs_, c, screen());
  }

  // One frame tick of the character: its step, its traps, the view following it.
  void char_tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      character_frame_update(cs_, cs_.main);
      check_traps(cs_, cs_.main, world_->screen);
      follow_scroll(cs_, cs_.main);
      if (world_->screen) clear_rects(*world_->screen);  // the compositor's part of the tick
    }
  }
  // Ticks until the character stands (or the bound); the number of ticks taken.
  int walk_until_standing(int bound = 5000, const std::function<void()>& each = {}) {
    int n = 0;
    while (cs_.main.state != kStanding && n < bound) {
      char_tick();
      if (each) each();
      ++n;
    }
    return n;
  }

  FakeMedia media_;
  CharacterState cs_;
  std::unique_ptr<CharacterLink> link_;  // the world points at it
  std::string dir_;
};

// A rectangle region with its anchor inside.
inline Region box_region(int x0, int y0, int x1, int y1, int ax, int ay) {
  return make_region({{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}}, ax, ay);
}

}  // namespace vexa::world::test
