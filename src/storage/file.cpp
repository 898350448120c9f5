// Plain-file half of the file layer; archive members are looked up by archive.cpp.
#include "storage/file.h"

#include <string>

#include "storage/archive.h"

namespace vexa::storage {

std::FILE* file_open(Archives&, const char* name, const char* mode) {
  if (!name || !*name) return nullptr;
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  return std::fopen(path.c_str(), mode);
}

void file_close(Archives&, std::FILE* file) {
  if (file) std::fclose(file);
}

int file_seek(Archives&, std::FILE* file, long offset, int origin) { return std::fseek(file, offset, origin); }
long file_tell(Archives&, std::FILE* file) { return std::ftell(file); }

long file_length(Archives&, std::FILE* file) {
  long here = std::ftell(file);
  std::fseek(file, 0, SEEK_END);
  long length = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  return length;
}

bool file_eof(Archives&, std::FILE* file) { return std::feof(file) != 0; }

std::size_t file_read(Archives&, void* buffer, std::size_t size, std::size_t count, std::FILE* file) {
  return std::fread(buffer, size, count, file);
}

bool file_read_all(Archives& archives, const char* name, std::vector<std::uint8_t>& out) {
  std::FILE* f = file_open(archives, name, "rb");
  if (!f) return false;
  long length = file_length(archives, f);
  out.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  std::size_t got = out.empty() ? 0 : file_read(archives, out.data(), 1, out.size(), f);
  file_close(archives, f);
  out.resize(got);
  return true;
}

}  // namespace vexa::storage
