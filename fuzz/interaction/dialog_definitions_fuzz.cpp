// Fuzzes a dialog's definition text: it is parsed as the dialog parses it, and every name that
// went in must be found again with a value of at least 1.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/config.h"
#include "core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexa;
  core::log_state().loglevel = -1;
  if (size > core::kDialogTextMax) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  core::KeywordList names;
  char error[64];
  core::parse_definitions(names, text.c_str(), error, sizeof error);
  for (const core::Keyword* k = names.newest; k; k = k->next)
    if (core::definition_value(names, k->name) < 1) std::abort();
  return 0;
}
