// vorna-bench: the hot paths beside what the machine does at best with the
// same bytes (a memcpy, a file read, a page copy) and beside the libraries a
// developer would pick instead (SDL_image, SDL's blitter), timed in the same
// run and printed as ratios after the table ("ratio NAME VALUE").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/common/frame.h"
#include "host/null/null_host.h"
#include "peer_yardsticks.h"
#include "pc/machine.h"
#include "shell/article_page.h"
#include "shell/content.h"
#include "shell/screen_layout.h"
#include "text/font.h"
#include "text/mag_text.h"
#include "video/pcx.h"
#include "video/video.h"
#include "video/wave.h"

namespace {

// Every benchmark runs five times; the table shows the spread, the ratios
// use the fastest run.
void Repeated(benchmark::internal::Benchmark* b) {
  b->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
  });
}

struct Bench {
  // Virtual time that jumps to each deadline: the machine's pacing of polls
  // costs a few calls here, never real waiting.
  host::NullHost host;
  std::unique_ptr<pc::Machine> machine = std::make_unique<pc::Machine>(host);
  Bench() {
    // Millions of pages paced a frame apart run past the null host's ten
    // minutes, which would end them as hung.
    host.limit = std::numeric_limits<pc::Nanos>::max();
    pc::MakeCurrent(machine.get());
    video::VideoInit();
    text::InitFont();
    video::OpenVideo(2);
    uint8_t* page = video::Video.PageTable[2];
    for (int i = 0; i < video::kPageSize; ++i) page[i] = static_cast<uint8_t>(i * 7 + i / 320);
  }
};

Bench& Setup() {
  static Bench bench;
  return bench;
}

// The two pictures that the magazine loads on every run.
constexpr const char* kPictures[] = {"gfx1.dat", "gfx2.dat"};

void BM_MemcpyPage(benchmark::State& state) {
  std::vector<uint8_t> a(video::kPageSize, 1), b(video::kPageSize);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyPage)->Apply(Repeated);

void BM_CopyPage(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    video::CopyPage(2, 1);
    benchmark::DoNotOptimize(video::Video.PageTable[1]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyPage)->Apply(Repeated);

void BM_TitleFrame(benchmark::State& state) {
  Setup();
  video::WaveEffect* wave = video::WaveEffect::Init(50, 30);
  for (auto _ : state) {
    wave->BuildWave(50, 10);
    wave->DrawWave(2, 1, video::kWaveRipple);
    benchmark::DoNotOptimize(video::Video.PageTable[1]);
    benchmark::ClobberMemory();
  }
  wave->Done();
}
BENCHMARK(BM_TitleFrame)->Apply(Repeated);

// The floor for loading a picture: the file's bytes read into memory (from
// the page cache, as LoadPcx reads them) and one page's worth copied.
void BM_ReadPictures(benchmark::State& state) {
  Setup();
  std::vector<uint8_t> bytes(1 << 16);
  std::vector<uint8_t> page(video::kPageSize);
  for (auto _ : state) {
    for (const char* name : kPictures) {
      const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        state.SkipWithError("the picture files are not in the current folder");
        return;
      }
      size_t done = 0;
      for (ssize_t n; (n = ::read(fd, bytes.data() + done, bytes.size() - done)) > 0;) done += static_cast<size_t>(n);
      ::close(fd);
      std::memcpy(page.data(), bytes.data(), page.size());
      benchmark::DoNotOptimize(page.data());
      benchmark::ClobberMemory();
    }
  }
}
BENCHMARK(BM_ReadPictures)->Apply(Repeated);

void BM_LoadPcx(benchmark::State& state) {
  Setup();
  video::SetActivePage(2);
  for (auto _ : state) {
    for (const char* name : kPictures) {
      if (video::LoadPcx(name) != video::kPcxLoaded) {
        state.SkipWithError("a picture file did not load");
        break;
      }
      benchmark::DoNotOptimize(video::Video.PageTable[2]);
      benchmark::ClobberMemory();
    }
  }
  video::SetActivePage(1);
}
BENCHMARK(BM_LoadPcx)->Apply(Repeated);

