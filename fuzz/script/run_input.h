// Shared by the fuzz targets that run random bytes as code: the input as an object record, and a
// reused script state made ready for the next run.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "script/script.h"

namespace vexa::fuzz {

// Runs the input as an object's main code, then a few scheduler passes; the state starts with no
// processes, no variables, no curtain and no temporary strings.
inline void run_input(script::ScriptState& s, const std::uint8_t* data, std::size_t size) {
  script::free_all_processes(s);
  script::clear_vars(s.vars);
  s.stop = false;
  s.curtain = script::Curtain{};
  s.user_enabled = s.sysuser_enabled = 1;
  s.temp_cursor = script::kFirstTempString;
  std::memset(s.temp_strings, 0, sizeof(s.temp_strings));
  s.last_ip = 0;
  // The record is the input behind a header that always matches its length.
  std::vector<std::uint8_t> record = {0, 0, 0, 0, 0, 0, 1};
  const std::size_t code = size > 32767 ? 32767 : size;
  record[4] = static_cast<std::uint8_t>(code);
  record[5] = static_cast<std::uint8_t>(code >> 8);
  record.insert(record.end(), data, data + code);
  s.hooks.fetch_object_record = [&record](const char*, std::vector<std::uint8_t>& out) {
    out = record;
    return true;
  };
  script::ScriptObject object;
  std::memset(&object, 0, sizeof(object));
  std::strcpy(object.name, "fuzz");
  script::load_object_code(s, object, "fuzz", 1);
  for (int pass = 0; pass < 4; ++pass) script::schedule(s);
  s.hooks.fetch_object_record = nullptr;  // the record goes with this call
  script::free_object_code(object);
}

}  // namespace vexa::fuzz
