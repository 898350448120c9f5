// The demo generators' file writers.
#include "gen_io.h"

#include <algorithm>
#include <cstdio>

#include <jpeglib.h>
#include <vorbis/vorbisenc.h>

namespace vexa::demo_gen {

namespace {

// Returns false so that a writer can report and leave in one statement, as in `return fail(path)`.
bool fail(const std::string& what) {
  std::fprintf(stderr, "demo generator: cannot write %s\n", what.c_str());
  return false;
}

// Appends the low 16 bits of x, low byte first, the order BMP and WAVE use. Negative samples come
// out in two's complement: -2 becomes FE FF.
void put16(std::vector<std::uint8_t>& v, int x) {
  v.push_back(static_cast<std::uint8_t>(x));
  v.push_back(static_cast<std::uint8_t>(x >> 8));
}
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  put16(v, static_cast<int>(x & 0xFFFF));
  put16(v, static_cast<int>(x >> 16));
}

}  // namespace

bool write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return fail(path);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first in the test so that the file is closed even after a short write, and
  // because buffered bytes may reach the disk, and fail, only then.
  return std::fclose(f) == 0 && ok ? true : fail(path);
}

// Rows bottom-up, padded to four bytes.
bool write_bmp(const std::string& path, const Canvas& c) {
  // Bytes in a stored row, rounded up to a multiple of four: a width of 14 gives 42 bytes of
  // colour and a row of 44.
  int row = (c.w * 3 + 3) & ~3;
  std::vector<std::uint8_t> b = {'B', 'M'};
  // The pixels start at 54, after a 14-byte file header and a 40-byte info header; a changed field
  // list means changing these sizes too.
  put32(b, static_cast<std::uint32_t>(54 + row * c.h));
  put32(b, 0);
  put32(b, 54);
  put32(b, 40);
  put32(b, static_cast<std::uint32_t>(c.w));
  put32(b, static_cast<std::uint32_t>(c.h));
  put16(b, 1);
  put16(b, 24);
  put32(b, 0);
  put32(b, static_cast<std::uint32_t>(row * c.h));
  put32(b, 2835);
  put32(b, 2835);
  put32(b, 0);
  put32(b, 0);
  for (int y = c.h - 1; y >= 0; --y) {
    for (int x = 0; x < c.w; ++x) {
      const Rgb& p = c.px[static_cast<std::size_t>(y) * c.w + x];
      b.push_back(p.b);
      b.push_back(p.g);
      b.push_back(p.r);
    }
    for (int pad = c.w * 3; pad < row; ++pad) b.push_back(0);
  }
  return write_bytes(path, b);
}

bool write_pcx(const std::string& path, const Canvas& c) {
  std::vector<std::uint8_t> b(128, 0);
  // A plane's scanline takes an even number of bytes, so a width of 15 gives 16.
  int line = (c.w + 1) & ~1;
  b[0] = 10;
  b[1] = 5;
  b[2] = 1;
  b[3] = 8;
  // The header holds the last column and row, not the size: a width of 640 is stored as 639, bytes
  // 127 and 2.
  b[8] = static_cast<std::uint8_t>(c.w - 1);
  b[9] = static_cast<std::uint8_t>((c.w - 1) >> 8);
  b[10] = static_cast<std::uint8_t>(c.h - 1);
  b[11] = static_cast<std::uint8_t>((c.h - 1) >> 8);
  b[12] = 72;
  b[14] = 72;
  b[65] = 3;
  b[66] = static_cast<std::uint8_t>(line);
  b[67] = static_cast<std::uint8_t>(line >> 8);
  b[68] = 1;
  std::vector<std::uint8_t> plane(static_cast<std::size_t>(line));
  for (int y = 0; y < c.h; ++y) {
    for (int p = 0; p < 3; ++p) {
      for (int x = 0; x < line; ++x) {
        // The extra column of an odd width repeats the last pixel, which keeps the read inside the
        // row and lets the final run go on.
        const Rgb& px = c.px[static_cast<std::size_t>(y) * c.w + (x < c.w ? x : c.w - 1)];
        plane[x] = p == 0 ? px.r : p == 1 ? px.g : px.b;
      }
      for (int x = 0; x < line;) {
        int run = 1;
        while (x + run < line && run < 63 && plane[x + run] == plane[x]) ++run;
        // A byte with both top bits set is read as a count, whose six low bits limit a run to 63.
        // A lone value of 192 or more therefore needs a count of one: 200 is written as 193, 200.
        // Five bytes of 100 become 197, 100.
        if (run > 1 || plane[x] >= 192) b.push_back(static_cast<std::uint8_t>(192 | run));
        b.push_back(plane[x]);
        x += run;
      }
    }
  }
  return write_bytes(path, b);
}

