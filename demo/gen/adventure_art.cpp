// The adventure's pictures: the six night backgrounds (title, quay, shed, cliff, tower, ending),
// the things lying about in them, their inventory pictures, the fisherman Brann and the frames
// of the animations that vexa-flic encodes (the tower door, Brann idling and talking).
#include "adventure_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "paint.h"

namespace vexa::demo_gen {

namespace {

// Broken white water along the left edge of a headland, where it meets the sea below sea_top.
void foam(Canvas& c, const Points& headland, int sea_top, unsigned seed) {
  for (int y = sea_top; y < c.h; ++y) {
    double edge = c.w;
    for (std::size_t i = 0; i < headland.size(); ++i) {
      auto [ax, ay] = headland[i];
      auto [bx, by] = headland[(i + 1) % headland.size()];
      if ((ay <= y) != (by <= y)) edge = std::min(edge, ax + (y - ay) * (bx - ax) / (by - ay));
    }
    if (edge >= c.w) continue;
    for (int x = static_cast<int>(edge) - 14; x < static_cast<int>(edge) + 2; ++x) {
      const double d = (edge - x) / 14.0;
      const double n = value_noise(x * 0.3, y * 0.5, seed);
      if (x >= 0 && x < c.w && n > 0.35 + 0.5 * d) c.at(x, y) = mix(c.at(x, y), {150, 160, 180}, 0.8 * (1 - d));
    }
  }
}

// ---- the backgrounds ----

Canvas title_background() {
  Canvas c(640, 480, {0, 0, 0});
  vgradient(c, 0, 310, {6, 8, 26}, {44, 52, 96});
  stars(c, 0, 300, 320, 11);
  moon(c, 110, 84, 24);
  clouds(c, 0, 300, 21, 0.5);
  sea(c, 300, 480, {40, 50, 86}, {10, 18, 38}, 110, 5);
  // The headland and its dark lighthouse, waiting.
  Points cliff = {{330, 480}, {380, 400}, {430, 360}, {470, 322}, {520, 306}, {640, 296}, {640, 480}};
  shade_poly(c, cliff, [](int x, int y, Rgb) { return night_rock(x, y, 31); });
  foam(c, cliff, 300, 11);
  lighthouse(c, 560, 302, 150, 40, 28, false, -1, 0.55);
  vignette(c, 0.35);
  return c;
}

Canvas quay_background() {
  Canvas c(640, 480, {0, 0, 0});
  vgradient(c, 0, 250, {5, 7, 24}, {36, 46, 84});
  stars(c, 0, 240, 260, 41);
  moon(c, 200, 66, 20);
  clouds(c, 0, 240, 43, 0.35);
  // The far shore: the village's roofs with a few lit windows.
  for (int x = 60; x < 330; ++x) {
    const int roof = 236 - static_cast<int>(10 * std::fabs(std::sin(x * 0.09)) + 6 * value_noise(x * 0.05, 0, 3));
    for (int y = roof; y < 250; ++y) c.set(x, y, {18, 20, 30});
  }
  for (int i = 0; i < 9; ++i) {
    const int x = 70 + static_cast<int>(hash01(i, 0, 5) * 250), y = 238 + static_cast<int>(hash01(i, 1, 5) * 8);
    c.rect(x, y, 2, 2, {240, 190, 90});
    glow(c, x + 1, y + 1, 6, {120, 80, 30}, 0.5);
  }
  // The cliff on the right with the lighthouse, dark, high above the stair.
  Points cliff = {{470, 250}, {505, 210}, {530, 170}, {560, 158}, {640, 150}, {640, 250}};
  shade_poly(c, cliff, [](int x, int y, Rgb) { return night_rock(x, y, 47); });
  lighthouse(c, 584, 160, 120, 34, 24, false, -1, 0.5);
  sea(c, 250, 330, {34, 44, 76}, {14, 22, 44}, 200, 9);
  // Brann's boat against the quay: a dark hull, a pale stripe, a cabin and a mast.
  Points hull = {{500, 282}, {592, 280}, {584, 320}, {520, 326}};
  shade_poly(c, hull, [](int x, int y, Rgb) {
    return scaled(Rgb{70, 46, 32}, 0.7 + 0.3 * value_noise(x * 0.1, y * 0.6, 2) - (y - 282) * 0.006);
  });
  line(c, 502, 286, 590, 284, 3, {150, 150, 140});
  c.rect(530, 264, 30, 18, {60, 44, 34});
  c.rect(535, 268, 8, 6, {210, 170, 90});  // a lamp in the cabin
  glow(c, 539, 271, 14, {110, 80, 30}, 0.5);
  line(c, 548, 264, 548, 150, 3, {54, 40, 30});
  line(c, 548, 170, 590, 262, 1, {80, 70, 60});
  line(c, 548, 170, 506, 276, 1, {80, 70, 60});
  line(c, 520, 250, 580, 250, 4, {120, 112, 96});  // the furled sail on its boom
  // The quay: boards from 330 down to 470 and the beam along the water's edge.
  planks(c, 0, 640, 330, 470, 14, {92, 70, 50}, 13);
  c.rect(0, 326, 640, 6, {44, 32, 24});
  c.rect(0, 470, 640, 10, {28, 20, 16});
  for (int x = 20; x < 640; x += 80) c.rect(x, 470, 12, 10, {44, 32, 24});  // posts under the edge
  for (int bx : {150, 360}) {  // bollards
    c.rect(bx - 7, 318, 14, 20, {40, 40, 44});
    c.rect(bx - 9, 316, 18, 4, {56, 56, 60});
  }
  // The stone stair up to the cliff on the right, from the boards at 400 to the top at 250.
  stones(c, 590, 240, 640, 470, 26, 14, {84, 84, 92}, 51);
  for (int s = 0; s < 10; ++s) {
    const int y = 400 - s * 15, x = 590 + s * 5;
    c.rect(x, y, 640 - x, 3, {128, 128, 136});
    c.rect(x, y + 3, 640 - x, 2, {40, 40, 46});
  }
  for (int y = 240; y < 400; ++y)  // the cliff's shadow on the steps' left side
    for (int x = 590; x < 590 + (400 - y) / 3; ++x) c.at(x, y) = scaled(c.at(x, y), 0.6);
  // The way to the shed on the left: the shed's corner with its lit window, a lighter path.
  for (int y = 190; y < 330; ++y)
    for (int x = 0; x < 56; ++x) {
      const bool seam = x % 14 == 0;
      c.at(x, y) = seam ? Rgb{30, 22, 16} : scaled({78, 58, 42}, 0.8 + 0.3 * value_noise(x * 0.3, y * 0.03, 17));
    }
  fill_poly(c, {{0, 178}, {70, 196}, {70, 202}, {0, 186}}, {40, 30, 28});
  c.rect(14, 232, 24, 22, {40, 28, 20});
  c.rect(17, 235, 18, 16, {230, 170, 80});
  glow(c, 26, 243, 60, {120, 80, 30}, 0.55);
  for (int y = 330; y < 420; ++y)
    for (int x = 0; x < 60 - (y - 330) / 4; ++x) c.at(x, y) = mix(c.at(x, y), {110, 96, 80}, 0.25);
  // The lamp post by the bollard, its warm pool of light on the boards.
  c.rect(238, 196, 5, 140, {34, 32, 32});
  c.rect(232, 182, 17, 16, {44, 40, 36});
  c.rect(235, 185, 11, 10, {255, 214, 120});
  glow(c, 240, 190, 40, {200, 150, 60}, 0.7);
  for (int y = 330; y < 470; ++y)
    for (int x = 100; x < 400; ++x) {
      const double d = std::hypot((x - 250) / 150.0, (y - 370) / 60.0);
      if (d < 1) c.at(x, y) = lighter(c.at(x, y), {90, 60, 24}, 0.6 * (1 - d) * (1 - d));
    }
  vignette(c, 0.3);
  return c;
}

Canvas shed_background() {
  Canvas c(640, 480, {0, 0, 0});
  // Walls of upright boards.
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 640; ++x) {
      const int board = x / 38, in = x % 38;
      const double grain = 0.85 + 0.25 * value_noise(x * 0.6, y * 0.015 + board * 7, 61) + 0.1 * hash01(board, 0, 62);
      Rgb p = scaled({88, 64, 44}, grain);
      if (in < 2) p = {36, 26, 18};
      else if (in == 2) p = scaled(p, 1.2);
      c.at(x, y) = p;
    }
  // Ceiling beams.
  c.rect(0, 0, 640, 24, {40, 30, 22});
  for (int x = 0; x < 640; x += 160) c.rect(x, 0, 30, 36, {48, 36, 26});
  // The window above the workbench: night outside, a sliver of moon, a cross of bars.
  c.rect(414, 64, 92, 92, {52, 38, 26});
  for (int y = 70; y < 150; ++y)
    for (int x = 420; x < 500; ++x) c.at(x, y) = mix({14, 20, 46}, {34, 46, 80}, (y - 70) / 80.0);
  for (int i = 0; i < 12; ++i)
    c.set(422 + static_cast<int>(hash01(i, 0, 66) * 76), 72 + static_cast<int>(hash01(i, 1, 66) * 70), {200, 200, 220});
  c.disc(476, 92, 9, {240, 236, 214});
  c.disc(480, 89, 8, {18, 24, 50});
  c.rect(457, 70, 5, 80, {52, 38, 26});
  c.rect(420, 107, 80, 5, {52, 38, 26});
  // The moonlight falling from the window across the wall and onto the bench.
  shade_poly(c, {{420, 150}, {500, 150}, {560, 262}, {440, 262}},
             [](int, int y, Rgb old) { return lighter(old, {40, 50, 80}, 0.35 * (1 - (y - 150) / 140.0)); });
  // Nets hanging on the left wall, with cork floats.
  for (int y = 40; y < 300; ++y)
    for (int x = 8; x < 66; ++x) {
      const double sag = 10 * std::sin((y - 40) / 260.0 * kPi);
      const bool mesh = (static_cast<int>(x + y * 0.8 + sag) % 9 == 0) || (static_cast<int>(x - y * 0.8 + 400) % 9 == 0);
      if (mesh && hash01(x, y, 67) > 0.15) c.at(x, y) = mix(c.at(x, y), {150, 140, 110}, 0.7);
    }
  for (int i = 0; i < 5; ++i) c.disc(14 + i * 12, 44 + (i % 2) * 6, 4, {170, 110, 60});
  // The shelf at 70-230, 150-175 with jars on its right end and a candle stub.
  c.rect(70, 150, 160, 8, {128, 96, 64});
  c.rect(70, 158, 160, 17, {76, 54, 36});
  c.rect(70, 174, 160, 1, {40, 28, 20});
  for (int bx : {86, 206}) fill_poly(c, {{bx - 4.0, 175}, {bx + 4.0, 175}, {bx + 4.0, 200}}, {60, 44, 30});
  c.rect(176, 128, 14, 22, {80, 110, 90});
  c.rect(176, 126, 14, 3, {110, 80, 50});
  c.rect(194, 134, 12, 16, {140, 100, 60});
  c.rect(214, 138, 6, 12, {230, 220, 190});
  c.disc(217, 134, 3, {255, 220, 120});
  glow(c, 217, 132, 200, {130, 90, 40}, 0.6);
  glow(c, 217, 132, 14, {255, 220, 140}, 0.8);
  // The floor: boards from 320 to 470, a skirting board at the wall.
  planks(c, 0, 640, 320, 470, 16, {86, 62, 42}, 71);
  c.rect(0, 312, 640, 9, {56, 40, 28});
  c.rect(0, 470, 640, 10, {30, 22, 16});
  // The workbench at 360-580, 250-340: top, apron, legs, a vice and tools.
  c.rect(360, 250, 220, 12, {132, 98, 62});
  c.rect(360, 250, 220, 2, {168, 130, 86});
  c.rect(364, 262, 212, 18, {84, 60, 40});
  for (int lx : {370, 556}) c.rect(lx, 280, 14, 60, {70, 50, 34});
  c.rect(384, 310, 172, 6, {64, 46, 30});
  for (int y = 280; y < 360; ++y)  // the dark under the bench
    for (int x = 384; x < 556; ++x) c.at(x, y) = scaled(c.at(x, y), 0.55 + 0.25 * (y - 280) / 80.0);
  c.rect(362, 238, 18, 12, {70, 70, 76});
  c.rect(358, 242, 26, 4, {96, 96, 104});
  c.rect(486, 244, 60, 4, {160, 160, 168});  // a saw blade
  c.rect(546, 240, 16, 10, {110, 70, 40});
  c.rect(476, 232, 8, 18, {100, 72, 46});  // a mallet
  c.rect(468, 226, 24, 8, {120, 90, 56});
  // The door on the right, 590-640 x 200-400, with light at its edge.
  c.rect(584, 194, 56, 210, {44, 32, 22});
  for (int y = 200; y < 400; ++y)
    for (int x = 590; x < 640; ++x) {
      const bool seam = (x - 590) % 12 == 0;
      c.at(x, y) = seam ? Rgb{40, 28, 20} : scaled({104, 76, 50}, 0.85 + 0.2 * value_noise(x * 0.5, y * 0.02, 73));
    }
  c.rect(590, 236, 50, 6, {60, 44, 30});
  c.rect(590, 356, 50, 6, {60, 44, 30});
  c.disc(598, 300, 3, {170, 150, 90});
  for (int y = 200; y < 400; ++y) c.at(589, y) = {120, 120, 150};
  // A nail where the hook hangs.
  c.rect(311, 170, 3, 3, {60, 60, 64});
  vignette(c, 0.45);
  return c;
}

Canvas cliff_background() {
  Canvas c(640, 480, {0, 0, 0});
  vgradient(c, 0, 240, {4, 6, 22}, {34, 42, 80});
  stars(c, 0, 230, 280, 81);
  moon(c, 130, 58, 18);
  clouds(c, 0, 230, 83, 0.45);
  sea(c, 232, 345, {36, 46, 80}, {16, 24, 48}, 130, 87);
  // The cliff's edge, rocks falling towards the sea, then the grass of the top.
  for (int x = 0; x < 640; ++x) {
    const int edge = 318 + static_cast<int>(10 * value_noise(x * 0.03, 0, 88) + 4 * std::sin(x * 0.1));
    for (int y = edge; y < 342; ++y) c.at(x, y) = night_rock(x, y, 89);
  }
  for (int y = 338; y < 470; ++y)
    for (int x = 0; x < 640; ++x) {
      const double n = fbm(x * 0.05, y * 0.12, 91, 4);
      const double near = (y - 338) / 132.0;
      Rgb g = mix({24, 40, 28}, {46, 70, 40}, n);
      g = scaled(g, 0.7 + 0.5 * near);
      if (hash01(x, y, 92) > 0.96 - near * 0.04) g = lighter(g, {40, 60, 30}, 0.6);  // blades
      c.at(x, y) = g;
    }
  c.rect(0, 470, 640, 10, {22, 22, 26});
  // A worn path across the grass from the stair to the door.
  for (int y = 340; y < 470; ++y)
    for (int x = 0; x < 640; ++x) {
      const double py = 420 - (x / 640.0) * 80;  // the path rises towards the door
      const double d = std::fabs(y - py) / (22 - x / 64.0);
      if (d < 1 && x > 40 && x < 470) c.at(x, y) = mix(c.at(x, y), {86, 76, 60}, 0.5 * (1 - d * d));
    }
  // The stair down to the quay on the left: worn treads and dark risers falling away, a low
  // wall on their right and an iron rail.
  for (int y = 300; y < 470; ++y)
    for (int x = 0; x < 50; ++x) {
      const int k = (y - 300) / 14, in = (y - 300) % 14;
      const double worn = 0.85 + 0.25 * fbm(x * 0.15, y * 0.3, 93, 3) - 0.1 * std::fabs(x - 25) / 25;
      Rgb p = in < 9 ? scaled({118, 118, 126}, worn * (1 - 0.03 * k)) : scaled({54, 54, 62}, worn);
      if (in == 0) p = scaled(p, 1.25);  // the lit nose of each tread
      if (in < 9 && hash01(x / 3, y / 2, 94) > 0.9) p = mix(p, {50, 70, 40}, 0.6);  // moss
      c.at(x, y) = p;
    }
  stones(c, 50, 292, 60, 472, 10, 12, {78, 78, 86}, 95);
  line(c, 44, 288, 4, 420, 2, {60, 58, 64});
  for (int post = 0; post < 4; ++post) line(c, 44 - post * 13, 288 + post * 43, 44 - post * 13, 318 + post * 43, 2, {60, 58, 64});
  // The lighthouse: a stone plinth and the banded tower rising out of the picture.
  stones(c, 368, 318, 562, 350, 32, 16, {96, 96, 104}, 95);
  const Points tower = {{386, 322}, {406, -2}, {514, -2}, {534, 322}};
  shade_poly(c, tower, [](int x, int y, Rgb) {
    const double half = 74 - (322 - y) * 20.0 / 324;
    const double u = std::clamp((x - 460) / half, -1.0, 1.0);
    const bool red = ((322 - y) / 64) % 2 == 1;
    Rgb wall = red ? Rgb{150, 44, 40} : Rgb{200, 198, 190};
    const double light = 0.25 + 0.45 * std::max(0.0, 0.3 - 0.7 * u) + 0.15 * std::sqrt(1 - u * u);
    const double course = (322 - y) % 16 == 0 ? 0.8 : 1.0;
    return scaled(wall, light * course * (0.88 + 0.24 * fbm(x * 0.15, y * 0.15, 97, 3)));
  });
  // The doorway 420-500 x 190-340: a stone arch round a dark opening.
  auto arch_inside = [](int x, int y, double grow) {
    const double cx = 460, r = 40 + grow;
    if (y >= 230) return x >= 420 - grow && x < 500 + grow && y < 340 + grow;
    return std::hypot(x + 0.5 - cx, y + 0.5 - 230) <= r;
  };
  for (int y = 170; y < 344; ++y)
    for (int x = 406; x < 514; ++x) {
      if (arch_inside(x, y, 0)) c.at(x, y) = {12, 12, 18};
      else if (arch_inside(x, y, 9)) {
        const double n = hash01(static_cast<int>(std::atan2(y - 230.0, x - 460.0) * 6), y / 16, 98);
        c.at(x, y) = scaled({120, 118, 124}, 0.6 + 0.4 * n);
      }
    }
  c.rect(412, 340, 96, 6, {130, 128, 132});  // the step
  vignette(c, 0.35);
  return c;
}

Canvas tower_background() {
  Canvas c(640, 480, {0, 0, 0});
  // The round wall: stone courses darkening towards the sides, bluer up high.
  stones(c, 0, 0, 640, 360, 48, 22, {92, 90, 100}, 101);
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x) {
      const double u = (x - 320) / 320.0;
      c.at(x, y) = mix(scaled(c.at(x, y), 0.25 + 0.55 * (1 - u * u)), {20, 24, 44}, 0.35 * (1 - y / 360.0));
    }
  // Two slit windows with moonlight.
  for (auto [wx, wy] : {std::pair{110, 90}, {500, 130}}) {
    c.rect(wx - 8, wy - 4, 16, 78, {40, 40, 48});
    for (int y = wy; y < wy + 70; ++y)
      for (int x = wx - 4; x < wx + 4; ++x) c.at(x, y) = mix({40, 56, 96}, {20, 30, 60}, (y - wy) / 70.0);
    shade_poly(c, {{wx - 4.0, wy + 70.0}, {wx + 4.0, wy + 70.0}, {wx + 60.0, wy + 250.0}, {wx + 10.0, wy + 250.0}},
               [](int, int, Rgb old) { return lighter(old, {30, 40, 70}, 0.35); });
  }
  // The gallery under the great lamp, iron beams across the top.
  c.rect(200, 160, 240, 10, {60, 58, 64});
  c.rect(200, 170, 240, 4, {30, 30, 36});
  for (int x = 200; x <= 440; x += 20) c.rect(x, 142, 2, 18, {70, 68, 76});
  c.rect(200, 140, 240, 3, {80, 78, 86});
  for (int bx : {210, 430}) c.rect(bx - 3, 174, 6, 186, {44, 44, 50});
  line(c, 0, 26, 640, 26, 8, {34, 32, 38});
  // A dim glow of moonlight from above round the lamp.
  glow(c, 320, 100, 220, {30, 36, 60}, 0.5);
  // The spiral stair up the left wall, from the floor to the gallery.
  for (int s = 0; s < 18; ++s) {
    const double t = s / 17.0;
    const int x = static_cast<int>(30 + t * 180), y = static_cast<int>(440 - t * 280);
    c.rect(x, y, 46, 8, {118, 114, 120});
    c.rect(x, y + 8, 46, 10, {58, 56, 62});
    c.rect(x, y + 18, 46, 4, {22, 22, 28});
  }
  line(c, 40, 400, 230, 130, 3, {110, 90, 60});  // the rail
  for (int s = 0; s < 18; s += 3) {
    const double t = s / 17.0;
    line(c, 40 + t * 190, 400 - t * 270, 40 + t * 190, 440 - t * 280, 2, {90, 74, 50});
  }
  // The floor: stone flags 360-470.
  // The floor: flagstones in perspective, their joints running to the middle of the far wall.
  for (int y = 360; y < 470; ++y)
    for (int x = 0; x < 640; ++x) {
      const double depth = y - 330.0;
      const double u = (x - 320) / depth * 2.2, v = 90.0 / depth * 3;
      const double fu = u - std::floor(u);
      const bool row_joint = std::floor(90.0 / (depth - 1) * 3) != std::floor(v);
      const int tu = static_cast<int>(std::floor(u)), tv = static_cast<int>(std::floor(v));
      Rgb stone = scaled({104, 98, 94}, 0.8 + 0.3 * hash01(tu, tv, 103));
      stone = scaled(stone, 0.85 + 0.25 * fbm(x * 0.08, y * 0.2, 104, 3));
      if (fu < 0.04 || row_joint) stone = {34, 32, 36};
      c.at(x, y) = scaled(stone, 0.5 + 0.45 * (y - 360) / 110.0);
    }
  c.rect(0, 356, 640, 5, {36, 34, 40});
  c.rect(0, 470, 640, 10, {20, 20, 24});
  // The door at the bottom right, 560-640 x 300-470, open on the night.
  for (int y = 296; y < 470; ++y)
    for (int x = 556; x < 640; ++x) {
      const bool frame = x < 564 || y < 304;
      if (frame) {
        c.at(x, y) = scaled({120, 116, 120}, 0.5 + 0.4 * hash01(x / 8, y / 12, 104));
        continue;
      }
      Rgb outside = y < 400 ? mix(Rgb{14, 18, 44}, Rgb{30, 40, 74}, (y - 304) / 96.0) : Rgb{26, 42, 28};
      if (hash01(x, y, 105) > 0.985 && y < 400) outside = {200, 200, 220};
      c.at(x, y) = outside;
    }
  vignette(c, 0.5);
  return c;
}

