// Feeds arbitrary bytes to the configuration reader with every keyword registered.
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/config.h"
#include "core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::core::Options options;
  vexa::core::KeywordList list;
  vexa::core::reset_key_slots(options);
  vexa::core::register_engine_options(list, options);
  vexa::core::register_input_keywords(list, options);
  // The stream reads the input in place; the const_cast holds because the mode is read-only.
  std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!f) return 0;
  vexa::core::read_keyword_stream(list, f, "vexa.cfg", "vexa.cfg");
  std::fclose(f);
  char error[64];
  // The copy adds the terminating zero that c_str() needs; a zero byte inside the input ends the
  // definitions early.
  std::string text(reinterpret_cast<const char*>(data), size);
  vexa::core::KeywordList definitions;
  vexa::core::parse_definitions(definitions, text.c_str(), error, sizeof error);
  // The log state outlives this call, so its level is set back for the next input.
  vexa::core::log_state().loglevel = 1;
  return 0;
}
