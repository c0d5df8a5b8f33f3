// make-seeds OUT SOURCE_DIR [RUN_DIR]: writes the fuzzers' seed corpus: small
// hand-made files, each a fault in miniature, into OUT/pcx and OUT/palette, and
// the build's own pictures and palettes from RUN_DIR when it is given; the
// project's own replay scripts, command lines, article sources and
// translations from SOURCE_DIR into OUT/replay_script, OUT/command_line and
// OUT/contentc.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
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

Bytes Text(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

Bytes Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in || in.bad()) {
    std::fprintf(stderr, "make-seeds: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  return bytes;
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

// The shots' scripts, and a line of each command and of each kind of fault.
void WriteReplayScripts(const fs::path& source, const fs::path& out) {
  fs::create_directories(out);
  for (const fs::directory_entry& de : fs::directory_iterator(source / "docs" / "shots")) {
    if (de.path().extension() == ".txt") Write(out / de.path().filename(), Read(de.path()));
  }
  const struct {
    const char* name;
    const char* text;
  } scripts[] = {
      {"every-command",
       "# a comment\nwait 3\ntap Left   # grey key\nclick 100 50\npress right\nrelease\n"
       "key down KP4\nkey up KP4\nmove -32768 32767\npress middle\nrelease left\nshot menu\n"
       "signal INT\nsignal TERM\nclose\n"},
      {"carriage-returns-tabs", "wait\t1\r\n\ttap  Esc\r\nshot a.b-c_d\r"},
      {"no-last-newline", "wait 70\nshot end"},
      {"a-day", "wait 6048000\nwait 6048000\ntap F10\n"},
      {"unknown-command", "wait 1\njump 3\n"},
      {"unknown-key", "tap Hyper\n"},
      {"negative-wait", "wait -1\n"},
      {"wait-past-a-day", "wait 6048001\n"},
      {"not-a-number", "wait x\n"},
      {"number-and-more", "move 10x 5\n"},
      {"too-few-words", "\n\nmove 10\n"},
      {"bad-button", "press sideways\n"},
      {"shot-outside", "shot ../escape\n"},
      {"shot-nameless", "shot\n"},
      {"key-sideways", "key sideways A\n"},
      {"bad-signal", "signal HUP\n"},
      {"close-with-a-word", "close now\n"},
      {"comment-only", "# nothing but this"},
      {"empty", ""},
  };
  for (const auto& s : scripts) Write(out / s.name, Text(s.text));
}

// One seed for each command line of the list, its words one a line.
void WriteCommandLines(const fs::path& source, const fs::path& out) {
  fs::create_directories(out);
  const Bytes all = Read(source / "fuzz" / "command_line_seeds.txt");
  std::istringstream lines(std::string(all.begin(), all.end()));
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    if (line.empty() || line.starts_with('#')) continue;
    std::string seed;
    if (line != "<none>") {
      std::istringstream words(line);
      std::string word;
      bool first = true;
      while (words >> word) {
        if (!first) seed += '\n';
        seed += word == "''" ? "" : word;
        first = false;
      }
    }
    Write(out / ("line-" + std::to_string(++n)), Text(seed));
  }
}

// Each article's source with its translation, and the whole issue in one: each
// text a record after a byte naming its file (section in bits 4 to 6, entry in
// bits 0 to 3, bit 7 for the translation), the records parted by NUL bytes.
void WriteArticles(const fs::path& source, const fs::path& out) {
  fs::create_directories(out);
  std::vector<fs::path> files;
  for (const fs::directory_entry& de : fs::directory_iterator(source / "content")) {
    if (de.path().extension() == ".txt") files.push_back(de.path());
  }
  std::sort(files.begin(), files.end());
  Bytes issue;
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    const int section = std::stoi(name.substr(0, name.find('-')));
    const int entry = std::stoi(name.substr(name.find('-') + 1));
    const auto selector = static_cast<uint8_t>((section & 7) << 4 | (entry & 15));
    Bytes seed = Cat({{selector}, Read(file)});
    const fs::path english = source / "content" / "en" / name;
    if (fs::exists(english))
      seed = Cat({seed, {0, static_cast<uint8_t>(selector | 0x80)}, Read(english)});
    Write(out / name, seed);
    issue = issue.empty() ? seed : Cat({issue, {0}, seed});
  }
  Write(out / "whole-issue", issue);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: make-seeds OUT SOURCE_DIR [RUN_DIR]\n");
    return 2;
  }
  const fs::path out = argv[1], source = argv[2];
  const fs::path pcx = out / "pcx", palette = out / "palette";
  fs::create_directories(pcx);
  fs::create_directories(palette);
  WriteReplayScripts(source, out / "replay_script");
  WriteCommandLines(source, out / "command_line");
  WriteArticles(source, out / "contentc");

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

  if (argc == 4) {
    const fs::path run = argv[3];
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