bool write_jpeg(const std::string& path, const Canvas& c, int quality) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return fail(path);
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = static_cast<JDIMENSION>(c.w);
  cinfo.image_height = static_cast<JDIMENSION>(c.h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set before; the quality comes after, or the
  // defaults would overwrite its tables.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(c.w) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    for (int x = 0; x < c.w; ++x) {
      const Rgb& p = c.px[static_cast<std::size_t>(cinfo.next_scanline) * c.w + x];
      row[x * 3] = p.r;
      row[x * 3 + 1] = p.g;
      row[x * 3 + 2] = p.b;
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  // Finishing sends the last compressed data through f, so it has to come before fclose; the
  // library does not close f itself.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return std::fclose(f) == 0 ? true : fail(path);
}

bool write_ppm(const std::string& path, const Canvas& c) {
  std::string head = "P6\n" + std::to_string(c.w) + " " + std::to_string(c.h) + "\n255\n";
  std::vector<std::uint8_t> b(head.begin(), head.end());
  for (const Rgb& p : c.px) {
    b.push_back(p.r);
    b.push_back(p.g);
    b.push_back(p.b);
  }
  return write_bytes(path, b);
}

bool write_wav(const std::string& path, const std::vector<std::int16_t>& pcm, int channels, int rate) {
  std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F'};
  std::uint32_t data = static_cast<std::uint32_t>(pcm.size() * 2);
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data chunk's header make 36, plus the samples.
  put32(b, 36 + data);
  for (char ch : std::string("WAVEfmt ")) b.push_back(static_cast<std::uint8_t>(ch));
  put32(b, 16);
  put16(b, 1);
  put16(b, channels);
  put32(b, static_cast<std::uint32_t>(rate));
  put32(b, static_cast<std::uint32_t>(rate * channels * 2));
  put16(b, channels * 2);
  put16(b, 16);
  for (char ch : std::string("data")) b.push_back(static_cast<std::uint8_t>(ch));
  put32(b, data);
  for (std::int16_t s : pcm) put16(b, s);
  return write_bytes(path, b);
}

bool write_ogg(const std::string& path, const std::vector<std::int16_t>& pcm, int channels, int rate,
               float quality) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return fail(path);
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    std::fclose(f);
    return fail(path);
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "vexa-demo-gen");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // A constant serial number keeps the output the same from run to run.
  ogg_stream_init(&os, 20261231);
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page og;
  // Flushing forces the three headers out, so the audio begins on a fresh page as Ogg Vorbis
  // requires.
  while (ogg_stream_flush(&os, &og)) {
    std::fwrite(og.header, 1, static_cast<std::size_t>(og.header_len), f);
    std::fwrite(og.body, 1, static_cast<std::size_t>(og.body_len), f);
  }
  // A frame is one sample for each channel: 5000 stereo values are 2500 frames, fed as 1024, 1024
  // and 452, then an empty round that ends the stream.
  const std::size_t frames = pcm.size() / static_cast<std::size_t>(channels);
  const std::size_t chunk = 1024;
  bool eos = false;
  for (std::size_t pos = 0; !eos;) {
    std::size_t n = std::min(chunk, frames - pos);
    if (n == 0) {
      // Zero samples tell the encoder that the input is over. The last page then carries the end
      // mark that sets eos, the loop's only way out.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (std::size_t i = 0; i < n; ++i)
        for (int ch = 0; ch < channels; ++ch)
          buffer[ch][i] = pcm[(pos + i) * channels + ch] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      pos += n;
    }
    // One chunk may yield no block or several, and a page comes out only when enough packets have
    // gathered or the stream ends, hence the nested loops.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          std::fwrite(og.header, 1, static_cast<std::size_t>(og.header_len), f);
          std::fwrite(og.body, 1, static_cast<std::size_t>(og.body_len), f);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  // Torn down in reverse order of setup: the encoder state refers to vi, so vi goes last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return std::fclose(f) == 0 ? true : fail(path);
}

}  // namespace vexa::demo_gen
