// The cost of animating: 40 FLIC animations advanced by the animation tick and composed on a
// 1024 x 768 x 32 screen, against the same frames standing as still pictures with the same
// dirty areas, both measured in the same run; the ratio is reported.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/compositor.h"
#include "graphics/flic.h"
#include "graphics/graphics_state.h"
#include "platform/platform.h"
#include "world/animation.h"
#include "world/world.h"
#include "world/screen_draw.h"

namespace {

using namespace vexa;
using Clock = std::chrono::steady_clock;

constexpr int kAnimations = 40;
constexpr int kFrameSide = 64;
constexpr int kFrames = 8;
constexpr int kWidth = 1024, kHeight = 768, kDepth = 32;

// Writes the low 16 bits, least significant byte first, whatever the host's byte order: 0x1234
// becomes 34 12. FLIC files store their numbers this way, so the headers built below can be
// decoded like ones read from disk.
void put16(std::uint8_t* p, std::uint32_t v) { p[0] = v & 0xFF; p[1] = (v >> 8) & 0xFF; }
void put32(std::uint8_t* p, std::uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF; }

// An in-memory FLIC animation: every frame a full copy chunk, the ring frame included.
graphics::AnimFrames make_frames(graphics::GraphicsState& gs, int seed) {
  graphics::AnimFrames a;
  const int area = kFrameSide * kFrameSide;
  // The pixels fill one 64 x 64 chunk, so a frame is both headers plus 4096 bytes. The literal
  // offsets further down rely on a 16-byte frame header and a 6-byte chunk header, which puts the
  // pixels at offset 22 and makes a frame 4118 bytes long.
  const int frame_size = graphics::kFlicFrameHeaderSize + graphics::kFlicChunkHeaderSize + area;
  a.frame.width = a.frame.height = kFrameSide;
  a.frame.depth = 8;
  a.frame.pixels = static_cast<std::uint8_t*>(std::malloc(area));
  // Indices stay within 1..250, so index 0 does not occur; the seed shifts the pattern so that
  // neighbouring animations differ.
  for (int i = 0; i < area; ++i) a.frame.pixels[i] = static_cast<std::uint8_t>(1 + (i + seed) % 250);
  a.count = kFrames;
  a.data_size = frame_size * kFrames;
  a.data = static_cast<std::uint8_t*>(std::malloc(a.data_size));
  for (int f = 0; f < kFrames; ++f) {
    std::uint8_t* p = a.data + f * frame_size;
    put32(p, frame_size);
    put16(p + 4, graphics::kFlicFrameType);
    put16(p + 6, 1);
    std::memset(p + 8, 0, 8);
    // The chunk's size counts its own header but not the frame's, so it is 16 less than the size
    // written at offset 0.
    put32(p + 16, graphics::kFlicChunkHeaderSize + area);
    put16(p + 20, graphics::kChunkCopy);
    // Multiplying by f + 1 gives each frame other pixels: with seed 5, pixel 3 is 9 in frame 0 and
    // 12 in frame 1. Frame 0 repeats what a.frame.pixels was filled with above.
    for (int i = 0; i < area; ++i) p[22 + i] = static_cast<std::uint8_t>(1 + (i * (f + 1) + seed) % 250);
  }
  a.cursor = a.data;
  a.box_width = a.box_height = kFrameSide;
  for (int i = 0; i < 256; ++i) a.palette[3 * i] = a.palette[3 * i + 1] = a.palette[3 * i + 2] = static_cast<std::uint8_t>(i);
  a.converted = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(area) * 4));
  // Converts the first picture ahead of time, one pixel per call and 4 bytes apart in the output.
  // add_stills shows this buffer directly, so it has to be filled before any tick has run.
  for (int i = 0; i < area; ++i) graphics::convert_row_8_to_32(a.converted + 4 * i, a.frame.pixels + i, 1, a.palette);
  (void)gs;
  return a;
}

// A complete headless world with one screen, filled by either add_animations or add_stills.
// Members are initialised in the order they are declared, so gs has to stay above media, which
// keeps a reference to it.
struct Bench {
  std::unique_ptr<script::ScriptState> script = script::make_script_state();
  core::Options options;
  std::unique_ptr<world::WorldState> world;
  graphics::GraphicsState gs;
  graphics::Compositor compositor;
  std::unique_ptr<platform::Platform> display = platform::make_headless_platform();
  world::AnimationState anim;
  // The frames come from the graphics layer; nothing is loaded by name, nothing sounds.
  struct FrameMedia final : world::NoAnimationMedia {
    explicit FrameMedia(graphics::GraphicsState& graphics) : gs(graphics) {}
    int next_frame(graphics::AnimFrames& a) override { return graphics::anim_next_frame(gs, a); }
    void free_animation(graphics::AnimFrames& a) override { graphics::free_animation(gs, a); }
    graphics::GraphicsState& gs;
  } media{gs};
  // Sized once and never grown, because add_animations hands out the address of each element.
  std::vector<script::Process> owners = std::vector<script::Process>(kAnimations);
  std::vector<graphics::AnimFrames> stills;
  bool ok = false;