// SDL_image's PCX loader on the same two files, already in memory.
void BM_SdlImagePcx(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> files;
  for (const char* name : kPictures) {
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(name, "rb")) {
      uint8_t buf[4096];
      for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
      std::fclose(f);
    }
    files.push_back(std::move(bytes));
  }
  for (auto _ : state) {
    for (const auto& file : files) {
      if (!yardstick::DecodePcxWithSdlImage(file)) {
        state.SkipWithError("SDL_image did not load a picture file");
        return;
      }
    }
  }
}
BENCHMARK(BM_SdlImagePcx)->Apply(Repeated);

// The article page with the most text of the issue.
const shell::ArticlePage& FullestPage() {
  const shell::ArticlePage* fullest = nullptr;
  size_t most = 0;
  for (size_t section = 1; section < shell::ArticleTable.size(); ++section) {
    for (const shell::Article& article : shell::ArticleTable[section].articles) {
      for (const shell::ArticlePage& page : article.pages) {
        size_t bytes = 0;
        for (const shell::PageLine& line : page.lines) bytes += line.text.size();
        if (fullest == nullptr || bytes > most) {
          fullest = &page;
          most = bytes;
        }
      }
    }
  }
  return *fullest;
}

// ShowArticlePage's drawing, without the pause that follows it.
void BM_ArticlePage(benchmark::State& state) {
  Setup();
  const shell::ArticlePage& page = FullestPage();
  for (auto _ : state) {
    shell::ShowPageBackground();
    shell::DrawPageLabel(page.label);
    for (const shell::PageLine& line : page.lines) text::DrawMagText(line.x, shell::SlotY(line.slot), line.text);
    benchmark::DoNotOptimize(video::Video.PageTable[1]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ArticlePage)->Apply(Repeated);

void BM_MemcpyFrame(benchmark::State& state) {
  // On the heap, as the window host keeps its frames.
  auto a = std::make_unique<host::FramePixels>(), b = std::make_unique<host::FramePixels>();
  a->fill(0xFF102030u);
  for (auto _ : state) {
    std::memcpy(b->data(), a->data(), sizeof *a);
    benchmark::DoNotOptimize(b->data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyFrame)->Apply(Repeated);

// The screens the present is timed on: the main menu's and the title's
// pictures as the magazine shows them (the figure the ratios give), and a
// made-up page whose every pixel pair differs, the worst case for the tables.
enum class Screen { kMadeUp, kMainMenu, kTitle };

// Puts the screen into screen memory and its colours into the DAC.
void Show(Bench& bench, Screen screen) {
  uint8_t* memory = video::Video.PageTable[1];
  if (screen == Screen::kMadeUp) {
    for (int i = 0; i < video::kPageSize; ++i) memory[i] = static_cast<uint8_t>(i * 7 + i / 320);
    video::Palette ramp;
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i * 5 / 3);
    bench.machine->vga.LoadBlock(0, 256, ramp.data());
    return;
  }
  const uint8_t active = video::Video.ActivePage;
  video::SetActivePage(1);
  const uint16_t loaded = video::LoadPcx(screen == Screen::kMainMenu ? "gfx1.dat" : "gfx2.dat");
  video::SetActivePage(active);
  if (loaded != video::kPcxLoaded) throw std::runtime_error("a picture file did not load");
  bench.machine->vga.LoadBlock(0, 256, video::Pcx.LoadedPalette.data());
}

void BM_PresentFrame(benchmark::State& state, Screen screen) {
  Bench& bench = Setup();
  Show(bench, screen);
  bench.machine->mouse.MoveTo(286, 186);
  pc::Registers show;
  show.ax = 1;  // the cursor is drawn too, as over the main screen
  bench.machine->mouse.Call(show);
  auto out = std::make_unique<host::FramePixels>();
  for (auto _ : state) {
    host::RenderFrame(bench.machine->Panel(), *out);
    benchmark::DoNotOptimize(out->data());
    benchmark::ClobberMemory();
  }
}

// SDL's own blit of the same screen memory through the same colours.
void BM_SdlBlit(benchmark::State& state, Screen screen) {
  Bench& bench = Setup();
  Show(bench, screen);
  auto out = std::make_unique<host::FramePixels>();
  yardstick::SdlBlit blit(bench.machine->vga, *out);
  for (auto _ : state) {
    blit.Blit();
    benchmark::DoNotOptimize(out->data());
    benchmark::ClobberMemory();
  }
}

void RegisterScreens() {
  const std::pair<const char*, Screen> screens[] = {
      {"madeup", Screen::kMadeUp}, {"mainmenu", Screen::kMainMenu}, {"title", Screen::kTitle}};
  for (const auto& [name, screen] : screens) {
    benchmark::RegisterBenchmark((std::string("BM_PresentFrame/") + name).c_str(), BM_PresentFrame, screen)
        ->Apply(Repeated);
    benchmark::RegisterBenchmark((std::string("BM_SdlBlit/") + name).c_str(), BM_SdlBlit, screen)->Apply(Repeated);
  }
}

// Keeps each benchmark's time per iteration for the ratios: the fastest of
// its repetitions, which a busy machine slows the least.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only for a terminal: a parser reads the ratio lines as plain text.
  explicit RatioReporter(bool colour) : ConsoleReporter(colour ? OO_ColorTabular : OO_Tabular) {}
  std::map<std::string, double> perIteration;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
      const std::string& name = run.run_name.function_name;
      if (fastest || (run.run_type == Run::RT_Iteration && !perIteration.contains(name))) {
        perIteration[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // LoadPcx opens its files by bare name, as the magazine does: from the
  // ready-to-run folder.
  if (::chdir(VORNA_RUN_DIR) != 0) std::fprintf(stderr, "vorna-bench: cannot enter %s\n", VORNA_RUN_DIR);
  RegisterScreens();
  RatioReporter reporter(::isatty(STDOUT_FILENO) != 0);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Each side of a ratio is the sum of its benchmarks' times.
  auto ratio = [&](const char* name, std::initializer_list<const char*> a, std::initializer_list<const char*> b) {
    auto sum = [&](std::initializer_list<const char*> names, double& total) {
      total = 0;
      for (const char* n : names) {
        const auto x = reporter.perIteration.find(n);
        if (x == reporter.perIteration.end()) return false;
        total += x->second;
      }
      return true;
    };
    double x = 0, y = 0;
    if (!sum(a, x) || !sum(b, y) || y <= 0) return;
    std::printf("ratio %s %.3f\n", name, x / y);
  };
  // The present on the two pictures the reader sees on every run.
  const auto present = {"BM_PresentFrame/mainmenu", "BM_PresentFrame/title"};
  const auto memcpyFrames = {"BM_MemcpyFrame", "BM_MemcpyFrame"};
  ratio("copypage_vs_memcpy", {"BM_CopyPage"}, {"BM_MemcpyPage"});
  ratio("titleframe_vs_memcpy", {"BM_TitleFrame"}, {"BM_MemcpyPage"});
  ratio("loadpcx_vs_read", {"BM_LoadPcx"}, {"BM_ReadPictures"});
  ratio("articlepage_vs_copypage", {"BM_ArticlePage"}, {"BM_CopyPage"});
  ratio("present_vs_memcpy", present, memcpyFrames);
  ratio("loadpcx_vs_sdlimage", {"BM_LoadPcx"}, {"BM_SdlImagePcx"});
  ratio("present_vs_sdlblit", present, {"BM_SdlBlit/mainmenu", "BM_SdlBlit/title"});
  ratio("present_madeup_vs_sdlblit", {"BM_PresentFrame/madeup"}, {"BM_SdlBlit/madeup"});
  benchmark::Shutdown();
  return 0;
}