Canvas ending_background() {
  Canvas c(640, 480, {0, 0, 0});
  vgradient(c, 0, 260, {10, 16, 44}, {60, 74, 120});
  stars(c, 0, 250, 300, 111);
  moon(c, 90, 70, 20);
  clouds(c, 0, 250, 113, 0.2);
  sea(c, 260, 480, {50, 64, 104}, {14, 24, 50}, 90, 117);
  // The harbour's quay and village on the left, lights in every window.
  for (int x = 0; x < 200; ++x) {
    const int roof = 300 - static_cast<int>(14 * std::fabs(std::sin(x * 0.08)) + 8 * value_noise(x * 0.05, 0, 7));
    for (int y = roof; y < 330; ++y) c.set(x, y, {20, 22, 32});
  }
  c.rect(0, 326, 220, 8, {50, 38, 28});
  for (int i = 0; i < 12; ++i) {
    const int x = 6 + static_cast<int>(hash01(i, 0, 119) * 180), y = 300 + static_cast<int>(hash01(i, 1, 119) * 20);
    c.rect(x, y, 3, 3, {250, 200, 100});
    glow(c, x + 1, y + 1, 8, {140, 90, 30}, 0.6);
  }
  // The ship coming in safe: hull, masts, sails, lit portholes.
  fill_poly(c, {{230, 300}, {360, 300}, {346, 322}, {246, 324}}, {44, 30, 24});
  line(c, 232, 302, 358, 302, 2, {140, 120, 90});
  for (int m : {266, 300, 330}) line(c, m, 300, m, 200 + (m == 300 ? -10 : 10), 2, {50, 40, 32});
  for (int m : {266, 300, 330}) {
    const int top = 212 + (m == 300 ? -10 : 10);
    shade_poly(c, {{m - 16.0, top + 4.0}, {m + 16.0, top + 4.0}, {m + 13.0, 290}, {m - 13.0, 290}}, [&](int x, int y, Rgb) {
      const double u = (x - m) / 16.0, belly = 1 - u * u;
      return scaled(mix(Rgb{120, 116, 104}, Rgb{196, 190, 168}, 0.3 + 0.7 * (u + 1) / 2), 0.75 + 0.25 * belly -
                    0.1 * ((y - top) % 18 == 0));
    });
  }
  for (int p = 0; p < 6; ++p) {
    c.rect(250 + p * 16, 308, 4, 4, {255, 210, 110});
    glow(c, 252 + p * 16, 310, 6, {140, 90, 30}, 0.5);
  }
  for (int y = 324; y < 350; ++y)  // its lights on the water
    for (int x = 240; x < 350; ++x)
      if (hash01(x / 3, y, 121) > 0.8 && (y % 3 == 0)) c.at(x, y) = lighter(c.at(x, y), {120, 90, 40}, 0.6);
  // The headland on the right and the lighthouse, lit.
  Points cliff = {{400, 480}, {440, 380}, {480, 330}, {520, 300}, {640, 288}, {640, 480}};
  shade_poly(c, cliff, [](int x, int y, Rgb) { return night_rock(x, y, 123); });
  foam(c, cliff, 262, 13);
  // The beam sweeping left over the sea.
  const double lx = 560, ly = 126;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 560; ++x) {
      const double dx = x - lx, dy = y - ly, dist = std::hypot(dx, dy);
      const double angle = std::atan2(dy, -dx) - 0.14;  // slightly downwards to the left
      const double spread = 0.04 + dist * 0.00009;
      const double a = std::exp(-(angle * angle) / (2 * spread * spread)) * std::exp(-dist / 700);
      if (a > 0.01) c.at(x, y) = lighter(c.at(x, y), {255, 230, 160}, 0.75 * a);
    }
  lighthouse(c, 560, 294, 150, 42, 30, true, -1, 0.75);
  // The beam's glitter on the water under it.
  for (int y = 260; y < 480; ++y)
    for (int x = 0; x < 560; ++x) {
      const double along = (560 - x) / 560.0;
      const double centre = 230 + along * 140;
      const double d = std::fabs(y - centre) / (10 + 40 * along);
      if (d < 1 && hash01(x / 7, y, 125) > 0.78) c.at(x, y) = lighter(c.at(x, y), {160, 140, 90}, 0.45 * (1 - d));
    }
  vignette(c, 0.25);
  return c;
}

