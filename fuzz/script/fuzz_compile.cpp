// Random text, and mutations of valid sources from the seeds, through the script-language
// compiler: it never crashes, and every record it writes is one the engine's loader takes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "script/compiler.h"
#include "script/object.h"

namespace {

// Imports name nothing readable here, so they only exercise the error path.
struct NoFiles : vexa::script::SourceReader {
  bool read(const std::string&, std::string&) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  NoFiles reader;
  vexa::script::CompileResult result;
  vexa::script::compile_script(text, "fuzz.vs", reader, result);
  if (result.errors && !result.objects.empty()) std::abort();
  for (const vexa::script::CompiledObject& o : result.objects) {
    vexa::script::ScriptObject object;
    std::memset(&object, 0, sizeof object);
    if (!vexa::script::read_object_record(o.record.data(), o.record.size(), o.name.c_str(), object)) std::abort();
    vexa::script::free_object_code(object);
  }
  return 0;
}
