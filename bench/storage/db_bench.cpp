// Record lookups and whole-record reads on a fully cached database of 10 000 records, each
// batch timed against the same work on a std::unordered_map of the same bytes in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "storage/db_file.h"

namespace {

using namespace vexa::storage;
using Clock = std::chrono::steady_clock;

// Ten batches of kBatch visit each of the records once.
constexpr int kRecords = 10000;
constexpr int kBatch = 1000;

// Holds the same names and bytes twice, in a database file and in a map, so that both sides of a
// comparison do the same work. The constructor writes the file, closes it and opens it again for
// reading.
struct Fixture {
  std::string dir;
  DbHandle db;
  std::unordered_map<std::string, std::vector<std::uint8_t>> map;
  std::vector<std::string> keys;  // a shuffled visiting order

  Fixture() {
    char pattern[] = "/tmp/vexa_storage_bench_XXXXXX";
    dir = ::mkdtemp(pattern) ? pattern : "/tmp";
    std::string path = dir + "/bench.adb";
    DbHandle build = db_create(path.c_str(), kRecords, 100, 0);
    std::uint32_t seed = 12345;
    // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same lengths, bytes and
    // visiting order in each run.
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < kRecords; ++i) {
      // Multiplying modulo the prime 100003 scatters the numbers without repeats: record 13 is
      // 102947 % 100003, so obj_2944.
      std::string name = "obj_" + std::to_string(i * 7919 % 100003);
      // Lengths run from 20 to 219 bytes.
      std::vector<std::uint8_t> bytes(20 + next() % 200);
      for (auto& b : bytes) b = static_cast<std::uint8_t>(next() >> 16);
      db_write(*build, name.c_str(), bytes.data(), static_cast<std::int32_t>(bytes.size()));
      // The move empties the vector, so this has to follow db_write.
      map.emplace(name, std::move(bytes));
      keys.push_back(name);
    }
    db_close(build);
    db = db_open(path.c_str(), 100, -1);
    // Fisher-Yates shuffle: each position from the last down swaps with one at or below it.
    for (std::size_t i = keys.size() - 1; i > 0; --i) std::swap(keys[i], keys[next() % (i + 1)]);
  }
  ~Fixture() {
    if (db) db_close_discard(db);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Fixture& fixture() {
  static Fixture f;  // benchmark harness state, built once per run
  return f;
}

template <typename DbWork, typename MapWork>
void run_against_map(benchmark::State& state, DbWork db_work, MapWork map_work) {
  // Fetched before the timed loop, so building the database on first use is not measured.
  Fixture& f = fixture();
  std::size_t at = 0;
  double db_ns = 0, map_ns = 0;
  std::int64_t ops = 0;
  for (auto _ : state) {
    // Both halves start from the same key, so they look up the same 1000 names in the same order.
    std::size_t start = at;
    auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) db_work(f, f.keys[(start + i) % f.keys.size()]);
    auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) map_work(f, f.keys[(start + i) % f.keys.size()]);
    auto t2 = Clock::now();
    db_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    map_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
    at = (start + kBatch) % f.keys.size();
    // Counted once per pair of batches, since each side's time is divided by it separately.
    ops += kBatch;
  }
  state.counters["db_ns_per_op"] = db_ns / static_cast<double>(ops);
  state.counters["map_ns_per_op"] = map_ns / static_cast<double>(ops);
  state.counters["ratio_db_to_map"] = map_ns > 0 ? db_ns / map_ns : 0;
}

void BM_Lookup(benchmark::State& state) {
  run_against_map(
      state, [](Fixture& f, const std::string& k) { benchmark::DoNotOptimize(db_find(*f.db, k.c_str())); },
      [](Fixture& f, const std::string& k) { benchmark::DoNotOptimize(f.map.find(k)); });
}

void BM_ReadWholeRecord(benchmark::State& state) {
  std::vector<std::uint8_t> out;
  // More than the longest record of 219 bytes, so the map side's assign does not reallocate while
  // it is timed.
  out.reserve(4096);
  run_against_map(
      state,
      [&](Fixture& f, const std::string& k) {
        db_read_record(*f.db, k.c_str(), out);
        benchmark::DoNotOptimize(out.data());
      },
      [&](Fixture& f, const std::string& k) {
        // The iterator needs no test against end, because the visited keys are the ones put into
        // the map.
        const auto& bytes = f.map.find(k)->second;
        out.assign(bytes.begin(), bytes.end());
        benchmark::DoNotOptimize(out.data());
      });
}

BENCHMARK(BM_Lookup);
BENCHMARK(BM_ReadWholeRecord);

}  // namespace
