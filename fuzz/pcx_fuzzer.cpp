// libFuzzer target: LoadPcx on arbitrary bytes, read from a file. After each
// input: the result is one the loader defines, page 2 holds exactly what a
// plain decoding of the file gives, LoadedPalette changed only with a marker,
// and nothing else changed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_stage.h"
#include "pc/machine.h"
#include "tests/plain_decode/plain_decode.h"
#include "video/pcx.h"

namespace {

constexpr uint8_t kBefore = 0x77;     // page 2 before each load
constexpr uint8_t kOldColour = 0x2A;  // LoadedPalette before each load

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpStage();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput(data, size);
  fuzz::FillPages(kBefore);
  video::Pcx.LoadedPalette.fill(kOldColour);
  const fuzz::Snapshot before = fuzz::Take();

  bool shortRead = false;
  uint16_t result = 0;
  try {
    const fuzz::InScratch in;
    result = video::LoadPcx(fuzz::kFileName);
  } catch (const pc::ProgramEnd& end) {
    // After a successful open only a short read may end the program.
    if (end.runError != pc::kErrorReadPastEnd) {
      fuzz::Fail("LoadPcx",
                 "ended the program with run-time error " + std::to_string(end.runError));
    }
    shortRead = true;
  }

  const fuzz::Expected want = fuzz::PlainDecode(data, size, kBefore, kOldColour);
  if (shortRead != want.shortRead)
    fuzz::Fail("LoadPcx", shortRead ? "a short read where none was due" : "no short read");
  if (!shortRead && result != want.result) {
    fuzz::Fail("LoadPcx",
               "result " + std::to_string(result) + ", expected " + std::to_string(want.result));
  }
  if (std::vector<uint8_t>(fuzz::Page2(), fuzz::Page2() + video::kPageSize) != want.page) {
    fuzz::Fail("LoadPcx", "page 2 differs from the plain decoding");
  }
  if (video::Pcx.LoadedPalette != want.palette)
    fuzz::Fail("LoadPcx", "LoadedPalette is not what the file gives");
  fuzz::ExpectUnchanged(before, "LoadPcx");
  return 0;
}
