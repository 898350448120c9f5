// Compiling the demo's script sources against assembling the assembly they compile to, in one
// run: the counter "compile_over_assemble" is how much the language costs on top of the
// assembler it writes for.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "script/assembler.h"
#include "script/compiler.h"

namespace {

using Clock = std::chrono::steady_clock;

// One script source. The path goes to compile_script beside the text and names the source in the
// error message; generated sources have a made-up path and exist just as text.
struct Source {
  std::string path, text;
};

// The demo's sources; a generated game of the same shape where the demo has none.
std::vector<Source> demo_sources() {
  std::vector<Source> out;
  vexa::script::FileSourceReader reader;
  std::error_code ec;
  // With an error code a missing demo folder yields an empty range instead of an exception, so the
  // generated sources below take over.
  for (const auto& entry : std::filesystem::directory_iterator(VEXA_SOURCE_DIR "/demo/scripts", ec)) {
    if (entry.path().extension() != ".vs") continue;
    Source s{entry.path().string(), {}};
    if (reader.read(s.path, s.text)) out.push_back(s);
  }
  if (!out.empty()) return out;
  // Twelve sources of four objects each give 48 objects, obj0_0 to obj11_3. The file number in
  // each name keeps the names distinct across sources.
  for (int f = 0; f < 12; ++f) {
    Source s{"gen" + std::to_string(f) + ".vs", ""};
    for (int o = 0; o < 4; ++o) {
      std::string n = "obj" + std::to_string(f) + "_" + std::to_string(o);
      s.text += "object " + n + " {\n  set_picture(\"spr_" + n + "\");\n  move_object(\"\", 10, 20);\n  seen = 0;\n"
                "  on info { seen += 1; if (seen > 2 && !done) { tell(-1, \"t_" + n + "\"); } else { tell(-1, \"u\"); } }\n"
                "  on use { i = 0; while (i < 5) { i++; if (i == 3) continue; my.count = my.count + i; } }\n"
                "  on with key { take(\"" + n + "\"); add_object(\"lamp\"); }\n}\n";
    }
    out.push_back(s);
  }
  return out;
}

void BM_CompileDemoAgainstAssembling(benchmark::State& state) {
  const std::vector<Source> sources = demo_sources();
  std::vector<std::string> assembly;
  vexa::script::FileSourceReader reader;
  // An untimed pass that collects one assembly text per compiled object. It also stops the
  // benchmark before the timed loop if a source has errors, as the two halves would then cover
  // different work.
  for (const Source& s : sources) {
    vexa::script::CompileResult r;
    vexa::script::compile_script(s.text, s.path, reader, r);
    if (r.errors) {
      state.SkipWithError(("the demo's source does not compile: " + s.path).c_str());
      return;
    }
    for (const auto& o : r.objects) assembly.push_back(o.assembly);
  }
  double compile_s = 0, assemble_s = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (const Source& s : sources) {
      // A fresh result for each source, so that no objects pile up from one compile to the next;
      // the assembling half likewise starts each text with an empty record.
      vexa::script::CompileResult r;
      vexa::script::compile_script(s.text, s.path, reader, r);
      benchmark::DoNotOptimize(r.objects.data());
    }
    auto t1 = Clock::now();
    for (const std::string& a : assembly) {
      std::vector<std::uint8_t> record;
      std::string error;
      vexa::script::assemble_source(a, "bench.vasm", record, error);
      benchmark::DoNotOptimize(record.data());
    }
    auto t2 = Clock::now();
    compile_s += std::chrono::duration<double>(t1 - t0).count();
    assemble_s += std::chrono::duration<double>(t2 - t1).count();
  }
  // Both sums cover the same iterations, so their quotient needs no division by the count: 30 ms
  // of compiling against 10 ms of assembling gives 3. The test avoids dividing by zero.
  state.counters["compile_over_assemble"] = assemble_s > 0 ? compile_s / assemble_s : 0;
  state.counters["objects"] = static_cast<double>(assembly.size());
}
BENCHMARK(BM_CompileDemoAgainstAssembling)->Unit(benchmark::kMillisecond);

}  // namespace
