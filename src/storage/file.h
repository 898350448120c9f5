// The file layer: every loader opens, reads, seeks and closes its files through these calls,
// which find a plain file first and a member of the configured group archives second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace vexa::storage {

struct Archives;  // the archive list, directories and open-member table (archive.h)

std::FILE* file_open(Archives& archives, const char* name, const char* mode);
void file_close(Archives& archives, std::FILE* file);
int file_seek(Archives& archives, std::FILE* file, long offset, int origin);  // SEEK_SET/CUR/END
long file_tell(Archives& archives, std::FILE* file);
long file_length(Archives& archives, std::FILE* file);
bool file_eof(Archives& archives, std::FILE* file);
std::size_t file_read(Archives& archives, void* buffer, std::size_t size, std::size_t count, std::FILE* file);

// Reads a whole file or member into memory; false (with the layer's messages) when it is missing.
bool file_read_all(Archives& archives, const char* name, std::vector<std::uint8_t>& out);

}  // namespace vexa::storage
