// Painting tools of the adventure's generators: value noise for textures, gradients, stars,
// additive glows, filled polygons and thick lines, supersampled keyed sprites and text drawn
// with FreeType. All of them are deterministic: the same call paints the same pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "gen_io.h"

namespace vexa::demo_gen {

// The game's colour key (vexa.cfg transparency=255,0,255).
constexpr Rgb kKeyColour{255, 0, 255};

using Points = std::vector<std::pair<double, double>>;

double hash01(int x, int y, unsigned seed);                  // 0..1, a fixed value per cell
double value_noise(double x, double y, unsigned seed);       // smooth 0..1
double fbm(double x, double y, unsigned seed, int octaves);  // summed octaves, 0..1

Rgb scaled(Rgb c, double f);
Rgb lighter(Rgb c, Rgb add, double amount);  // adds amount x add, saturating

void vgradient(Canvas& c, int y0, int y1, Rgb top, Rgb bottom);
void stars(Canvas& c, int y0, int y1, int count, unsigned seed);
void glow(Canvas& c, double cx, double cy, double radius, Rgb colour, double strength);
// Fills the polygon (even-odd rule); shade(x, y, old) gives each covered pixel's colour.
template <class Shade>
void shade_poly(Canvas& c, const Points& pts, Shade shade);
void fill_poly(Canvas& c, const Points& pts, Rgb colour);
void line(Canvas& c, double x0, double y0, double x1, double y1, double width, Rgb colour);
void moon(Canvas& c, double cx, double cy, double r);
// Night water from y0 to y1: darker bands of waves, moonlight glitter in the column at moon_x.
void sea(Canvas& c, int y0, int y1, Rgb far, Rgb near, double moon_x, unsigned seed);
// Horizontal boards between y0 and y1, each `board` pixels high, with seams, grain and nails.
void planks(Canvas& c, int x0, int x1, int y0, int y1, int board, Rgb base, unsigned seed);
// Courses of stone blocks in a rectangle.
void stones(Canvas& c, int x0, int y0, int x1, int y1, int bw, int bh, Rgb base, unsigned seed);

double smooth(double a, double b, double v);  // 0 below a, 1 above b, a smooth step between
// Darker towards the corners, as if lit from the middle.
void vignette(Canvas& c, double strength);
// Drifting night clouds over the sky band from y0 to y1, their edges lit by the moon; `cover`
// 0..1 is how much of the sky they hide.
void clouds(Canvas& c, int y0, int y1, unsigned seed, double cover);
Rgb night_rock(int x, int y, unsigned seed);  // the colour of moonlit rock at a pixel
// A lighthouse standing on base_y: banded tower, gallery, lantern room and roof. Lit, its lamp
// glows; `moon_side` (-1 left, 1 right) is the side the moonlight comes from, `night` dims it.
void lighthouse(Canvas& c, double cx, double base_y, double height, double base_w, double top_w, bool lit,
                double moon_side, double night);

// A picture painted `factor` times larger on the key colour, brought down to its size: a pixel
// stays the key when most of its samples are the key, else it is the mean of the others.
Canvas downsample(const Canvas& big, int factor);
// Moves colours off the ones the engine treats specially in 16-bit colour: near the key
// colour, and in the shadow range (very dark blue), so a painted pixel is never see-through.
void keep_clear_of_key(Canvas& c);

// Draws a line of ASCII text centred on cx with its baseline at y, with an outline of
// `outline` pixels. False (with a line on stderr) when the font cannot be read.
bool draw_text(Canvas& c, const std::string& font, int pixels, const std::string& text, double cx, int y, Rgb fill,
               Rgb edge, int outline);

template <class Shade>
void shade_poly(Canvas& c, const Points& pts, Shade shade) {
  if (pts.size() < 3) return;
  double top = pts[0].second, bottom = top;
  for (auto& p : pts) top = std::min(top, p.second), bottom = std::max(bottom, p.second);
  std::vector<double> xs;
  for (int y = std::max(0, static_cast<int>(std::floor(top))); y <= std::min(c.h - 1, static_cast<int>(bottom)); ++y) {
    const double sy = y + 0.5;
    xs.clear();
    for (std::size_t i = 0; i < pts.size(); ++i) {
      auto [ax, ay] = pts[i];
      auto [bx, by] = pts[(i + 1) % pts.size()];
      if ((ay <= sy) != (by <= sy)) xs.push_back(ax + (sy - ay) * (bx - ax) / (by - ay));
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
      for (int x = std::max(0, static_cast<int>(std::ceil(xs[i] - 0.5)));
           x < std::min(c.w, static_cast<int>(std::ceil(xs[i + 1] - 0.5))); ++x)
        c.at(x, y) = shade(x, y, c.at(x, y));
  }
}

}  // namespace vexa::demo_gen
