// Blitters and the JPEG reader against baselines timed in the same run: SDL2's keyed and
// scaled blits, memcpy of the same rows, and a bare libjpeg decode of the same file. Each
// benchmark reports baseline_time / our_time as "speedup" (above 1: we are faster).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/options.h"
#include "graphics/graphics.h"
#include "storage/archive.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace vexa::graphics;

double seconds_of(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// gs points at the archives member beside it, and members are destroyed in reverse order, so
// archives and options have to stay declared above gs. Copying or moving a Screen would leave
// gs.archives pointing into the old one.
struct Screen {
  vexa::storage::Archives archives;
  vexa::core::Options options;
  GraphicsState gs;
  Screen(int w, int h, int depth) {
    // The key colour has to be in the options before set_display_mode receives them.
    options.transparency = {255, 0, 255};
    gs.archives = &archives;
    set_display_mode(gs, w, h, depth, true, options);
  }
};

// A sprite with a quarter of its pixels keyed, in runs like a real character frame.
std::vector<std::uint8_t> sprite(const GraphicsState& gs, int w, int h) {
  int bpp = gs.format.bytes_per_pixel;
  // Rows are packed with no padding, which is what lets the callers pass w as the source pitch and
  // w * bytes per pixel to SDL and memcpy.
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * bpp);
  std::uint32_t seed = 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Unsigned arithmetic wraps here by design, and the fixed seed gives the same pixels on
      // every run.
      seed = seed * 1664525u + 1013904223u;
      // Keyed cells are 16 pixels wide and 8 rows high. Row 0 keys x = 0..15 and 64..79; from row
      // 8 on the cells move 16 pixels left, to 48..63 and so on.
      bool key = ((x / 16 + y / 8) % 4) == 0;
      // An opaque pixel gets every colour channel in 1..127, so it cannot come out as the magenta
      // set in Screen, whose red and blue are 255.
      std::uint32_t v = key ? (bpp == 2 ? gs.format.key16 : gs.format.key24) : ((seed >> 8) & 0x7F7F7F) | 0x010101;
      // Cut to 16 bits, a random value can hit the key by chance; it is replaced by 1 so that the
      // pixel stays opaque.
      if (bpp == 2 && !key) v = (v & 0xFFFF) == gs.format.key16 ? 1 : v & 0xFFFF;
      // Copies the low bpp bytes of v, which relies on a little-endian machine.
      std::memcpy(&px[(static_cast<std::size_t>(y) * w + x) * bpp], &v, bpp);
    }
  return px;
}

// Times ours and the baseline alternately, so both see the same machine state.
template <class Ours, class Base>
void compare(benchmark::State& state, Ours ours, Base base) {
  double t_ours = 0, t_base = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    ours();
    auto b = Clock::now();
    base();
    auto c = Clock::now();
    t_ours += seconds_of(a, b);
    t_base += seconds_of(b, c);
    // Only our own time goes to the library, so each benchmark using compare must be registered
    // with UseManualTime. The baseline shows up in the counter alone.
    state.SetIterationTime(seconds_of(a, b));
  }
  // A ratio of the summed times, not a mean of per-round ratios: 3 ms of baseline against 1.5 ms
  // of ours gives 2.
  state.counters["speedup"] = t_base / t_ours;
}

// SDL keeps the pointer and does not copy the pixels, so the buffer must outlive the surface, and
// SDL_FreeSurface leaves the buffer alone. The pitch is in bytes: 640 pixels at depth 16 make
// 1280.
SDL_Surface* surface_over(std::uint8_t* pixels, int w, int h, int depth) {
  Uint32 format = depth == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
  return SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, depth, w * depth / 8, format);
}

void keyed_blit(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0)), w = 640, h = 480;
  Screen s(640, 480, depth);
  // Both targets start with the same filler, so pixels skipped as keyed still compare equal after
  // the blits.
  std::vector<std::uint8_t> src = sprite(s.gs, w, h), dst(src.size(), 0x33), dst2 = dst;
  SDL_Surface* ssrc = surface_over(src.data(), w, h, depth);
  SDL_Surface* sdst = surface_over(dst2.data(), w, h, depth);
  SDL_SetColorKey(ssrc, SDL_TRUE, depth == 16 ? s.gs.format.key16 : s.gs.format.key24);
  BlitParams p;
  p.dst = dst.data(), p.pitch = w * depth / 8, p.clip_width = w, p.clip_height = h;
  // src_pitch counts pixels while pitch counts bytes: at depth 16 they are 640 and 1280 for the
  // same row width.
  p.src = src.data(), p.src_pitch = w, p.w = w, p.h = h;
  compare(state, [&] { blit_transparent(s.gs, p); }, [&] { SDL_BlitSurface(ssrc, nullptr, sdst, nullptr); });
  // Every round draws the same picture over itself, so one comparison after the loop covers them
  // all and stays out of the timing.
  if (dst != dst2) state.SkipWithError("results differ from SDL's");
  SDL_FreeSurface(ssrc);
  SDL_FreeSurface(sdst);
}
BENCHMARK(keyed_blit)->Arg(16)->Arg(32)->UseManualTime()->Unit(benchmark::kMicrosecond);

