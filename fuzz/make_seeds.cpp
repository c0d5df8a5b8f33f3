// make-seeds OUT [RUN_DIR]: writes the fuzzers' seed corpus: small hand-made
// files, each a fault in miniature, into OUT/pcx and OUT/palette, and the
// build's own pictures and palettes from RUN_DIR when it is given.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes Header(uint8_t version) {
  Bytes h(128, 0);
  h[0] = 0x0A;  // manufacturer
  h[1] = version;
  h[2] = 1;     // run-length encoded
  h[3] = 8;     // bits per pixel
  h[8] = 0x3F;  // x max 319
  h[9] = 0x01;
  h[10] = 0xC7;  // y max 199
  h[65] = 1;     // one plane
  h[66] = 0x40;  // 320 bytes per line
  h[67] = 0x01;
  return h;
}

Bytes Trailer(uint8_t marker = 0x0C) {
  Bytes t(769);
  t[0] = marker;
  for (size_t i = 1; i < t.size(); ++i) t[i] = static_cast<uint8_t>(i - 1);
  return t;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A whole page as runs of 63, the colour changing every run.
Bytes PageOfRuns() {
  Bytes d;
  size_t left = 64000;
  for (uint8_t colour = 0; left > 0; ++colour) {
    const size_t n = left < 63 ? left : 63;
    d.push_back(static_cast<uint8_t>(0xC0 + n));
    d.push_back(colour);
    left -= n;
  }
  return d;
}

void Write(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "make-seeds: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: make-seeds OUT [RUN_DIR]\n");
    return 2;
  }
  const fs::path out = argv[1];
  const fs::path pcx = out / "pcx", palette = out / "palette";
  fs::create_directories(pcx);
  fs::create_directories(palette);

  const Bytes page = PageOfRuns();
  // A count byte as the last byte of the first 32767-byte chunk, its value
  // the first byte of the next chunk.
  Bytes chunkEnd(32766, 0x11);
  chunkEnd.push_back(0xC9);
  chunkEnd.push_back(0x22);
  Bytes overlong;
  for (int i = 0; i < 20000; ++i) overlong.insert(overlong.end(), {0xFF, 0x55});
  Bytes countBytesOnly(3000, 0xFF);
  Bytes header5 = Header(5);
  Bytes markerInHeader(769, 0);
  markerInHeader[0] = 0x0C;
  markerInHeader[1] = 5;
  Bytes marker127(896, 0);
  marker127[1] = 5;
  marker127[127] = 0x0C;

  const struct {
    const char* name;
    Bytes bytes;
  } pictures[] = {
      {"empty", {}},
      {"one-byte", {0x0A}},
      {"two-bytes-version-5", {0x0A, 0x05}},
      {"two-bytes-version-4", {0x0A, 0x04}},
      {"version-3", Cat({Header(3), page, Trailer()})},
      {"header-only", header5},
      {"no-room-for-a-trailer", Cat({header5, Bytes(640, 0)})},
      {"marker-in-the-header-769", markerInHeader},
      {"marker-at-127-896", marker127},
      {"trailer-only-897", Cat({header5, Trailer()})},
      {"whole-page", Cat({header5, page, Trailer()})},
      {"no-marker", Cat({header5, page, Trailer(0x00)})},
      {"count-byte-last", Cat({header5, {0x01, 0x02, 0xC5}, Trailer()})},
      {"count-zero", Cat({header5, {0xC0, 0x12, 0x05}, Trailer()})},
      {"run-across-a-chunk-end", Cat({header5, chunkEnd, Trailer()})},
      {"decodes-far-past-a-page", Cat({header5, overlong, Trailer()})},
      {"count-bytes-only", Cat({header5, countBytesOnly, Trailer()})},
      {"palette-extremes", Cat({header5, {0x01}, {0x0C, 0xFF, 0x04, 0x03}, Bytes(765, 0xFF)})},
  };
  for (const auto& p : pictures) Write(pcx / p.name, p.bytes);

  Bytes counting(768);
  for (size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<uint8_t>(i % 64);
  const struct {
    const char* name;
    Bytes bytes;
  } palettes[] = {
      {"empty", {}},
      {"one-byte", {0x3F}},
      {"short-600", Bytes(counting.begin(), counting.begin() + 600)},
      {"one-short-767", Bytes(counting.begin(), counting.end() - 1)},
      {"exact-768", counting},
      {"one-over-769", Cat({counting, {0x3F}})},
      {"picture-as-palette", Cat({header5, {0x01}, Trailer()})},
  };
  for (const auto& p : palettes) Write(palette / p.name, p.bytes);

  if (argc == 3) {
    const fs::path run = argv[2];
    for (const char* name : {"gfx1.dat", "gfx2.dat", "gfxs.dat"}) {
      if (fs::exists(run / name))
        fs::copy_file(run / name, pcx / name, fs::copy_options::overwrite_existing);
    }
    for (const char* name : {"gfx_1.dat", "gfx_s.dat"}) {
      if (fs::exists(run / name))
        fs::copy_file(run / name, palette / name, fs::copy_options::overwrite_existing);
    }
  }
  return 0;
}