// ---- things in the world, drawn three times larger and brought down ----

constexpr int kSs = 3;

Canvas big(int w, int h) { return Canvas(w * kSs, h * kSs, kKeyColour); }

// A coil of rope seen from above and a little to the side, with its loose end.
Canvas rope_sprite(int w, int h) {
  Canvas c = big(w, h);
  const double cx = c.w / 2.0, cy = c.h * 0.55, rx = c.w * 0.42, ry = c.h * 0.36;
  for (int ring = 0; ring < 4; ++ring) {
    const double k = 1 - ring * 0.2;
    for (int i = 0; i < 720; ++i) {
      const double a = i * kPi / 360;
      const double x = cx + std::cos(a) * rx * k, y = cy + std::sin(a) * ry * k - ring * kSs * 0.8;
      const double twist = 0.75 + 0.25 * std::sin(a * 40 + ring);
      c.disc(x, y, kSs * 2.4, scaled({186, 146, 92}, twist * (0.8 + 0.2 * std::sin(a))));
    }
  }
  c.disc(cx, cy - kSs * 2, rx * 0.28, kKeyColour);
  for (int i = 0; i < 30; ++i)
    c.disc(cx + rx * 0.9 + i * 0.25 * kSs, cy + i * 0.3 * kSs, kSs * 2.2, scaled({170, 132, 84}, 0.8 + 0.2 * (i % 3 == 0)));
  return downsample(c, kSs);
}

