// The real vorna in a window of its own X display, driven as a reader
// would: the pointer moves and the cursor follows it at the right place,
// and Esc ends the program with status 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/window/x_session.h"

namespace {

using namespace std::chrono_literals;
using xtest::Display;
using xtest::Geometry;
using xtest::Screenshot;

// The classic arrow as the reader must see it: 'X' black, 'o' white.
constexpr std::array<const char*, 16> kArrow = {
    "XX",        "XoX",        "XooX",       "XoooX",     "XooooX",   "XoooooX",
    "XooooooX",  "XoooooooX",  "XooooooooX", "XoooooXXXXX", "XooXooX", "XoX.XooX",
    "XX..XooX",  ".....XooX",  ".....XooX",  "......XX",
};

struct Box {
  int x, y, w, h;  // the picture inside the window
};

// The largest centred 4:3 rectangle: where the host puts the picture.
Box Letterbox(int w, int h) {
  Box b{0, 0, w, h};
  if (w * 3 > h * 4) {
    b.w = h * 4 / 3;
  } else {
    b.h = w * 3 / 4;
  }
  b.x = (w - b.w) / 2;
  b.y = (h - b.h) / 2;
  return b;
}

// Driver units of a window point, clamped to the picture.
std::pair<int, int> ToDriver(const Box& b, int x, int y) {
  const int dx = static_cast<int>(std::floor((x + 0.5 - b.x) * 640 / b.w));
  const int dy = static_cast<int>(std::floor((y + 0.5 - b.y) * 200 / b.h));
  return {std::clamp(dx, 0, 639), std::clamp(dy, 0, 199)};
}

// True when every visible cell of the arrow with its tip at picture pixel
// (col, row) shows in the screenshot.
bool ArrowAt(const Screenshot& s, const Geometry& win, int col, int row, std::string* why = nullptr) {
  const Box b = Letterbox(win.width, win.height);
  int checked = 0;
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; kArrow[static_cast<size_t>(r)][c] != '\0'; ++c) {
      const char cell = kArrow[static_cast<size_t>(r)][c];
      if (cell == '.' || col + c >= 320 || row + r >= 200) continue;
      const int sx = win.x + b.x + static_cast<int>((col + c + 0.5) * b.w / 320);
      const int sy = win.y + b.y + static_cast<int>((row + r + 0.5) * b.h / 200);
      if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) return false;
      const auto p = s.At(sx, sy);
      const bool ok = cell == 'o' ? (p.r >= 200 && p.g >= 200 && p.b >= 200) : (p.r <= 60 && p.g <= 60 && p.b <= 60);
      if (!ok) {
        if (why != nullptr) {
          *why = "cell " + std::to_string(r) + "," + std::to_string(c) + " at screen " + std::to_string(sx) + "," +
                 std::to_string(sy) + " is " + std::to_string(p.r) + "," + std::to_string(p.g) + "," +
                 std::to_string(p.b);
        }
        return false;
      }
      ++checked;
    }
  }
  return checked > 0;
}

bool Eventually(const std::function<bool()>& test, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (test()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(100ms);
  }
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xtest::FindProgram("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    for (const char* tool : {"xdotool", "import"}) {
      ASSERT_TRUE(xtest::FindProgram(tool)) << tool << " is needed to drive the window";
    }
    scratch = std::filesystem::temp_directory_path() / ("vorna-window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    display = std::make_unique<Display>(1280, 1024);
  }
  void TearDown() override {
    program = xtest::Child();
    display.reset();
    std::error_code ec;
    if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
  }
  std::string Log() const {
    std::FILE* f = std::fopen((scratch / "vorna.log").c_str(), "rb");
    if (f == nullptr) return "";
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return text;
  }
  std::optional<Screenshot> Shoot() const { return display->Shoot((scratch / "shot.ppm").string()); }
  // Polls screenshots until the arrow shows with its tip at (col, row).
  bool CursorShowsAt(const Geometry& win, int col, int row, std::string& why) {
    return Eventually(
        [&] {
          const auto s = Shoot();
          return s && ArrowAt(*s, win, col, row, &why);
        },
        5s);
  }

  std::filesystem::path scratch;
  std::unique_ptr<Display> display;
  xtest::Child program;
};

