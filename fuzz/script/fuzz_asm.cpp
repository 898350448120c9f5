// Random text through the assembler; whatever assembles must disassemble and assemble again
// to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "script/assembler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::uint8_t> record;
  std::string error;
  if (!vexa::script::assemble_source(text, "fuzz.vasm", record, error)) return 0;
  const std::string again_text = vexa::script::disassemble_record(record);
  std::vector<std::uint8_t> again;
  if (!vexa::script::assemble_source(again_text, "again", again, error) || again != record) std::abort();
  return 0;
}