Canvas oil_flask_sprite(int w, int h) {
  Canvas c = big(w, h);
  const double cx = c.w / 2.0;
  // Body, shoulders, neck, cork; amber oil up to two thirds.
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const double fy = static_cast<double>(y) / c.h, fx = (x - cx) / (c.w / 2.0);
      double half = fy > 0.42 ? 0.92 : fy > 0.25 ? 0.35 + (fy - 0.25) / 0.17 * 0.57 : fy > 0.1 ? 0.32 : 0.36;
      if (fy > 0.93) half *= 1 - (fy - 0.93) * 6;
      if (std::fabs(fx) > half) continue;
      Rgb p;
      if (fy < 0.1) p = {150, 108, 64};  // the cork
      else if (fy > 0.58) p = mix({210, 150, 40}, {140, 80, 20}, std::fabs(fx));
      else p = mix({110, 140, 130}, {60, 86, 84}, std::fabs(fx));
      if (fx > -0.55 && fx < -0.35 && fy > 0.3 && fy < 0.9) p = lighter(p, {120, 120, 110}, 0.6);  // a glint
      c.at(x, y) = p;
    }
  return downsample(c, kSs);
}

// A hurricane lantern: ring, cap, glass between bars, a base; lit, a flame glows inside.
Canvas lantern_sprite(int w, int h, bool lit) {
  Canvas c = big(w, h);
  const double cx = c.w / 2.0, u = c.w / 32.0, v = c.h / 48.0;
  const Rgb metal{70, 78, 86}, rim{110, 118, 126};
  for (int i = 0; i < 200; ++i) {  // the carrying ring
    const double a = kPi * i / 199;
    c.disc(cx + std::cos(a) * 7 * u, 8 * v - std::sin(a) * 6 * v, 1.2 * u, rim);
  }
  fill_poly(c, {{cx - 4 * u, 7 * v}, {cx + 4 * u, 7 * v}, {cx + 12 * u, 14 * v}, {cx - 12 * u, 14 * v}}, metal);
  c.rect(static_cast<int>(cx - 13 * u), static_cast<int>(14 * v), static_cast<int>(26 * u), static_cast<int>(2 * v), rim);
  for (int y = static_cast<int>(16 * v); y < static_cast<int>(38 * v); ++y)
    for (int x = static_cast<int>(cx - 11 * u); x < static_cast<int>(cx + 11 * u); ++x) {
      const double fx = (x - cx) / (11 * u), fy = (y - 27 * v) / (11 * v);
      Rgb glass = lit ? mix(Rgb{255, 236, 160}, Rgb{220, 140, 50}, std::min(1.0, std::hypot(fx, fy * 0.8)))
                      : mix(Rgb{80, 100, 112}, Rgb{44, 56, 66}, std::fabs(fx));
      if (!lit && fx < -0.4 && fx > -0.6) glass = lighter(glass, {90, 100, 100}, 0.6);
      c.at(x, y) = glass;
    }
  if (lit) {
    fill_poly(c, {{cx, 20 * v}, {cx + 3 * u, 29 * v}, {cx, 32 * v}, {cx - 3 * u, 29 * v}}, {255, 255, 230});
  } else {
    c.rect(static_cast<int>(cx - u), static_cast<int>(30 * v), static_cast<int>(2 * u), static_cast<int>(4 * v), {40, 34, 30});
  }
  for (double bx : {-11.0, -3.5, 3.5, 10.0})
    c.rect(static_cast<int>(cx + bx * u), static_cast<int>(16 * v), static_cast<int>(1.2 * u), static_cast<int>(22 * v), metal);
  c.rect(static_cast<int>(cx - 13 * u), static_cast<int>(38 * v), static_cast<int>(26 * u), static_cast<int>(2 * v), rim);
  fill_poly(c, {{cx - 12 * u, 40 * v}, {cx + 12 * u, 40 * v}, {cx + 14 * u, 47 * v}, {cx - 14 * u, 47 * v}}, metal);
  c.rect(static_cast<int>(cx - 14 * u), static_cast<int>(46 * v), static_cast<int>(28 * u), static_cast<int>(v), {44, 50, 56});
  return downsample(c, kSs);
}

