// vexa-asm: `vexa-asm SRC -o OUT` writes the stored object record of a .vasm source;
// `vexa-asm --disassemble REC` prints a record back as source.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "script/assembler.h"
#include "tool_support.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: vexa-asm SRC.vasm -o OUT\n       vexa-asm --disassemble RECORD\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--disassemble") == 0) {
    std::string bytes;
    if (!vexa::tools::read_file_text(argv[2], bytes)) {
      std::fprintf(stderr, "vexa-asm: cannot read %s\n", argv[2]);
      return 1;
    }
    std::fputs(vexa::script::disassemble_record(std::vector<std::uint8_t>(bytes.begin(), bytes.end())).c_str(), stdout);
    return 0;
  }
  const char* source = nullptr;
  const char* output = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) output = argv[++i];
    else if (!source && argv[i][0] != '-') source = argv[i];
    else return usage();
  }
  if (!source || !output) return usage();
  std::string text;
  if (!vexa::tools::read_file_text(source, text)) {
    std::fprintf(stderr, "vexa-asm: cannot read %s\n", source);
    return 1;
  }
  std::vector<std::uint8_t> record;
  std::string error;
  if (!vexa::script::assemble_source(text, source, record, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Write beside the target and rename, so a failed write never leaves a half record behind.
  const std::string temp = std::string(output) + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f && std::fwrite(record.data(), 1, record.size(), f) == record.size();
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok || std::rename(temp.c_str(), output) != 0) {
    std::remove(temp.c_str());
    std::fprintf(stderr, "vexa-asm: cannot write %s\n", output);
    return 1;
  }
  return 0;
}
