// Ways per second on a 60-corner concave region against a visibility-graph A* over the same
// polygon, and inside tests per second against a plain even-odd test; both baselines are
// written here and measured in the same run, and the ratios are reported as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "world/path.h"
#include "world/region.h"

namespace {

using namespace vexa::world;

// Must be even: the outline alternates long and short radii, and an odd count would put two long
// ones side by side where it closes.
constexpr int kCorners = 60;
// A multiple of 16, so the sampled loops take exactly 32 pairs and multiplying their time by 16
// stands for all 512.
constexpr int kPairs = 512;

// region and corners describe the same polygon: find_way and region_contains work on the first,
// the baselines on the second.
struct Scene {
  Region region;
  std::vector<Point> corners;
  std::vector<std::pair<Point, Point>> pairs;
  std::vector<Point> probes;
  std::vector<std::vector<char>> visible;  // corner-to-corner visibility, built once
};

// Even-odd rule over the single polygon: the baseline inside test.
bool even_odd(double x, double y, const std::vector<Point>& poly) {
  bool inside = false;
  // j trails i by one, so the first edge is the closing one, from the last corner to corner 0.
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
    // Counts edges crossed to the right of the point. The one-sided comparison skips horizontal
    // edges, so the division never sees zero, and counts a shared corner once. For the edge
    // (0,0)-(10,10) and the point (2,5) the crossing is at x = 5, so inside flips.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// Positive, negative or zero depending on which side of the line o-a the point b lies; zero means
// on the line. The products are taken in 64 bits.
long long cross(Point o, Point a, Point b) {
  return static_cast<long long>(a.x - o.x) * (b.y - o.y) - static_cast<long long>(a.y - o.y) * (b.x - o.x);
}

// The segment stays inside: it crosses no edge properly and sample points along it are inside.
bool sees(Point p, Point q, const std::vector<Point>& poly) {
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const long long a = cross(p, q, poly[j]), b = cross(p, q, poly[i]);
    const long long c = cross(poly[j], poly[i], p), d = cross(poly[j], poly[i], q);
    // Only strict sign changes count, so a segment that touches a corner or runs along an edge
    // passes here. The samples below then reject those that leave the polygon through a corner.
    if (((a > 0 && b < 0) || (a < 0 && b > 0)) && ((c > 0 && d < 0) || (c < 0 && d > 0))) return false;
  }
  // Seven samples, at 1/8 to 7/8 of the segment; the ends themselves are not tested.
  for (int k = 1; k < 8; ++k) {
    const double t = k / 8.0;
    const double x = p.x + t * (q.x - p.x), y = p.y + t * (q.y - p.y);
    if (!even_odd(x, y, poly)) {
      // Points on the border count as inside (ways run along edges).
      bool on_edge = false;
      for (std::size_t i = 0, j = poly.size() - 1; i < poly.size() && !on_edge; j = i++) {
        const double ex = poly[i].x - poly[j].x, ey = poly[i].y - poly[j].y;
        const double len = std::hypot(ex, ey);
        // Distance from the edge's line, with along as the position on it from 0 to 1. For the
        // edge (0,0)-(10,0), the point (5,0.3) gives 0.3 and 0.5 and so counts as on it.
        // Coinciding corners would make len zero, so the polygon must have none.
        const double dist = std::abs((x - poly[j].x) * ey - (y - poly[j].y) * ex) / len;
        const double along = ((x - poly[j].x) * ex + (y - poly[j].y) * ey) / (len * len);
        on_edge = dist < 0.5 && along >= 0 && along <= 1;
      }
      if (!on_edge) return false;
    }
  }
  return true;
}

std::vector<std::vector<char>> corner_visibility(const std::vector<Point>& corners) {
  const int n = static_cast<int>(corners.size());
  std::vector<std::vector<char>> visible(n, std::vector<char>(n, 0));
  // Each pair is tested once and stored both ways. Neighbouring corners share an edge and are
  // visible without a test, which leaves 1770 - 60 = 1710 calls of sees for 60 corners. The
  // diagonal stays 0.
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      visible[i][j] = visible[j][i] = (j == i + 1 || (i == 0 && j == n - 1)) || sees(corners[i], corners[j], corners);
  return visible;
}

// Built on the first call and shared read-only afterwards. The benchmarks fetch it before their
// loops, so building it is not timed.
const Scene& scene() {
  static const Scene s = [] {
    Scene sc;
    std::vector<std::pair<int, int>> poly;
    for (int i = 0; i < kCorners; ++i) {
      const double angle = i * 2.0 * M_PI / kCorners;
      // A star of 30 spikes around (400, 400): corner 0 is at (700, 400), corner 1 at (529, 414).
      // The short-radius corners are the concave ones that ways must bend around.
      const double r = (i % 2) ? 130.0 : 300.0;
      poly.emplace_back(static_cast<int>(std::lround(400 + r * std::cos(angle))),
                        static_cast<int>(std::lround(400 + r * std::sin(angle))));
      sc.corners.push_back(Point{poly.back().first, poly.back().second});
    }
    sc.region = make_region({poly}, 400, 400);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(100, 700);
    // Draws until a point falls inside, so both ends of each pair lie in the region. The probes
    // further down are not filtered and mix inside with outside.
    auto inside_point = [&] {
      for (;;) {
        const Point p{coord(rng), coord(rng)};
        if (region_contains(p.x, p.y, sc.region) > 0) return p;
      }
    };
    for (int i = 0; i < kPairs; ++i) sc.pairs.emplace_back(inside_point(), inside_point());
    for (int i = 0; i < 4096; ++i) sc.probes.push_back(Point{coord(rng), coord(rng)});
    sc.visible = corner_visibility(sc.corners);
    return sc;
  }();
  return s;
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A* over the corners plus A and B; returns the way's length (0 when there is none).
double visibility_astar(const Scene& sc, const std::vector<std::vector<char>>& visible, Point a, Point b) {
  // Nodes 0 to 59 are the corners, 60 is A and 61 is B.
  constexpr int n = kCorners + 2;
  const int ia = kCorners, ib = kCorners + 1;
  Point nodes[n];
  for (int i = 0; i < kCorners; ++i) nodes[i] = sc.corners[i];
  nodes[ia] = a;
  nodes[ib] = b;
  // The ends differ for each pair, so their views of the corners are worked out in every search,
  // even when the corner table is prebuilt.
  char see_a[kCorners], see_b[kCorners];
  for (int i = 0; i < kCorners; ++i) {
    see_a[i] = sees(a, nodes[i], sc.corners);
    see_b[i] = sees(b, nodes[i], sc.corners);
  }
  auto edge = [&](int i, int j) {
    // B is handled first, so the direct A-B test sits in this branch alone. The checks against
    // kCorners keep A and B from indexing the corner arrays.
    if (i == ib || j == ib) {
      const int other = i == ib ? j : i;
      if (other == ia) return sees(a, b, sc.corners);
      return other < kCorners && see_b[other] != 0;
    }
    if (i == ia || j == ia) {
      const int other = i == ia ? j : i;
      return other < kCorners && see_a[other] != 0;
    }
    return visible[i][j] != 0;
  };
  double g[n];
  bool open[n] = {}, closed[n] = {};
  for (double& v : g) v = INFINITY;
  g[ia] = 0;
  open[ia] = true;
  for (;;) {
    int best = -1;
    double best_f = INFINITY;
    // A plain scan over 62 nodes in place of a heap; on equal estimates the lower index wins.
    for (int i = 0; i < n; ++i)
      if (open[i] && g[i] + distance(nodes[i], b) < best_f) {
        best_f = g[i] + distance(nodes[i], b);
        best = i;
      }
    if (best < 0) return 0.0;
    // The straight distance to B never exceeds the real remainder, so once B is the best open node
    // its length is final. For the same reason closed nodes need no second look.
    if (best == ib) return g[ib];
    open[best] = false;
    closed[best] = true;
    for (int j = 0; j < n; ++j) {
      if (closed[j] || j == best || !edge(best, j)) continue;
      const double candidate = g[best] + distance(nodes[best], nodes[j]);
      if (candidate < g[j]) {
        g[j] = candidate;
        open[j] = true;
      }
    }
  }
}

void BM_FindWay(benchmark::State& state) {
  const Scene& sc = scene();
  std::size_t k = 0;
  for (auto _ : state) {
    // Cycles through the pairs: after the 512th the count wraps to the first, so the rate averages
    // over all once enough iterations run.
    const auto& [a, b] = sc.pairs[k++ % sc.pairs.size()];
    Way way;
    find_way(way, a.x, a.y, b.x, b.y, sc.region, true);
    benchmark::DoNotOptimize(way.count);
  }
  state.counters["ways_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FindWay);

void BM_VisibilityAStarBaseline(benchmark::State& state) {
  const Scene& sc = scene();
  std::size_t k = 0;
  for (auto _ : state) {
    const auto& [a, b] = sc.pairs[k++ % sc.pairs.size()];
    benchmark::DoNotOptimize(visibility_astar(sc, sc.visible, a, b));
  }
  state.counters["ways_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VisibilityAStarBaseline);

// All over the same pairs in the same iteration: speedup = baseline time / find_way time, for
// A* on a corner graph built once per region, for A* that builds it for every search and for
// find_way's reference twin (every test its slow way); how much longer our ways are than the
// shortest ones; and the share of the twin's ways that are ours point for point (1 = all).
void BM_FindWayAgainstAStar(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  const Scene& sc = scene();
  double ours = 0, prebuilt = 0, per_search = 0, reference = 0, our_length = 0, best_length = 0;
  long long same = 0, compared = 0;
  for (auto _ : state) {
    const auto t0 = clock::now();
    for (const auto& [a, b] : sc.pairs) {
      Way way;
      find_way(way, a.x, a.y, b.x, b.y, sc.region, true);
      // The length is taken within our timed stretch and counts against find_way; the A* searches
      // return theirs as part of the result.
      our_length += way_length(way, nullptr, nullptr);
    }
    const auto t1 = clock::now();
    for (const auto& [a, b] : sc.pairs) best_length += visibility_astar(sc, sc.visible, a, b);
    const auto t2 = clock::now();
    for (std::size_t i = 0; i < sc.pairs.size(); i += 16) {  // a sixteenth of the pairs: it is slow
      const auto visible = corner_visibility(sc.corners);
      benchmark::DoNotOptimize(visibility_astar(sc, visible, sc.pairs[i].first, sc.pairs[i].second));
    }
    const auto t3 = clock::now();
    double twin_time = 0;
    for (std::size_t i = 0; i < sc.pairs.size(); i += 16) {
      const auto& [a, b] = sc.pairs[i];
      Way fast, slow;
      // Only the twin runs between r0 and the reading after it, so the find_way call and the
      // comparison stay out of its time.
      const auto r0 = clock::now();
      find_way_reference(slow, a.x, a.y, b.x, b.y, sc.region, true);
      twin_time += std::chrono::duration<double>(clock::now() - r0).count();
      find_way(fast, a.x, a.y, b.x, b.y, sc.region, true);
      // The counts are compared first, so the point comparison runs only over ways of equal
      // length.
      same += fast.count == slow.count && std::equal(fast.points, fast.points + fast.count, slow.points);
      ++compared;
    }
    ours += std::chrono::duration<double>(t1 - t0).count();
    prebuilt += std::chrono::duration<double>(t2 - t1).count();
    // Scales the 32 sampled searches up to 512, so that the time can be divided by ours, which
    // covers all pairs.
    per_search += std::chrono::duration<double>(t3 - t2).count() * 16;
    reference += twin_time * 16;
  }
  state.counters["speedup_vs_astar_prebuilt"] = prebuilt / ours;
  state.counters["speedup_vs_astar_per_search"] = per_search / ours;
  state.counters["speedup_vs_reference_twin"] = reference / ours;
  state.counters["same_ways_as_twin"] = static_cast<double>(same) / static_cast<double>(compared);
  state.counters["length_vs_shortest"] = our_length / best_length;
}
BENCHMARK(BM_FindWayAgainstAStar)->Unit(benchmark::kMillisecond);

void BM_InsideAgainstEvenOdd(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  const Scene& sc = scene();
  double ours = 0, baseline = 0;
  long long agree = 0, total = 0;
  for (auto _ : state) {
    int sum = 0, sum_base = 0;
    const auto t0 = clock::now();
    for (const Point& p : sc.probes) sum += region_contains(p.x, p.y, sc.region) > 0;
    const auto t1 = clock::now();
    for (const Point& p : sc.probes) sum_base += even_odd(p.x, p.y, sc.corners);
    const auto t2 = clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    baseline += std::chrono::duration<double>(t2 - t1).count();
    // Compares totals, not single points: two opposite disagreements within the 4096 probes would
    // cancel out.
    agree += sum == sum_base;
    ++total;
    benchmark::DoNotOptimize(sum);
  }
  // Divides by our own seconds because the library's time also contains the baseline. Ten
  // iterations taking 0.01 s of ours give 10 * 4096 / 0.01 = 4096000 tests per second.
  state.counters["inside_tests_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(sc.probes.size()) / ours);
  state.counters["speed_vs_even_odd"] = baseline / ours;
  state.counters["same_count"] = static_cast<double>(agree) / static_cast<double>(total);
}
BENCHMARK(BM_InsideAgainstEvenOdd);

}  // namespace