Canvas coin_picture(int w, int h) {
  Canvas c = big(w, h);
  const double cx = c.w / 2.0, cy = c.h / 2.0, r = std::min(c.w, c.h) / 2.0 - 1;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const double d = std::hypot(x - cx, y - cy) / r;
      if (d > 1) continue;
      Rgb p = mix({222, 140, 74}, {140, 70, 30}, std::clamp((x - cx + y - cy) / (2 * r) + 0.5, 0.0, 1.0));
      if (d > 0.82) p = scaled(p, 0.75);
      if (d < 0.45 && std::fabs(x - cx) < r * 0.12) p = scaled(p, 0.7);  // a mark struck in it
      c.at(x, y) = p;
    }
  return downsample(c, kSs);
}

// An iron hook: an eye at the top, a shank and the curve with its point.
void draw_hook(Canvas& c, double x0, double y0, double s) {
  const Rgb iron{92, 94, 104}, light{150, 152, 160};
  for (int i = 0; i < 100; ++i) {
    const double a = 2 * kPi * i / 100;
    c.disc(x0 + std::cos(a) * 3.2 * s, y0 + 4 * s + std::sin(a) * 3.2 * s, 1.2 * s, iron);
  }
  line(c, x0, y0 + 7 * s, x0, y0 + 26 * s, 3.4 * s, iron);
  line(c, x0 - 0.6 * s, y0 + 8 * s, x0 - 0.6 * s, y0 + 25 * s, 0.8 * s, light);
  for (int i = 0; i <= 60; ++i) {
    const double a = kPi * i / 60;
    c.disc(x0 + 6 * s - std::cos(a) * 6 * s, y0 + 26 * s + std::sin(a) * 6 * s, 1.8 * s, iron);
  }
  fill_poly(c, {{x0 + 10.5 * s, y0 + 26 * s}, {x0 + 13.5 * s, y0 + 26 * s}, {x0 + 12 * s, y0 + 19 * s}}, iron);
}

Canvas hook_sprite(int w, int h) {
  Canvas c = big(w, h);
  draw_hook(c, 7 * kSs * w / 24.0, 1.5 * kSs, kSs * h / 40.0 * 1.05);
  return downsample(c, kSs);
}

