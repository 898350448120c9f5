// Fuzzes the region text forms: the one-line form and the authoring form, which must come back
// unchanged through a stored record.
#include <cstdint>
#include <string>

#include "world/region.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexa::world;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  Region* line = parse_region_text(text.c_str(), error);
  if (line) {
    if (line->polygon_count != 1 || region_point_count(*line) < 3 || region_point_count(*line) > kRegionTextMaxPoints)
      __builtin_trap();
    free_region(line);
  } else if (error.empty()) {
    __builtin_trap();
  }

  std::vector<std::uint8_t> record;
  if (!region_text_to_record(text, "fuzz", record, error)) return 0;
  std::string back;
  if (!region_record_to_text(record, back, error)) __builtin_trap();
  std::vector<std::uint8_t> again;
  if (!region_text_to_record(back, "fuzz", again, error) || again != record) __builtin_trap();
  return 0;
}