  // On failure the constructor leaves ok false, and callers have to test it before they add
  // anything or draw. The world is made before the first early return, so the destructor can still
  // look at world->screen.
  Bench() {
    options.videomem = 0;
    world = world::make_world_state(script.get(), options, kWidth, kHeight, kDepth);
    graphics::set_display_mode(gs, kWidth, kHeight, kDepth, false, options);
    platform::DisplayConfig config;
    config.width = kWidth;
    config.height = kHeight;
    config.depth = kDepth;
    if (!display->open_window("bench", config)) return;
    world::install_world(*world);
    world::set_animation_list_sizes(world->list_sizes);
    world->animation = &anim;
    anim.bits = kDepth;
    anim.media = &media;
    world->screen = world::create_screen(*world, "bench", nullptr);
    ok = world->screen != nullptr;
  }
  // The screen goes first, since its sprites were given pixel buffers that belong to the entries
  // in stills.
  ~Bench() {
    if (world->screen) world::free_screen(*world, world->screen);
    for (graphics::AnimFrames& a : stills) graphics::free_animation(gs, a);
  }
  // Ten columns 96 pixels apart and rows 160 apart keep the 64-pixel boxes from overlapping. The
  // last one, i = 39, lands at 904, 520 and ends at 968, 584, still inside the 1024 x 768 screen.
  int x_of(int i) const { return 40 + (i % 10) * 96; }
  int y_of(int i) const { return 40 + (i / 10) * 160; }

  void add_animations() {
    for (int i = 0; i < kAnimations; ++i) {
      script::Process& p = owners[i];
      script::reset_params(p);
      p.phase_var = world::kPhaseNoWait;
      p.loop = 1;
      // Far more cycles than a run gets through, so the animations keep going; the benchmark
      // checks this at its end through busy_count.
      p.cycles = 1000000000;
      p.x = x_of(i);
      p.y = y_of(i);
      world::add_animation(anim, *world, *world->screen, make_frames(gs, i), 10, &p);
    }
  }
  void add_stills() {
    for (int i = 0; i < kAnimations; ++i) {
      stills.push_back(make_frames(gs, i));
      world::PictureDesc d;
      d.x = x_of(i);
      d.y = y_of(i);
      d.width = d.height = kFrameSide;
      d.depth = kDepth;
      d.pixels = stills.back().converted;
      world::add_sprite(*world, *world->screen, d, 10, nullptr, "still");
    }
  }
  void frame() {
    world::compose_screen(*world, compositor, gs, *display);
    world::present_screen(*world, compositor, *display);
  }
};

void BM_AnimationsAgainstStillPictures(benchmark::State& state) {
  Bench animated, still;
  if (!animated.ok || !still.ok) {
    state.SkipWithError("no headless display");
    return;
  }
  animated.add_animations();
  still.add_stills();
  // Both scenes are drawn once before timing, so the first drawing of each screen stays out of the
  // ratio.
  animated.frame();
  still.frame();
  double animating = 0, standing = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    world::animation_tick(animated.anim, *animated.world, *animated.world->screen);
    animated.frame();
    auto t1 = Clock::now();
    // The same areas redrawn, with nothing advancing.
    core::list_for_each<world::SceneItem>(&still.world->screen->scene, [&](world::SceneItem* item) {
      // Marks the box of each item that has pixels as dirty; without this the still scene would
      // have nothing to redraw and the comparison would be empty.
      if (item->picture.pixels) world::add_item_rect(*still.world->screen, *item, item->name);
    });
    still.frame();
    auto t2 = Clock::now();
    animating += std::chrono::duration<double>(t1 - t0).count();
    standing += std::chrono::duration<double>(t2 - t1).count();
  }
  // An animation that ended early would make the animated side cheaper, so the result is rejected
  // unless all 40 are still busy.
  if (animated.world->screen->animations.busy_count != kAnimations) state.SkipWithError("animations ended");
  state.counters["animations"] = kAnimations;
  state.counters["ratio_vs_still_pictures"] = standing > 0 ? animating / standing : 0;
}
BENCHMARK(BM_AnimationsAgainstStillPictures)->Unit(benchmark::kMicrosecond);

// The tick alone (decoding and converting 40 frames), against copying the same converted boxes.
void BM_AnimationTickAgainstCopy(benchmark::State& state) {
  Bench b;
  if (!b.ok) {
    state.SkipWithError("no headless display");
    return;
  }
  b.add_animations();
  std::vector<std::uint8_t> sink(static_cast<std::size_t>(kFrameSide) * kFrameSide * 4);
  double ticking = 0, copying = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    world::animation_tick(b.anim, *b.world, *b.world->screen);
    // No frame is composed in this benchmark, so the dirty rectangles are dropped here by hand;
    // otherwise they would pile up from one iteration to the next.
    world::clear_rects(*b.world->screen);
    auto t1 = Clock::now();
    core::list_for_each<world::Animation>(&b.world->screen->animations, [&](world::Animation* a) {
      std::memcpy(sink.data(), a->file.converted, sink.size());
    });
    // Keeps the compiler from removing the copies, whose result is not read anywhere else.
    benchmark::DoNotOptimize(sink.data());
    auto t2 = Clock::now();
    ticking += std::chrono::duration<double>(t1 - t0).count();
    copying += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio_vs_box_copy"] = copying > 0 ? ticking / copying : 0;
}
BENCHMARK(BM_AnimationTickAgainstCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