// The tower's door: planks in an arch with iron bands; `open` 0..1 swings it inwards on its
// left hinge, showing the dark inside.
Canvas tower_door_picture(double open) {
  Canvas c = big(80, 150);
  const double r = 40.0 * kSs, cx = 40.0 * kSs, spring = 40.0 * kSs;
  auto inside = [&](int x, int y) { return y >= spring || std::hypot(x + 0.5 - cx, y + 0.5 - spring) <= r; };
  const double leaf = c.w * (1 - 0.85 * open);  // the leaf seen edge-on as it turns
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      if (!inside(x, y)) continue;
      if (x >= leaf) {
        c.at(x, y) = mix(Rgb{24, 22, 30}, Rgb{12, 12, 18}, static_cast<double>(y) / c.h);
        continue;
      }
      const double u = x / std::max(1.0, leaf);
      const int plank = static_cast<int>(u * 6);
      const double grain = 0.8 + 0.3 * value_noise(x * 0.3 / kSs, y * 0.02 / kSs + plank * 5, 131);
      Rgb wood = scaled({112, 78, 48}, grain * (1 - 0.45 * open));
      if (std::fmod(u * 6, 1.0) < 0.05) wood = scaled(wood, 0.5);
      const int yy = y / kSs;
      if ((yy > 50 && yy < 56) || (yy > 110 && yy < 116)) wood = scaled({70, 70, 78}, 1 - 0.4 * open);  // bands
      c.at(x, y) = wood;
    }
  if (open < 0.5) {  // the ring handle and the keyhole
    const double hx = c.w * 0.78 * (1 - 0.85 * open);
    for (int i = 0; i < 80; ++i) {
      const double a = 2 * kPi * i / 80;
      c.disc(hx + std::cos(a) * 4 * kSs, 86 * kSs + std::sin(a) * 4 * kSs, 0.8 * kSs, {160, 140, 80});
    }
    c.rect(static_cast<int>(hx - kSs), 96 * kSs, 2 * kSs, 5 * kSs, {20, 20, 24});
  }
  return downsample(c, kSs);
}

// The great lamp: a brass base and cap round a lens of glass rings; lit, it blazes.
Canvas great_lamp_picture(bool lit) {
  Canvas c = big(120, 120);
  const double cx = c.w / 2.0, s = kSs;
  const Rgb brass{150, 118, 54}, brass_dark{92, 70, 30};
  if (lit)
    for (int y = 0; y < c.h; ++y)  // the blaze: rays of light darkening to the stone's colour
      for (int x = 0; x < c.w; ++x) {
        const double a = std::atan2(y - 52 * s, x - cx);
        const double edge = 1 - 0.14 * std::pow(std::fabs(std::sin(8 * a)), 2);
        const double d = std::hypot(x - cx, y - 52 * s) / (58 * s) / edge;
        if (d >= 1) continue;
        c.at(x, y) = d < 0.6 ? mix({255, 250, 214}, {250, 176, 70}, d / 0.6)
                             : mix({250, 176, 70}, {96, 70, 50}, (d - 0.6) / 0.4);
      }
  fill_poly(c, {{cx - 28 * s, 96 * s}, {cx + 28 * s, 96 * s}, {cx + 36 * s, 119 * s}, {cx - 36 * s, 119 * s}}, brass_dark);
  c.rect(static_cast<int>(cx - 34 * s), static_cast<int>(92 * s), static_cast<int>(68 * s), static_cast<int>(5 * s), brass);
  for (int y = static_cast<int>(22 * s); y < static_cast<int>(92 * s); ++y)
    for (int x = static_cast<int>(cx - 30 * s); x < static_cast<int>(cx + 30 * s); ++x) {
      const double fx = (x - cx) / (30 * s);
      const double ring = std::fmod((y - 22 * s) / (7 * s), 1.0);
      Rgb glass;
      if (lit) glass = mix({255, 255, 236}, {255, 196, 80}, std::fabs(fx) * 0.8 + ring * 0.3);
      else glass = scaled(mix({96, 120, 128}, {40, 52, 60}, std::fabs(fx)), 0.75 + 0.35 * ring);
      if (std::fabs(fx) < 0.08 && !lit) glass = lighter(glass, {60, 70, 70}, 0.6);
      c.at(x, y) = glass;
    }
  for (double fx : {-30.0, -10.0, 10.0, 28.0})
    c.rect(static_cast<int>(cx + fx * s), static_cast<int>(22 * s), static_cast<int>(2 * s), static_cast<int>(70 * s), brass_dark);
  c.rect(static_cast<int>(cx - 33 * s), static_cast<int>(17 * s), static_cast<int>(66 * s), static_cast<int>(6 * s), brass);
  for (int y = static_cast<int>(4 * s); y < static_cast<int>(17 * s); ++y) {
    const double half = 14 * s + (y - 4 * s) * 1.4;
    for (int x = static_cast<int>(cx - half); x < static_cast<int>(cx + half); ++x)
      c.set(x, y, mix(brass, brass_dark, std::fabs(x - cx) / half));
  }
  c.disc(cx, 4 * s, 3 * s, brass);
  return downsample(c, kSs);
}

// ---- Brann, the old fisherman: 48 x 112, feet at the bottom centre, facing a little left ----

constexpr int kBrannShrink = 4;  // the plan is painted kSs times larger

struct BrannPose {
  double breath = 0;  // 0..1, the chest rising
  double mouth = 0;   // 0..1, open
  double arm = 0;     // 0..1, his right hand raised as he talks
  bool blink = false;
};

