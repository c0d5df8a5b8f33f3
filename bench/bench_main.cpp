// vorna-bench: the hot paths beside a plain memcpy of the same bytes in the
// same run, printed as ratios after the table ("ratio NAME VALUE").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/frame.h"
#include "pc/machine.h"
#include "video/video.h"
#include "video/wave.h"

namespace {

class IdleHost : public pc::Host {
 public:
  pc::Nanos Now() override { return 0; }
  void Pump(pc::Machine&) override {}
  void Sleep(pc::Machine&, pc::Nanos) override {}
  void Frame(pc::Machine&) override {}
};

struct Bench {
  IdleHost host;
  std::unique_ptr<pc::Machine> machine = std::make_unique<pc::Machine>(host);
  Bench() {
    pc::MakeCurrent(machine.get());
    video::VideoInit();
    video::OpenVideo(2);
    uint8_t* page = video::Video.PageTable[2];
    for (int i = 0; i < video::kPageSize; ++i) page[i] = static_cast<uint8_t>(i * 7 + i / 320);
  }
};

Bench& Setup() {
  static Bench bench;
  return bench;
}

void BM_MemcpyPage(benchmark::State& state) {
  std::vector<uint8_t> a(video::kPageSize, 1), b(video::kPageSize);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyPage);

void BM_CopyPage(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    video::CopyPage(2, 1);
    benchmark::DoNotOptimize(video::Video.PageTable[1]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyPage);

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
BENCHMARK(BM_TitleFrame);

void BM_MemcpyFrame(benchmark::State& state) {
  host::FramePixels a{}, b{};
  a.fill(0xFF102030u);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), sizeof a);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyFrame);

void BM_PresentFrame(benchmark::State& state) {
  Bench& bench = Setup();
  video::CopyPage(2, 1);
  bench.machine->mouse.MoveTo(286, 186);
  pc::Registers show;
  show.ax = 1;  // the cursor is drawn too, as over the main screen
  bench.machine->mouse.Call(show);
  host::FramePixels out{};
  for (auto _ : state) {
    host::RenderFrame(*bench.machine, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PresentFrame);

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> perIteration;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) perIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* name, const char* a, const char* b) {
    const auto x = reporter.perIteration.find(a), y = reporter.perIteration.find(b);
    if (x == reporter.perIteration.end() || y == reporter.perIteration.end() || y->second <= 0) return;
    std::printf("ratio %s %.3f\n", name, x->second / y->second);
  };
  ratio("copypage_vs_memcpy", "BM_CopyPage", "BM_MemcpyPage");
  ratio("titleframe_vs_memcpy", "BM_TitleFrame", "BM_MemcpyPage");
  ratio("present_vs_memcpy", "BM_PresentFrame", "BM_MemcpyFrame");
  benchmark::Shutdown();
  return 0;
}