TEST_F(WindowTest, CursorFollowsThePointerAndEscEndsTheProgramWithStatus0) {
  program = xtest::Child({VORNA_BINARY}, {"DISPLAY=" + display->Name(), "SDL_VIDEODRIVER=x11"}, VORNA_RUN_DIR,
                         (scratch / "vorna.log").string());
  std::string window;
  ASSERT_TRUE(Eventually(
      [&] {
        const auto out = display->Xdotool({"search", "--name", "^VORNA #0$"});
        if (!out || out->empty()) return false;
        window = out->substr(0, out->find('\n'));
        return true;
      },
      30s))
      << "no window; the program said: " << Log();
  auto win = display->WindowGeometry(window);
  ASSERT_TRUE(win);

  // Past the title picture: the pointer over the window, a key pressed.
  ASSERT_TRUE(display->Xdotool({"mousemove", std::to_string(win->x + win->width / 2),
                                std::to_string(win->y + win->height / 2)}));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(display->Xdotool({"keydown", "space"}));
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(display->Xdotool({"keyup", "space"}));

  // The program parks the cursor at its home, driver units (286, 186): the
  // reader's pointer goes there too.
  Box box = Letterbox(win->width, win->height);
  const int homeX = win->x + static_cast<int>(box.x + 286.5 * box.w / 640);
  const int homeY = win->y + static_cast<int>(box.y + 186.5 * box.h / 200);
  std::pair<int, int> at{-1, -1};
  EXPECT_TRUE(Eventually(
      [&] {
        const auto p = display->PointerLocation();
        if (p) at = *p;
        return p && std::abs(p->first - homeX) <= 1 && std::abs(p->second - homeY) <= 1;
      },
      30s))
      << "pointer at " << at.first << "," << at.second << ", home is " << homeX << "," << homeY;
  std::string why;
  EXPECT_TRUE(CursorShowsAt(*win, 143, 186, why)) << "no arrow at the cursor's home: " << why;

  // The reader's next motion goes on from there.
  ASSERT_TRUE(display->Xdotool({"mousemove_relative", "--", "90", "-72"}));
  auto [dx, dy] = ToDriver(box, homeX + 90 - win->x, homeY - 72 - win->y);
  EXPECT_TRUE(CursorShowsAt(*win, dx / 2, dy, why)) << "no arrow at " << dx << "," << dy << ": " << why;
  const auto moved = Shoot();
  ASSERT_TRUE(moved);
  EXPECT_FALSE(ArrowAt(*moved, *win, 143, 186)) << "the arrow stayed at home";

  // A wide window: the picture is letterboxed, and the bars clamp to its edge.
  ASSERT_TRUE(display->Xdotool({"windowmove", window, "0", "0"}));
  ASSERT_TRUE(display->Xdotool({"windowsize", window, "1200", "600"}));
  ASSERT_TRUE(Eventually(
      [&] {
        win = display->WindowGeometry(window);
        return win && win->width == 1200 && win->height == 600 && win->x == 0 && win->y == 0;
      },
      5s));
  box = Letterbox(win->width, win->height);
  ASSERT_EQ(box.x, 200);
  ASSERT_TRUE(display->Xdotool({"mousemove", "50", "300"}));
  std::tie(dx, dy) = ToDriver(box, 50, 300);
  EXPECT_EQ(dx, 0);
  EXPECT_TRUE(CursorShowsAt(*win, 0, dy, why)) << "in the left bar: " << why;

  // Out of the window to the right, and back in.
  ASSERT_TRUE(display->Xdotool({"mousemove", "1250", "300"}));
  EXPECT_TRUE(CursorShowsAt(*win, 319, dy, why)) << "outside the window: " << why;
  ASSERT_TRUE(display->Xdotool({"mousemove", "600", "300"}));
  std::tie(dx, dy) = ToDriver(box, 600, 300);
  EXPECT_TRUE(CursorShowsAt(*win, dx / 2, dy, why)) << "back in the window: " << why;

  // Esc, held until the program has ended.
  ASSERT_TRUE(display->Xdotool({"keydown", "Escape"}));
  const auto status = program.WaitFor(30s);
  display->Xdotool({"keyup", "Escape"});
  ASSERT_TRUE(status) << "still running after Esc; it said: " << Log();
  EXPECT_EQ(*status, 0) << Log();
}

}  // namespace
