// Text pictures against their glyphs: measuring, wrapping and drawing a 200-character subtitle
// (measure_text and draw_text) against keyed blits of the same glyph pictures at positions
// laid out beforehand, timed alternately in one run. "speedup" is baseline_time / our_time
// (below 1: what the layout and the picture cost over bare glyph copies).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/options.h"
#include "graphics/font.h"
#include "graphics/graphics.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace vexa::graphics;

constexpr int kFont = 1, kHeight = 18, kMaxWidth = 400;
const char* const kSubtitle =
    "I have walked these halls for forty years and never once heard the clock strike thirteen. "
    "Tonight it did, and the portrait in the gallery turned its eyes to follow me down the stairs. Then I fled away";

double seconds_of(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Glyphs of 6..13 pixels, ink with a keyed border, the fill colour in their corners.
void make_glyphs(const GraphicsState& gs, FontTable& fonts) {
  Font& f = fonts.fonts[kFont];
  f.height = kHeight;
  f.colour = 0x00FF00;
  const int bpp = gs.format.bytes_per_pixel;
  for (int c = 32; c < 256; ++c) {
    Picture& g = f.glyphs[c];
    g.width = 6 + c % 8;
    g.height = c == ' ' ? kHeight : 12 + c % 6;
    g.depth = gs.format.depth;
    g.pixels = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(g.width) * g.height * bpp));
    for (int i = 0; i < g.width * g.height; ++i) {
      const std::uint32_t v = c == ' ' || i % 5 == 0 ? 0x00FF00u : 0x00C08040u + static_cast<std::uint32_t>(i);
      std::memcpy(g.pixels + i * bpp, &v, bpp);
    }
  }
}

void subtitle(benchmark::State& state) {
  vexa::core::Options options;
  GraphicsState gs;
  set_display_mode(gs, 640, 480, 32, true, options);
  FontTable fonts;
  init_fonts(fonts, 1250);
  make_glyphs(gs, fonts);

  // The baseline's positions: every glyph where the layout puts it.
  std::string wrapped = kSubtitle;
  TextLayout layout;
  measure_text(fonts, kFont, wrapped.data(), kMaxWidth, layout);
  struct Placed {
    const Picture* glyph;
    int x, y;
  };
  std::vector<Placed> placed;
  int line = 0, x = 0;
  for (char ch : wrapped) {
    if (ch == '\n') {
      ++line, x = 0;
      continue;
    }
    const Picture& g = fonts.fonts[kFont].glyphs[static_cast<unsigned char>(ch)];
    placed.push_back({&g, x, line * kHeight + kHeight - g.height});
    x += g.width;
  }
  std::vector<std::uint8_t> target(static_cast<std::size_t>(layout.width) * layout.height * 4);

  double t_ours = 0, t_base = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    std::string text = kSubtitle;
    TextLayout l;
    Picture p;
    measure_text(fonts, kFont, text.data(), kMaxWidth, l);
    draw_text(gs, fonts, kFont, text.c_str(), l, kAlignCentre, p);
    benchmark::DoNotOptimize(p.pixels);
    std::free(p.pixels);
    auto b = Clock::now();
    for (const Placed& g : placed) {
      BlitParams bp;
      bp.dst = target.data(), bp.pitch = layout.width * 4, bp.clip_width = layout.width, bp.clip_height = layout.height;
      bp.src = g.glyph->pixels, bp.src_pitch = g.glyph->width, bp.w = g.glyph->width, bp.h = g.glyph->height;
      bp.x = g.x, bp.y = g.y;
      blit_transparent(gs, bp);
    }
    benchmark::DoNotOptimize(target.data());
    auto c = Clock::now();
    t_ours += seconds_of(a, b);
    t_base += seconds_of(b, c);
    state.SetIterationTime(seconds_of(a, b));
  }
  state.counters["speedup"] = t_base / t_ours;
  state.counters["lines"] = static_cast<double>(layout.line_widths.size());
  free_fonts(fonts);
}
BENCHMARK(subtitle)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
