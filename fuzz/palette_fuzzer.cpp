// libFuzzer target: LoadPaletteFile on arbitrary bytes, read from a file,
// with counts below, at and beyond the buffer. After each input: the buffer
// holds the file's first bytes and nothing past them changed, the bytes on
// either side of the buffer are intact, the result is 0 or 100, and nothing
// else changed.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz_stage.h"
#include "pc/machine.h"
#include "video/pcx.h"

namespace {

constexpr size_t kGuard = 256;
constexpr uint8_t kGuardByte = 0xE5, kOldByte = 0x11;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpStage();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput(data, size);
  fuzz::FillPages(0x77);
  video::Pcx.LoadedPalette.fill(0x2A);
  const video::Palette loaded = video::Pcx.LoadedPalette;
  const std::string page2(reinterpret_cast<const char*>(fuzz::Page2()), video::kPageSize);

  // The count the system uses, none, a few, and more than the buffer holds.
  const struct {
    uint16_t count;
    size_t buffer;
  } calls[] = {{256, 768}, {0, 768}, {5, 768}, {300, 768}, {65535, 768}, {256, 0}};
  for (const auto& c : calls) {
    std::array<uint8_t, kGuard + 768 + kGuard> memory;
    memory.fill(kGuardByte);
    std::fill_n(memory.begin() + kGuard, c.buffer, kOldByte);
    const fuzz::Snapshot before = fuzz::Take();
    uint16_t result = 0;
    try {
      const fuzz::InScratch in;
      result = video::LoadPaletteFile(
          fuzz::kFileName, std::span<uint8_t>(memory.data() + kGuard, c.buffer), c.count);
    } catch (const pc::ProgramEnd& end) {
      fuzz::Fail("LoadPaletteFile",
                 "ended the program with run-time error " + std::to_string(end.runError));
    }
    const size_t wanted = std::min<size_t>(size_t{c.count} * 3, c.buffer);
    const size_t stored = std::min(wanted, size);
    const uint16_t want = stored == wanted ? 0 : pc::kErrorReadPastEnd;
    const std::string call =
        " (count " + std::to_string(c.count) + ", buffer " + std::to_string(c.buffer) + ")";
    if (result != want) {
      fuzz::Fail("LoadPaletteFile",
                 "result " + std::to_string(result) + ", expected " + std::to_string(want) + call);
    }
    for (size_t i = 0; i < memory.size(); ++i) {
      uint8_t expected = kGuardByte;
      if (i >= kGuard && i < kGuard + c.buffer) {
        const size_t k = i - kGuard;
        expected = k < stored ? data[k] : kOldByte;
      }
      if (memory[i] != expected) {
        fuzz::Fail("LoadPaletteFile",
                   "byte " + std::to_string(static_cast<long>(i) - static_cast<long>(kGuard)) +
                       " of the buffer is wrong" + call);
      }
    }
    fuzz::ExpectUnchanged(before, "LoadPaletteFile");
  }
  if (video::Pcx.LoadedPalette != loaded) fuzz::Fail("LoadPaletteFile", "LoadedPalette changed");
  if (std::string(reinterpret_cast<const char*>(fuzz::Page2()), video::kPageSize) != page2) {
    fuzz::Fail("LoadPaletteFile", "page 2 changed");
  }
  return 0;
}
