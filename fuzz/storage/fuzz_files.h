// A private scratch folder for the storage fuzz targets, which must hand their input to code
// that reads files; fatal errors become exceptions so that one input cannot end the run.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <string>

#include "core/log.h"

namespace vexa::storage::fuzz {

struct Scratch {
  std::string dir;
  Scratch() {
    char pattern[] = "/tmp/vexa_storage_fuzz_XXXXXX";
    if (::mkdtemp(pattern)) dir = pattern;
    core::throw_on_fatal();
    core::log_state().message_box = [](const char*, const char*) {};  // keeps the exit report quiet
  }
  std::string write(const char* name, const std::uint8_t* data, std::size_t size) const {
    std::string path = dir + "/" + name;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
      if (size) std::fwrite(data, 1, size, f);
      std::fclose(f);
    }
    return path;
  }
};

}  // namespace vexa::storage::fuzz
