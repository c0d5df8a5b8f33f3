// Full screen shows the whole 4:3 picture fitted in the screen, with a window
// manager to carry the request out and without one: the screen's picture is
// the one a window of the picture's own size shows, with black bars beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "host/common/screen_geometry.h"
#include "tests/window/x_session.h"

namespace {

using namespace std::chrono_literals;

// Runs the still-picture program twice on one virtual X display and compares the two screenshots
// pixel by pixel. Settled starts the program, finds its window, and returns a shot only when the
// window has the wanted geometry and two shots agree. The first run gives the reference, in a
// window the test sizes; the second asks for full screen and has to reach the screen's size by
// itself. Both runs share the fixture's display and scratch folder, and the boolean parameter
// decides whether a window manager starts between them.
constexpr int kScreenW = 1280, kScreenH = 1024;

class FullscreenTest : public ::testing::TestWithParam<bool> {
 protected:
  // A skip or a failed assertion here keeps the test body from running, but TearDown still runs,
  // so it has to cope with a null display and an empty path.
  void SetUp() override {
    if (!xtest::FindProgram("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    if (GetParam() && !xtest::FindProgram("openbox")) GTEST_SKIP() << "openbox is not installed";
    for (const char* tool : {"xdotool", "import", "xprop"}) {
      ASSERT_TRUE(xtest::FindProgram(tool)) << tool << " is needed to look at the window";
    }
    // The process id keeps test processes that run at the same time out of each other's folder.
    scratch = std::filesystem::temp_directory_path() / ("vorna-fullscreen-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    display = std::make_unique<xtest::Display>(kScreenW, kScreenH);
  }
  void TearDown() override {
    display.reset();
    std::error_code ec;
    if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
  }

  // The still picture's window once it stands still at `want`, and the
  // screen's pixels then; `size` moves and sizes it there first.
  std::optional<xtest::Screenshot> Settled(const std::vector<std::string>& args, const xtest::Geometry& want, bool size,
                                           std::string& why) {
    std::vector<std::string> argv = {VORNA_STILL_WINDOW};
    argv.insert(argv.end(), args.begin(), args.end());
    xtest::Child program(argv, {"DISPLAY=" + display->Name(), "SDL_VIDEODRIVER=x11"}, scratch.string(),
                         (scratch / "still.log").string());
    std::string window;
    for (auto end = std::chrono::steady_clock::now() + 30s; window.empty();) {
      const auto out = display->Xdotool({"search", "--onlyvisible", "--name", "^VORNA #0$"});
      // xdotool prints one window id per line, and the first is taken.
      if (out && !out->empty()) window = out->substr(0, out->find('\n'));
      if (std::chrono::steady_clock::now() > end) {
        why = "no window";
        return std::nullopt;
      }
      std::this_thread::sleep_for(50ms);
    }
    if (size) {
      display->Xdotool({"windowmove", window, std::to_string(want.x), std::to_string(want.y)});
      display->Xdotool({"windowsize", window, std::to_string(want.width), std::to_string(want.height)});
    }
    // Holds the previous shot taken at the wanted geometry. The first shot has nothing to be
    // compared with, so a result needs at least two, 200 ms or more apart.
    std::optional<xtest::Screenshot> last;
    std::optional<xtest::Geometry> at;
    for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(200ms);
      at = display->WindowGeometry(window);
      if (!at || at->x != want.x || at->y != want.y || at->width != want.width || at->height != want.height) continue;
      auto shot = display->Shoot((scratch / "shot.ppm").string());
      if (!shot) continue;
      if (last && last->rgb == shot->rgb) return shot;
      last = std::move(shot);
    }
    // Reports the last geometry seen. If that is the wanted one, such as 1280x1024+0+0, the window
    // was in place but no two successive shots matched.
    why = at ? "the window stood at " + std::to_string(at->width) + "x" + std::to_string(at->height) + "+" +
                   std::to_string(at->x) + "+" + std::to_string(at->y)
             : "the window had no geometry";
    return std::nullopt;
  }

  std::filesystem::path scratch;
  std::unique_ptr<xtest::Display> display;
};

TEST_P(FullscreenTest, TheWholePictureFillsTheScreenBetweenBlackBars) {
  const host::PictureBox box = host::FitLetterbox(kScreenW, kScreenH);
  // At 4:3 a width of 1280 gives a height of 960, which leaves 64 of the 1024 rows for the bars.
  // The loop below leaves out box.x because the box is as wide as the screen.
  ASSERT_EQ(box.w, 1280);
  ASSERT_EQ(box.h, 960);
  std::string why;
  // The reference: a window of the box's own size, on the bare display.
  const auto reference = Settled({}, {0, 0, box.w, box.h}, true, why);
  ASSERT_TRUE(reference) << "the reference window: " << why;
  // The manager starts after the reference is taken, as it could frame or place that window
  // otherwise than asked.
  if (GetParam()) {
    const auto failed = display->StartWindowManager(scratch.string());
    ASSERT_FALSE(failed) << *failed;
  }
  const auto screen = Settled({"--fullscreen"}, {0, 0, kScreenW, kScreenH}, false, why);
  ASSERT_TRUE(screen) << "full screen: " << why;
  int bars = 0, picture = 0;
  std::string first;
  for (int y = 0; y < kScreenH; ++y) {
    for (int x = 0; x < kScreenW; ++x) {
      const auto p = screen->At(x, y);
      const bool inBox = y >= box.y && y < box.y + box.h;
      // The reference window stood at 0,0, so its row 0 matches screen row box.y.
      const auto want = inBox ? reference->At(x, y - box.y) : xtest::Rgb{0, 0, 0};
      if (p.r == want.r && p.g == want.g && p.b == want.b) continue;
      // Bars and picture are counted apart, while the first position is shared: it is the earliest
      // mismatch of either kind, in row order.
      ++(inBox ? picture : bars);
      if (first.empty()) first = std::to_string(x) + "," + std::to_string(y);
    }
  }
  EXPECT_EQ(bars, 0) << "the bars are not black; first at " << first;
  EXPECT_EQ(picture, 0) << "the picture is not the whole one fitted; first at " << first;
}

INSTANTIATE_TEST_SUITE_P(WindowManager, FullscreenTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "openbox" : "none"; });

}  // namespace
