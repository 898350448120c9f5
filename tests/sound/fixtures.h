// Shared fixtures of the sound tests: WAVE files built in memory, a scratch folder, a log
// capture, PCM helpers, and Ogg files made at test time with the system's encoder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/log.h"
#include "sound/sound.h"
#include "../support/files.h"
#include "../support/log_capture.h"
#include "../support/run_program.h"
#include "../support/scoped_env.h"
#include "../support/temp_folder.h"

namespace vexa::sound::test {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xff));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
inline void put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void put_chunk(Bytes& b, const char* id, const Bytes& body, std::uint32_t declared = 0xffffffffu) {
  b.insert(b.end(), id, id + 4);
  put32(b, declared == 0xffffffffu ? static_cast<std::uint32_t>(body.size()) : declared);
  b.insert(b.end(), body.begin(), body.end());
}

inline Bytes pcm16(const std::vector<int>& values) {
  Bytes b;
  for (int v : values) put16(b, v);
  return b;
}
inline std::vector<int> values16(const std::uint8_t* p, std::size_t bytes) {
  std::vector<int> out(bytes / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    std::int16_t v;
    std::memcpy(&v, p + 2 * i, 2);
    out[i] = v;
  }
  return out;
}
inline std::vector<int> values16(const Bytes& b) { return values16(b.data(), b.size()); }

struct WavLayout {
  int channels = 2;
  int rate = 44100;
  int bits = 16;
  int format_tag = 1;
  int format_size = 16;     // 14, 16 or 18 (extra bytes are zero)
  Bytes before_format;      // whole chunks placed before "fmt "
  Bytes between;            // whole chunks between "fmt " and "data"
  Bytes after_data;         // whole chunks after "data"
  bool data_first = false;  // "data" before "fmt "
};

inline Bytes make_wav(const WavLayout& layout, const Bytes& data) {
  Bytes fmt;
  put16(fmt, layout.format_tag);
  put16(fmt, layout.channels);
  put32(fmt, static_cast<std::uint32_t>(layout.rate));
  int align = layout.channels * layout.bits / 8;
  put32(fmt, static_cast<std::uint32_t>(layout.rate * align));
  put16(fmt, align);
  if (layout.format_size >= 16) put16(fmt, layout.bits);
  while (static_cast<int>(fmt.size()) < layout.format_size) fmt.push_back(0);
  Bytes body = {'W', 'A', 'V', 'E'};
  body.insert(body.end(), layout.before_format.begin(), layout.before_format.end());
  if (layout.data_first) put_chunk(body, "data", data);
  put_chunk(body, "fmt ", fmt);
  body.insert(body.end(), layout.between.begin(), layout.between.end());
  if (!layout.data_first) put_chunk(body, "data", data);
  body.insert(body.end(), layout.after_data.begin(), layout.after_data.end());
  Bytes file;
  put_chunk(file, "RIFF", body);
  return file;
}

// A folder of its own for one test, removed afterwards.
struct ScratchDir : test_support::TempFolder {
  ScratchDir() : TempFolder("vexa_sound") {}
  std::string write(const std::string& name, const Bytes& bytes) const {
    std::string p = file(name);
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (f) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    return p;
  }
};

inline Bytes read_file(const std::string& path) { return test_support::file_bytes(path); }

using test_support::LogCapture;

// A sample over PCM owned by the test (not freed by release_sample).
inline Sample pcm_sample(Bytes& pcm, int rate, int channels, int type = kSampleFullVolume) {
  Sample s;
  s.data = pcm.data();
  s.length = static_cast<std::int32_t>(pcm.size());
  s.rate = rate;
  s.channels = channels;
  s.value_bytes = 2;
  s.type = type;
  return s;
}

// Runs oggenc (or ffmpeg) on a WAV; empty when neither tool is there or the encode fails.
inline std::string encode_ogg(const std::string& wav, const std::string& ogg) {
  std::string cmd;
  if (test_support::have_program("oggenc"))
    cmd = "oggenc -Q -q 3 -o '" + ogg + "' '" + wav + "' >/dev/null 2>&1";
  else if (test_support::have_program("ffmpeg"))
    cmd = "ffmpeg -loglevel quiet -y -i '" + wav + "' -c:a libvorbis '" + ogg + "' >/dev/null 2>&1";
  else
    return {};
  if (std::system(cmd.c_str()) != 0 || !std::filesystem::exists(ogg)) return {};
  return ogg;
}

// A deterministic tone with some noise, so that every value differs from its neighbours.
inline std::vector<int> tone(int values, int seed = 1) {
  std::vector<int> out(static_cast<std::size_t>(values));
  std::uint32_t x = static_cast<std::uint32_t>(seed) * 2654435761u;
  for (int i = 0; i < values; ++i) {
    x = x * 1664525u + 1013904223u;
    out[static_cast<std::size_t>(i)] = static_cast<int>((i * 97) % 20000) - 10000 + static_cast<int>(x >> 28);
  }
  return out;
}

}  // namespace vexa::sound::test
