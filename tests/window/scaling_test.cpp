// Without a GPU the window host scales the frame itself; the reader must see
// the same pixels as the renderer's own scaling gives (OpenGL on Mesa under
// Xvfb), at sizes that take every part of the rule: an exact multiple, a
// smooth step across, down, and both at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>

#include "tests/window/x_session.h"

namespace {

using namespace std::chrono_literals;

// Draws the same still picture twice at each size, once scaled by the renderer and once by the
// host, and requires equal pixels. Picture starts the program with the drawing way in VORNA_DRAW,
// puts the window at the screen's corner, waits for two equal shots and hands the last to Crop.
// The test then compares the two crops and checks that they hold many colours. The fixture's
// display and scratch folder serve both runs, one after the other.
struct Size {
  int w, h;
};
// GoogleTest finds this by argument-dependent lookup and prints a failing parameter as 800x600
// instead of raw bytes.
void PrintTo(const Size& s, std::ostream* os) { *os << s.w << "x" << s.h; }

class ScalingTest : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    if (!xtest::FindProgram("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    // SDL's own software renderer scales by other rules: the reference is OpenGL's.
    if (const char* driver = std::getenv("SDL_RENDER_DRIVER"); driver != nullptr && std::strncmp(driver, "opengl", 6) != 0) {
      // Only the first six letters are compared, so opengl and opengles2 pass, as does an unset
      // variable, while software is skipped.
      GTEST_SKIP() << "SDL_RENDER_DRIVER=" << driver << " is not the OpenGL reference";
    }
    for (const char* tool : {"xdotool", "import"}) {
      ASSERT_TRUE(xtest::FindProgram(tool)) << tool << " is needed to drive the window";
    }
    scratch = std::filesystem::temp_directory_path() / ("vorna-scaling-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    display = std::make_unique<xtest::Display>(1280, 1024);
  }
  void TearDown() override {
    display.reset();
    std::error_code ec;
    if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
  }

  // The window's pixels, drawn the way `draw` asks, once they stand still.
  std::optional<xtest::Screenshot> Picture(const std::string& draw, Size size, std::string& why) {
    xtest::Child program({VORNA_STILL_WINDOW}, {"DISPLAY=" + display->Name(), "SDL_VIDEODRIVER=x11", "VORNA_DRAW=" + draw},
                         scratch.string(), (scratch / "still.log").string());
    std::string window;
    for (auto end = std::chrono::steady_clock::now() + 30s; window.empty();) {
      const auto out = display->Xdotool({"search", "--name", "^VORNA #0$"});
      if (out && !out->empty()) window = out->substr(0, out->find('\n'));
      if (std::chrono::steady_clock::now() > end) {
        why = "no window";
        return std::nullopt;
      }
      std::this_thread::sleep_for(50ms);
    }
    // Crop cuts from the screen's origin, so the window has to stand at 0,0.
    display->Xdotool({"windowmove", window, "0", "0"});
    display->Xdotool({"windowsize", window, std::to_string(size.w), std::to_string(size.h)});
    // xdotool does not wait here for the resize to take effect, so shots count only once the
    // geometry is right, and then only when two in a row are equal.
    std::optional<xtest::Screenshot> last;
    for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(200ms);
      const auto geometry = display->WindowGeometry(window);
      if (!geometry || geometry->x != 0 || geometry->y != 0 || geometry->width != size.w || geometry->height != size.h) {
        continue;
      }
      auto shot = display->Shoot((scratch / "shot.ppm").string());
      if (!shot) continue;
      if (last && last->rgb == shot->rgb) return Crop(*shot, size);
      last = std::move(shot);
    }
    why = "the window never stood still at its size";
    return std::nullopt;
  }

  // Needs a window at the origin that is no wider or higher than the shot; the largest size used,
  // 1280x1024, just fills the display.
  static xtest::Screenshot Crop(const xtest::Screenshot& s, Size size) {
    xtest::Screenshot c;
    c.width = size.w;
    c.height = size.h;
    for (int y = 0; y < size.h; ++y) {
      // Rows are spaced by the shot's width, not the window's. In a shot 1280 pixels wide, row 1
      // starts at byte 3840, and an 800-wide window takes 2400 bytes from there.
      const auto* row = &s.rgb[static_cast<size_t>(y) * static_cast<size_t>(s.width) * 3];
      c.rgb.insert(c.rgb.end(), row, row + size.w * 3);
    }
    return c;
  }

  std::filesystem::path scratch;
  std::unique_ptr<xtest::Display> display;
};

TEST_P(ScalingTest, TheHostsScalingShowsWhatTheRenderersDoes) {
  const Size size = GetParam();
  std::string why;
  const auto reference = Picture("renderer", size, why);
  ASSERT_TRUE(reference) << "renderer: " << why;
  const auto ours = Picture("host", size, why);
  ASSERT_TRUE(ours) << "host: " << why;
  int differing = 0;
  std::string first;
  for (int y = 0; y < size.h; ++y) {
    for (int x = 0; x < size.w; ++x) {
      const auto a = reference->At(x, y), b = ours->At(x, y);
      if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
      // Every differing pixel is counted, but only the first is described, with the renderer's
      // colour before the host's.
      if (differing++ == 0) {
        first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a.r) + "," + std::to_string(a.g) +
                "," + std::to_string(a.b) + " against " + std::to_string(b.r) + "," + std::to_string(b.g) + "," +
                std::to_string(b.b);
      }
    }
  }
  EXPECT_EQ(differing, 0) << "first at " << first;
  // The pattern itself showed, not a window of one colour.
  std::set<uint32_t> colours;
  // Every third pixel each way is enough to count colours: 960x720 gives 320 x 240 samples.
  for (int y = 0; y < size.h; y += 3) {
    for (int x = 0; x < size.w; x += 3) {
      const auto p = ours->At(x, y);
      // Packs the channels into one number, so that 1,2,3 becomes 0x010203 and different colours
      // stay different in the set.
      colours.insert(static_cast<uint32_t>(p.r << 16 | p.g << 8 | p.b));
    }
  }
  // Two blank windows would pass the comparison above; they would give one colour here and fail.
  EXPECT_GT(colours.size(), 200u);
}

// Against the 320x200 source, 960x720 scales by 3 across and 3.6 down, and 800x600 by 2.5 and 3.
// The others are fitted at 4:3 first: 1280x960 gives 4 and 4.8, and 700x525 gives about 2.19 and
// 2.63.
INSTANTIATE_TEST_SUITE_P(Sizes, ScalingTest,
                         ::testing::Values(Size{960, 720}, Size{800, 600}, Size{1280, 1024}, Size{700, 900}),
                         [](const ::testing::TestParamInfo<Size>& p) {
                           // Test names may hold only letters, digits and underscores, which a
                           // form like 960x720 satisfies.
                           return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

}  // namespace
