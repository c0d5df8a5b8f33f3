// A fixture for the text module: built-in font and a guarded page.
#include "tests/text/text_fixture.h"

#include <algorithm>
#include <utility>

#include "text/font.h"
#include "video/video.h"

namespace text_testing {

namespace {
// Gives the text tests a page in ordinary memory between two guard bands and reads drawings back
// as a map of the non-zero pixels. SetUp initialises video and the font, then makes that page the
// active one; DrawnBy clears it, runs a drawing, collects the map and restores the page.
constexpr size_t kMemorySize = 2 * kGuard + video::kPageSize;
}

void TextTest::SetUp() {
  RunProgram([] { video::VideoInit(); });
  text::Font = text::FontState{};
  text::InitFont();
  // The buffer gets its size before Page() is used, since resizing may move it and leave
  // ActivePageBase pointing at old memory.
  memory_.assign(kMemorySize, kGuardByte);
  std::fill_n(Page(), video::kPageSize, uint8_t{0});
  video::Video.ActivePageBase = Page();
}

Pixels TextTest::Drawn() const {
  Pixels pixels;
  for (int y = 0; y < video::kPageHeight; ++y) {
    for (int x = 0; x < video::kPageWidth; ++x) {
      // A pixel written in colour 0 looks the same as an untouched one and is left out.
      if (At(x, y) != 0) pixels[{x, y}] = At(x, y);
    }
  }
  return pixels;
}

bool TextTest::GuardsIntact() const {
  const auto isGuard = [](uint8_t b) { return b == kGuardByte; };
  return std::all_of(memory_.begin(), memory_.begin() + kGuard, isGuard) &&
         std::all_of(memory_.end() - kGuard, memory_.end(), isGuard);
}

Pixels TextTest::DrawnBy(const std::function<void()>& draw) {
  // Only the page is put back: a write into a guard band stays to be seen.
  const std::vector<uint8_t> saved(Page(), Page() + video::kPageSize);
  std::fill_n(Page(), video::kPageSize, uint8_t{0});
  draw();
  Pixels pixels = Drawn();
  std::copy(saved.begin(), saved.end(), Page());
  return pixels;
}

Pixels Shifted(const Pixels& pixels, int dx, int dy) {
  Pixels moved;
  for (const auto& [point, colour] : pixels) {
    const int x = point.first + dx, y = point.second + dy;
    if (x >= 0 && x < video::kPageWidth && y >= 0 && y < video::kPageHeight) moved[{x, y}] = colour;
  }
  return moved;
}

}  // namespace text_testing