Canvas brann_picture(const BrannPose& pose) {
  Canvas c = big(48, 112);
  const double s = kSs, cx = 24 * s;
  const Rgb coat{34, 48, 92}, coat_dark{22, 30, 62}, coat_light{54, 72, 124}, skin{204, 156, 124}, beard{176, 176, 170},
      beard_dark{130, 130, 126}, cap{40, 40, 54}, boot{36, 28, 22}, trousers{58, 54, 50};
  const double lift = pose.breath * 0.8 * s;
  // Boots and legs.
  for (double lx : {-7.0, 4.0}) {
    c.rect(static_cast<int>(cx + lx * s), static_cast<int>(82 * s), static_cast<int>(6 * s), static_cast<int>(24 * s), trousers);
    c.rect(static_cast<int>(cx + (lx - 2) * s), static_cast<int>(104 * s), static_cast<int>(9 * s), static_cast<int>(8 * s), boot);
  }
  // The long coat, wider at the hem, with a row of brass buttons.
  fill_poly(c, {{cx - 11 * s, 34 * s - lift}, {cx + 11 * s, 34 * s - lift}, {cx + 15 * s, 88 * s}, {cx - 16 * s, 88 * s}},
            coat);
  fill_poly(c, {{cx + 3 * s, 36 * s - lift}, {cx + 11 * s, 34 * s - lift}, {cx + 15 * s, 88 * s}, {cx + 6 * s, 88 * s}},
            coat_dark);
  line(c, cx - 10 * s, 36 * s - lift, cx - 14 * s, 86 * s, 1.5 * s, coat_light);
  for (int b = 0; b < 4; ++b) c.disc(cx - 2 * s, (46 + b * 10) * s - lift * (1 - b / 4.0), 1.1 * s, {190, 160, 80});
  // Arms: the left hangs, the right rises with the talk.
  line(c, cx - 12 * s, 38 * s - lift, cx - 15 * s, 66 * s, 5 * s, coat_dark);
  c.disc(cx - 15 * s, 68 * s, 2.6 * s, skin);
  const double hand_y = 66 - pose.arm * 22, hand_x = 15 - pose.arm * 2;
  line(c, cx + 11 * s, 38 * s - lift, cx + (hand_x - 2) * s, (hand_y + 18) / 2 * s + 20 * s * (1 - pose.arm) * 0.5, 5 * s,
       coat);
  line(c, cx + (hand_x - 2) * s, (hand_y + 18) / 2 * s + 20 * s * (1 - pose.arm) * 0.5, cx + hand_x * s, hand_y * s, 4.6 * s,
       coat);
  c.disc(cx + hand_x * s, (hand_y + 2) * s, 2.6 * s, skin);
  // The head, the beard and the cap.
  const double hy = 24 * s - lift;
  c.disc(cx - 1 * s, hy, 9 * s, skin);
  c.disc(cx - 9 * s, hy + 1 * s, 2 * s, skin);  // nose, facing left
  for (int y = static_cast<int>(hy); y < static_cast<int>(hy + 17 * s); ++y)
    for (int x = static_cast<int>(cx - 11 * s); x < static_cast<int>(cx + 8 * s); ++x) {
      const double fy = (y - hy) / (17 * s), fx = (x - (cx - 2 * s)) / (9.5 * s);
      if (fx * fx + std::pow(fy * 1.15, 2) > 1 || fy < 0.18) continue;
      c.at(x, y) = hash01(x / 2, y / 3, 141) > 0.4 ? beard : beard_dark;
    }
  c.rect(static_cast<int>(cx - 8 * s), static_cast<int>(hy + 2 * s), static_cast<int>(7 * s), static_cast<int>(1.5 * s), beard);
  if (pose.mouth > 0.05) {
    const double mh = 0.6 * s + pose.mouth * 2.4 * s;
    c.rect(static_cast<int>(cx - 7 * s), static_cast<int>(hy + 4.5 * s), static_cast<int>(5 * s), static_cast<int>(mh),
           {70, 30, 30});
  }
  if (pose.blink)
    c.rect(static_cast<int>(cx - 6 * s), static_cast<int>(hy - 3 * s), static_cast<int>(3 * s), static_cast<int>(s), {120, 80, 64});
  else
    c.disc(cx - 4.5 * s, hy - 3 * s, 1.1 * s, {24, 24, 34});
  c.rect(static_cast<int>(cx - 8 * s), static_cast<int>(hy - 6 * s), static_cast<int>(5 * s), static_cast<int>(s), beard_dark);
  fill_poly(c, {{cx - 10 * s, hy - 5 * s}, {cx + 9 * s, hy - 5 * s}, {cx + 8 * s, hy - 12 * s}, {cx - 6 * s, hy - 13 * s}},
            cap);
  fill_poly(c, {{cx - 10 * s, hy - 6 * s}, {cx - 17 * s, hy - 4 * s}, {cx - 10 * s, hy - 3.5 * s}}, {28, 28, 38});
  c.rect(static_cast<int>(cx - 10 * s), static_cast<int>(hy - 7 * s), static_cast<int>(19 * s), static_cast<int>(2 * s),
         {60, 60, 78});
  // Painted on the 48 x 112 plan, he is brought down by four rather than three: three quarters
  // of the plan, a head taller than the apprentice, his feet on the frame's bottom centre.
  const Canvas figure = downsample(c, kBrannShrink);
  Canvas frame(48, 112, kKeyColour);
  const int ox = (frame.w - figure.w) / 2, oy = frame.h - figure.h;
  for (int y = 0; y < figure.h; ++y)
    for (int x = 0; x < figure.w; ++x) frame.at(ox + x, oy + y) = figure.at(x, y);
  return frame;
}

// ---- the ending's turning light and the splash of the key ----

// The lamp flaring as its beam turns past the viewer: the ending's picture round the lantern
// room with a flare and rays whose light falls to nothing before the frame's edge, so the
// animation sits on the still picture without a seam.
Canvas beam_frame(const Canvas& ending, int i) {
  Canvas c(kBeamSize, kBeamSize, kKeyColour);
  for (int y = 0; y < kBeamSize; ++y)
    for (int x = 0; x < kBeamSize; ++x) c.at(x, y) = ending.at(kBeamLeft + x, kBeamTop + y);
  const double turn = std::cos(2 * kPi * i / kBeamFrames);
  const double flare = std::pow(std::max(0.0, turn), 3);
  const double cx = 560 - kBeamLeft, cy = 130 - kBeamTop, reach = kBeamSize / 2.0 - 6;
  glow(c, cx, cy, reach, {255, 250, 220}, 0.05 + 0.8 * flare);
  for (int ray = 0; ray < 4; ++ray) {
    const double a = ray * kPi / 2 + 2 * kPi * i / kBeamFrames / 4;
    const double len = (0.3 + 0.7 * flare) * reach;
    for (double r = 0; r < len; r += 0.5) {
      const int x = static_cast<int>(cx + std::cos(a) * r), y = static_cast<int>(cy + std::sin(a) * r);
      if (x >= 0 && y >= 0 && x < c.w && y < c.h) c.at(x, y) = lighter(c.at(x, y), {255, 240, 200}, 0.8 * (1 - r / len));
    }
  }
  return c;
}

// Water thrown up where the key falls: a column that rises and collapses, drops flying out and
// a ring spreading on the surface (the bottom row is the water line).
Canvas splash_frame(int i) {
  Canvas c = big(kSplashWidth, kSplashHeight);
  const double s = kSs, t = static_cast<double>(i) / (kSplashFrames - 1);
  const double cx = c.w / 2.0, base = c.h - 2 * s;
  const Rgb foam{206, 220, 238}, water{110, 142, 186};
  const double ring = (4 + 26 * t) * s;
  for (int k = 0; k < 200; ++k) {
    const double a = 2 * kPi * k / 200;
    c.disc(cx + std::cos(a) * ring, base + std::sin(a) * ring * 0.18, 1.2 * s, t < 0.6 ? foam : water);
  }
  const double column = 34 * s * std::max(0.0, std::sin(kPi * std::min(1.0, t * 1.25)));
  for (double y = base - column; y < base; y += 0.5)
    c.disc(cx, y, (3 + 4 * (base - y) / std::max(1.0, column)) * s, mix(foam, water, (y - (base - column)) / std::max(1.0, column)));
  for (int d = 0; d < 12; ++d) {
    const double vx = (hash01(d, 0, 501) - 0.5) * 44, vy = 26 + 24 * hash01(d, 1, 501);
    const double tt = t * 1.3;
    const double x = cx + vx * tt * s, y = base - (vy * tt - 40 * tt * tt) * s;
    if (y < base && y > 0) c.disc(x, y, (1.2 + hash01(d, 2, 501)) * s, foam);
  }
  return downsample(c, kSs);
}