void opaque_blit(benchmark::State& state) {
  // The target is 1024 pixels wide, wider than the sprite, so its rows are not contiguous and
  // neither side can copy the block in one piece.
  const int depth = static_cast<int>(state.range(0)), w = 640, h = 480, pitch = 1024 * depth / 8;
  Screen s(1024, 768, depth);
  std::vector<std::uint8_t> src = sprite(s.gs, w, h), dst(static_cast<std::size_t>(pitch) * 768), dst2 = dst;
  BlitParams p;
  p.dst = dst.data(), p.pitch = pitch, p.x = 100, p.y = 50, p.clip_width = 1024, p.clip_height = 768;
  p.src = src.data(), p.src_pitch = w, p.w = w, p.h = h;
  const std::size_t row = static_cast<std::size_t>(w) * depth / 8;
  compare(state, [&] { blit_opaque(s.gs, p); },
          [&] {
            // Writes to the same place as p.x = 100, p.y = 50. At depth 16 the first row starts at
            // byte 50 * 2048 + 200 = 102600. Keyed pixels are copied like the others.
            for (int y = 0; y < h; ++y)
              std::memcpy(&dst2[static_cast<std::size_t>(50 + y) * pitch + 100 * depth / 8], &src[row * y], row);
          });
  if (dst != dst2) state.SkipWithError("results differ from memcpy's");
}
BENCHMARK(opaque_blit)->Arg(16)->Arg(32)->UseManualTime()->Unit(benchmark::kMicrosecond);

void scaled_blit(benchmark::State& state) {
  const bool keyed = state.range(0) != 0;
  // W x H is w x h times 1.5 and belongs with p.scale = 15000 below; change them together or the
  // two sides draw different amounts.
  const int w = 400, h = 300, W = 600, H = 450;
  Screen s(1024, 768, 32);
  std::vector<std::uint8_t> src = sprite(s.gs, w, h), dst(1024u * 768 * 4), dst2 = dst;
  SDL_Surface* ssrc = surface_over(src.data(), w, h, 32);
  SDL_Surface* sdst = surface_over(dst2.data(), 1024, 768, 32);
  if (keyed) SDL_SetColorKey(ssrc, SDL_TRUE, s.gs.format.key24);
  SDL_Rect to{0, 0, W, H};
  ScaleParams p;
  p.dst = dst.data(), p.pitch = 1024 * 4, p.clip_width = 1024;
  p.src = src.data(), p.w = w, p.h = h, p.scale = 15000, p.transparent = keyed, p.anchor_x = w / 2, p.anchor_y = h;
  compare(state, [&] { blit_scaled(s.gs, p); }, [&] { SDL_BlitScaled(ssrc, nullptr, sdst, &to); });
  SDL_FreeSurface(ssrc);
  SDL_FreeSurface(sdst);
}
BENCHMARK(scaled_blit)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A 640 x 480 photo-like JPEG written once per run with libjpeg.
std::string make_jpeg_file() {
  std::string path = "/tmp/vexa_bench_graphics_" + std::to_string(::SDL_GetTicks()) + ".jpg";
  const int w = 640, h = 480;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
  std::uint32_t seed = 7;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      // The ramp reaches 254 at x = 639 and the noise adds 0 to 15, so the sum can pass 255 and
      // wraps through the mask.
      p[0] = static_cast<std::uint8_t>((x * 255 / w + (seed >> 28)) & 0xFF);
      p[1] = static_cast<std::uint8_t>((y * 255 / h + ((x / 32 + y / 32) % 2) * 40) & 0xFF);
      p[2] = static_cast<std::uint8_t>(((x ^ y) & 0x3F) + 100);
    }
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // libjpeg needs the error handler in place before the create call. The standard handler ends the
  // process on a fatal error.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  jpeg_stdio_dest(&c, f);
  c.image_width = w, c.image_height = h, c.input_components = 3, c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = &rgb[static_cast<std::size_t>(c.next_scanline) * w * 3];
    jpeg_write_scanlines(&c, &row, 1);
  }
  // Finishing flushes the last buffered bytes to f, so the file may be closed only after this.
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
  return path;
}

// out must hold width * height * bpp bytes, and bpp must match space: 2 for RGB565, 4 for BGRX.
// Nothing here resizes it.
void bare_decode(const char* path, std::vector<std::uint8_t>& out, J_COLOR_SPACE space, int bpp) {
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  std::FILE* f = std::fopen(path, "rb");
  jpeg_stdio_src(&d, f);
  jpeg_read_header(&d, TRUE);
  // Reading the header fills in defaults, so these settings must come after it and before the
  // start call. They pick libjpeg's quicker paths, which makes the baseline harder to beat.
  d.dct_method = JDCT_IFAST, d.do_fancy_upsampling = FALSE, d.do_block_smoothing = FALSE;
  d.dither_mode = JDITHER_NONE, d.out_color_space = space;
  jpeg_start_decompress(&d);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = &out[static_cast<std::size_t>(d.output_scanline) * d.output_width * bpp];
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::fclose(f);
}

void jpeg_load(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  Screen s(640, 480, depth);
  std::string path = make_jpeg_file();
  std::vector<std::uint8_t> out(640u * 480 * 4);
  J_COLOR_SPACE space = depth == 16 ? JCS_RGB565 : JCS_EXT_BGRX;
  // Both sides open and close the file within their timed part. Ours also makes and destroys a
  // Picture each round, while the baseline writes into one reused buffer, sized for the deeper of
  // the two formats.
  compare(state,
          [&] {
            Picture p;
            std::FILE* f = std::fopen(path.c_str(), "rb");
            jpeg_read(s.gs, p, f);
            std::fclose(f);
          },
          [&] { bare_decode(path.c_str(), out, space, depth / 8); });
  std::remove(path.c_str());
}
BENCHMARK(jpeg_load)->Arg(16)->Arg(32)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