// ---- the inventory's pictures: 40 x 40 keyed cells ----

Canvas fit_into(const Canvas& src, int side) {
  // Centres a picture on a keyed square, a larger one first brought down to fit.
  Canvas c(side, side, kKeyColour);
  const int f = (src.w > side || src.h > side) ? (std::max(src.w, src.h) + side - 1) / side : 1;
  Canvas s = src;
  if (f > 1) {
    Canvas padded(((src.w + f - 1) / f) * f, ((src.h + f - 1) / f) * f, kKeyColour);
    for (int y = 0; y < src.h; ++y)
      for (int x = 0; x < src.w; ++x) padded.at(x, y) = src.at(x, y);
    s = downsample(padded, f);
  }
  const int ox = (side - s.w) / 2, oy = (side - s.h) / 2;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) c.set(ox + x, oy + y, s.at(x, y));
  return c;
}

Canvas tower_key_picture() {
  Canvas c = big(40, 40);
  const double s = kSs;
  const Rgb brass{196, 150, 64}, light{250, 220, 140}, dark{120, 86, 34};
  for (int i = 0; i < 160; ++i) {  // the bow
    const double a = 2 * kPi * i / 160;
    c.disc(11 * s + std::cos(a) * 7 * s, 11 * s + std::sin(a) * 7 * s, 3 * s, i < 80 ? dark : brass);
  }
  c.disc(11 * s, 11 * s, 3.6 * s, kKeyColour);
  line(c, 15 * s, 15 * s, 34 * s, 34 * s, 5 * s, brass);
  line(c, 16 * s, 14 * s, 34 * s, 32 * s, 1.4 * s, light);
  line(c, 29 * s, 31 * s, 24 * s, 36 * s, 5 * s, dark);  // the bit
  line(c, 34 * s, 26 * s, 30 * s, 30 * s, 4.5 * s, dark);
  return downsample(c, kSs);
}

Canvas grapnel_picture() {
  Canvas c = big(40, 40);
  const double s = kSs;
  for (int i = 0; i < 300; ++i) {  // a loop of rope round the picture
    const double a = 2 * kPi * i / 300;
    c.disc(16 * s + std::cos(a) * 11 * s, 24 * s + std::sin(a) * 9 * s, 1.8 * s,
           scaled({186, 146, 92}, 0.75 + 0.25 * std::sin(a * 30)));
  }
  line(c, 27 * s, 22 * s, 27 * s, 6 * s, 2.6 * s, {170, 132, 84});
  draw_hook(c, 27 * s, 2 * s, s * 1.1);
  return downsample(c, kSs);
}

// Writes a finished picture (BMP) or animation frame (PPM, by the name's ending), its colours
// first moved off the key and the shadow range.
bool finish(const std::string& path, Canvas c) {
  keep_clear_of_key(c);
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".ppm") == 0 ? write_ppm(path, c) : write_bmp(path, c);
}

// Writes the frames stem_00.ppm, stem_01.ppm ... that frame(i) paints.
template <class Frame>
bool frames(const std::string& out, const char* stem, int count, Frame frame) {
  char name[48];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "/%s_%02d.ppm", stem, i);
    if (!finish(out + name, frame(i))) return false;
  }
  return true;
}

}  // namespace

bool write_adventure_art(const std::string& out, const std::string& title_font) {
  auto at = [&](const std::string& name) { return out + "/" + name; };
  Canvas title = title_background();
  if (!draw_text(title, title_font, 44, "The Light of Morvessa", 320, 236, {246, 214, 130}, {34, 22, 10}, 3)) return false;
  const Canvas ending = ending_background();
  bool ok = finish(at("title.bmp"), title) && finish(at("quay.bmp"), quay_background()) &&
            finish(at("shed.bmp"), shed_background()) && finish(at("cliff.bmp"), cliff_background()) &&
            finish(at("tower.bmp"), tower_background()) && finish(at("ending.bmp"), ending);
  ok = ok && finish(at("rope.bmp"), rope_sprite(48, 32)) && finish(at("hook.bmp"), hook_sprite(24, 40)) &&
       finish(at("oil_flask.bmp"), oil_flask_sprite(24, 40)) && finish(at("lantern.bmp"), lantern_sprite(32, 48, false)) &&
       finish(at("copper_coin.bmp"), coin_picture(16, 16)) && finish(at("tower_door.bmp"), tower_door_picture(0)) &&
       finish(at("tower_door_open.bmp"), tower_door_picture(1)) &&
       finish(at("great_lamp.bmp"), great_lamp_picture(false)) &&
       finish(at("great_lamp_lit.bmp"), great_lamp_picture(true)) && finish(at("brann.bmp"), brann_picture({}));
  ok = ok && finish(at("inv_rope.bmp"), fit_into(rope_sprite(40, 28), 40)) &&
       finish(at("inv_hook.bmp"), fit_into(hook_sprite(22, 36), 40)) &&
       finish(at("inv_grapnel.bmp"), grapnel_picture()) &&
       finish(at("inv_copper_coin.bmp"), fit_into(coin_picture(24, 24), 40)) &&
       finish(at("inv_lantern.bmp"), fit_into(lantern_sprite(24, 36, false), 40)) &&
       finish(at("inv_oil_flask.bmp"), fit_into(oil_flask_sprite(21, 36), 40)) &&
       finish(at("inv_lit_lantern.bmp"), fit_into(lantern_sprite(24, 36, true), 40)) &&
       finish(at("inv_tower_key.bmp"), tower_key_picture());
  // Frames for vexa-flic: the door swinging open, Brann breathing and blinking, Brann talking,
  // the ending's lamp flaring, the splash.
  const double mouths[kBrannTalkFrames] = {0.2, 0.9, 0.4, 1.0, 0.6, 0.1};
  return ok &&
         frames(out, "tower_door", kTowerDoorFrames,
                [](int i) { return tower_door_picture(static_cast<double>(i) / (kTowerDoorFrames - 1)); }) &&
         frames(out, "brann_idle", kBrannIdleFrames,
                [](int i) {
                  BrannPose pose;
                  pose.breath = 0.5 - 0.5 * std::cos(2 * kPi * i / kBrannIdleFrames);
                  pose.blink = i == 5;
                  return brann_picture(pose);
                }) &&
         frames(out, "brann_talk", kBrannTalkFrames,
                [&](int i) {
                  BrannPose pose;
                  pose.mouth = mouths[i];
                  pose.arm = 0.5 - 0.5 * std::cos(2 * kPi * i / kBrannTalkFrames);
                  return brann_picture(pose);
                }) &&
         frames(out, "beam", kBeamFrames, [&](int i) { return beam_frame(ending, i); }) &&
         frames(out, "splash", kSplashFrames, splash_frame);
}

}  // namespace vexa::demo_gen
