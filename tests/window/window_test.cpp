// The real vorna in a window of its own X display, driven as a reader
// would: the pointer moves and the cursor follows it at the right place,
// and Esc ends the program with status 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/common/dac_colour.h"
#include "host/common/screen_geometry.h"
#include "tests/window/x_session.h"

namespace {

using namespace std::chrono_literals;
using xtest::Display;
using xtest::Geometry;
using xtest::Screenshot;

using host::kCursorArrow;
constexpr auto Letterbox = host::FitLetterbox;
using Box = host::PictureBox;

// Driver units of a window point, clamped to the picture: as the host reckons them.
std::pair<int, int> ToDriver(const Box& b, int x, int y) {
  const host::DriverPoint d = host::OutputToDriver(b, x + 0.5, y + 0.5);
  return {d.x, d.y};
}

// True when every visible cell of the arrow with its tip at picture pixel
// (col, row) shows in the screenshot.
bool ArrowAt(const Screenshot& s, const Geometry& win, int col, int row, std::string* why = nullptr) {
  const Box b = Letterbox(win.width, win.height);
  int checked = 0;
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; kCursorArrow[static_cast<size_t>(r)][c] != '\0'; ++c) {
      const char cell = kCursorArrow[static_cast<size_t>(r)][c];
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
  // The window each run remembers stays in the scratch folder: a size one
  // test leaves must not be where the next one starts.
  std::string StateHome() const { return "XDG_STATE_HOME=" + (scratch / "state").string(); }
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
  program = xtest::Child({VORNA_BINARY}, {"DISPLAY=" + display->Name(), "SDL_VIDEODRIVER=x11", StateHome()}, VORNA_RUN_DIR,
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

// --- Quick input: press and release at once, as xdotool click and key send them

class QuickInputWindowTest : public WindowTest {
 protected:
  // Starts the magazine and waits for its window; false when none came.
  bool Start(const std::vector<std::string>& env = {}) {
    std::vector<std::string> all = {"DISPLAY=" + display->Name(), "SDL_VIDEODRIVER=x11", StateHome()};
    all.insert(all.end(), env.begin(), env.end());
    program = xtest::Child({VORNA_BINARY}, all, VORNA_RUN_DIR, (scratch / "vorna.log").string());
    // By its process: the window of a run just ended may not have gone yet.
    return Eventually(
        [&] {
          const auto out =
              display->Xdotool({"search", "--onlyvisible", "--pid", std::to_string(program.Pid()), "--name", "^VORNA #0$"});
          if (!out || out->empty()) return false;
          window = out->substr(0, out->find('\n'));
          win = display->WindowGeometry(window);
          return win.has_value();
        },
        30s);
  }
  // The screen point of a mouse-driver position.
  std::pair<int, int> Screen(int dx, int dy) const {
    const Box b = Letterbox(win->width, win->height);
    return {win->x + b.x + static_cast<int>((dx + 0.5) * b.w / 640),
            win->y + b.y + static_cast<int>((dy + 0.5) * b.h / 200)};
  }
  bool MoveTo(int dx, int dy) {
    const auto [x, y] = Screen(dx, dy);
    return display->Xdotool({"mousemove", std::to_string(x), std::to_string(y)}).has_value();
  }
  // The window's picture, without the arrow's box at the pointer (the
  // pointer stays where it is, so the arrow is the same in every shot).
  std::vector<uint8_t> Picture() {
    const auto s = Shoot();
    if (!s) return {};
    std::vector<uint8_t> out;
    for (int y = win->y; y < win->y + win->height; ++y) {
      const auto* row = &s->rgb[(static_cast<size_t>(y) * static_cast<size_t>(s->width) + static_cast<size_t>(win->x)) * 3];
      out.insert(out.end(), row, row + static_cast<ptrdiff_t>(win->width) * 3);
    }
    return out;
  }
  // Space on the title, and the main menu's picture once it waits (empty if
  // it never came). The program parks the cursor, so the pointer goes to a
  // place of our own before each picture.
  std::vector<uint8_t> MainMenu() {
    if (!MoveTo(600, 120)) return {};
    std::this_thread::sleep_for(300ms);
    if (!display->Xdotool({"keydown", "space"})) return {};
    std::this_thread::sleep_for(200ms);
    if (!display->Xdotool({"keyup", "space"})) return {};
    std::this_thread::sleep_for(4s);
    if (!MoveTo(600, 120)) return {};
    return NextStill({}, 10s);
  }
  // A click at a mouse-driver position, and the still picture it led to
  // (empty if the picture never changed from `before`).
  std::vector<uint8_t> ClickFor(int dx, int dy, const std::vector<uint8_t>& before) {
    using namespace std::chrono_literals;
    if (!MoveTo(dx, dy) || !display->Xdotool({"click", "1"}) || !MoveTo(600, 120)) return {};
    return NextStill(before, 5s);
  }
  // Waits until the picture differs from `before` and then holds still for a
  // moment: the screen the input led to.
  std::vector<uint8_t> NextStill(const std::vector<uint8_t>& before, std::chrono::milliseconds timeout) {
    std::vector<uint8_t> now, last;
    Eventually(
        [&] {
          now = Picture();
          const bool still = !now.empty() && now == last && now != before;
          last = now;
          return still;
        },
        timeout);
    return now != before && now == last ? now : std::vector<uint8_t>{};
  }

  std::string window;
  std::optional<Geometry> win;
};

// Ten starts, each a case of its own on a display of its own, so that they
// run side by side: a quick click lost now and then fails one start of ten.
class TitleClickWindowTest : public QuickInputWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(TitleClickWindowTest, EveryClickOnTheTitleEndsIt) {
  // The title waves until a key or the button; its fade ends in a black
  // frame, which the frame trace marks. The click comes once the title is on
  // the screen, as a reader's would: SDL may map the window a second time
  // when it sets up its renderer, and a click before that lands elsewhere.
  ASSERT_TRUE(Start({"VORNA_TRACE_FRAMES=1"})) << "no window; the program said: " << Log();
  ASSERT_TRUE(MoveTo(320, 100));
  ASSERT_TRUE(Eventually(
      [&] {
        const auto p = Picture();
        return std::any_of(p.begin(), p.end(), [](uint8_t v) { return v > 40; });
      },
      10s))
      << "the title never showed; the program said: " << Log();
  ASSERT_TRUE(display->Xdotool({"click", "1"}));
  EXPECT_TRUE(Eventually([&] { return Log().find(" blank") != std::string::npos; }, 15s))
      << "the title did not end on the click; the program said: " << Log();
}

INSTANTIATE_TEST_SUITE_P(Starts, TitleClickWindowTest, ::testing::Range(1, 11));

TEST_F(QuickInputWindowTest, EveryClickOnABulletAndEveryKeyInAnArticleIsSeen) {
  ASSERT_TRUE(Start()) << "no window; the program said: " << Log();
  const auto mainMenu = MainMenu();
  ASSERT_FALSE(mainMenu.empty()) << Log();

  for (int click = 0; click < 10; ++click) {
    SCOPED_TRACE("click " + std::to_string(click + 1));
    const auto menu = ClickFor(236, 82, mainMenu);  // the bullet of "Kacik kodera"
    ASSERT_FALSE(menu.empty()) << "the click on the bullet was not seen";
    // Back to the main menu.
    ASSERT_EQ(ClickFor(442, 186, menu), mainMenu) << "the click on the main-menu button was not seen";
  }

  // "Sharewarowe rodzynki", seven pages: six taps of Right, then four of Left.
  const auto section = ClickFor(236, 102, mainMenu);
  ASSERT_FALSE(section.empty());
  auto page = ClickFor(236, 92, section);
  ASSERT_FALSE(page.empty());
  std::vector<std::vector<uint8_t>> pages{page};
  for (int tap = 0; tap < 10; ++tap) {
    SCOPED_TRACE("tap " + std::to_string(tap + 1));
    const bool right = tap < 6;
    ASSERT_TRUE(display->Xdotool({"key", right ? "Right" : "Left"}));
    page = NextStill(page, 5s);
    ASSERT_FALSE(page.empty()) << "the tap was not seen";
    if (right) {
      pages.push_back(page);
    } else {
      EXPECT_EQ(page, pages[static_cast<size_t>(6 - (tap - 5))]) << "not one page back";
    }
  }
  ASSERT_TRUE(display->Xdotool({"keydown", "Escape"}));
  const auto status = program.WaitFor(30s);
  display->Xdotool({"keyup", "Escape"});
  ASSERT_TRUE(status) << Log();
  EXPECT_EQ(*status, 0);
}

// --- Starting at a place: --open travels there with the window black, and
// the title names the place

struct OpenCase {
  const char* place;
  const char* title;
  const char* script;  // vorna-replay's way to the same screen, ending in "shot here"
};

// vorna-replay's screen memory and colours of a shot, as RGB of 320 x 200.
std::vector<xtest::Rgb> ReplayPicture(const std::filesystem::path& scratch, const std::string& script) {
  const std::filesystem::path file = scratch / "way.txt";
  if (std::FILE* f = std::fopen(file.c_str(), "wb"); f != nullptr) {
    std::fputs(script.c_str(), f);
    std::fclose(f);
  }
  xtest::Child replay({VORNA_REPLAY, "--dir", VORNA_RUN_DIR, "--out", scratch.string(), file.string()}, {},
                      scratch.string(), "");
  if (!replay.WaitFor(60s)) return {};
  std::FILE* f = std::fopen((scratch / "here.raw").c_str(), "rb");
  if (f == nullptr) return {};
  std::vector<uint8_t> raw(64000 + 768);
  const size_t got = std::fread(raw.data(), 1, raw.size(), f);
  std::fclose(f);
  if (got != raw.size()) return {};
  std::vector<xtest::Rgb> rgb;
  for (size_t i = 0; i < 64000; ++i) {
    const uint8_t* c = &raw[64000 + raw[i] * 3u];
    rgb.push_back({host::Widen(c[0]), host::Widen(c[1]), host::Widen(c[2])});
  }
  return rgb;
}

TEST_F(WindowTest, OpenStartsAtThePlaceWithoutShowingTheWayThere) {
  const OpenCase cases[] = {
      {"2-4:3", "VORNA #0 – Programowanie VGA (3/3)",
       "wait 3\ntap Space\nwait 255\nmove 236 82\nwait 1\nclick 236 82\nwait 20\nmove 236 102\nwait 1\n"
       "click 236 102\nwait 20\ntap Right\nwait 20\ntap Right\nwait 20\nshot here\n"},
      {"2", "VORNA #0 – Kącik kodera", "wait 3\ntap Space\nwait 255\nmove 236 82\nwait 1\nclick 236 82\nwait 20\nshot here\n"},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.place);
    const std::vector<xtest::Rgb> want = ReplayPicture(scratch, c.script);
    ASSERT_EQ(want.size(), 64000u) << "no picture from vorna-replay";

    program = xtest::Child({VORNA_BINARY, "--open", c.place, "--integer"},
                           {"DISPLAY=" + display->Name(), "SDL_VIDEODRIVER=x11", StateHome(), "VORNA_TRACE_FRAMES=1"},
                           VORNA_RUN_DIR, (scratch / "vorna.log").string());
    std::string window, title;
    ASSERT_TRUE(Eventually(
        [&] {
          const auto out = display->Xdotool({"search", "--onlyvisible", "--pid", std::to_string(program.Pid())});
          if (!out || out->empty()) return false;
          window = out->substr(0, out->find('\n'));
          const auto name = display->Xdotool({"getwindowname", window});
          title = name ? name->substr(0, name->find('\n')) : "";
          return title == c.title;
        },
        30s))
        << "the title is '" << title << "'; the program said: " << Log();
    const auto win = display->WindowGeometry(window);
    ASSERT_TRUE(win);
    const Box b = host::IntegerBox(win->width, win->height);
    // Every picture pixel's middle as vorna-replay has it, but for the arrow
    // where the last click left the pointer.
    int wrong = 0, left = 320, right = -1, top = 200, bottom = -1;
    ASSERT_TRUE(Eventually(
        [&] {
          const auto shot = Shoot();
          if (!shot) return false;
          wrong = 0, left = 320, right = -1, top = 200, bottom = -1;
          for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
              const xtest::Rgb got = shot->At(win->x + b.x + (2 * x + 1) * b.w / 640, win->y + b.y + (2 * y + 1) * b.h / 400);
              const xtest::Rgb& w = want[static_cast<size_t>(y * 320 + x)];
              if (got.r == w.r && got.g == w.g && got.b == w.b) continue;
              ++wrong;
              left = std::min(left, x), right = std::max(right, x);
              top = std::min(top, y), bottom = std::max(bottom, y);
            }
          }
          return right - left < 16 && bottom - top < 16;
        },
        10s))
        << wrong << " pixels differ from vorna-replay's, in " << left << ".." << right << " x " << top << ".."
        << bottom;
    // Nothing of the way was drawn: the first frame shown is the place's.
    const std::string log = Log();
    const size_t first = log.find("vorna-frame ");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(" blank", first), std::string::npos) << "a black frame of a fade was drawn: " << log;
    EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 3) << "frames before the place's: " << log;
    ASSERT_TRUE(display->Xdotool({"key", "Escape"}));
    const auto status = program.WaitFor(30s);
    ASSERT_TRUE(status) << Log();
    EXPECT_EQ(*status, 0);
  }
}

TEST_F(QuickInputWindowTest, AlternatingClicksOnTheBarTurnEachPageTheWayTheyWereMade) {
  // A hundred clicks on the next-page and previous-page buttons in turn, each
  // a move and a click with no pause, from page 4 of a seven-page article: a
  // click seen at the other button's place would move the pages off by two
  // for good, so each batch of twenty ends on page 4 again.
  ASSERT_TRUE(Start()) << "no window; the program said: " << Log();
  const auto mainMenu = MainMenu();
  ASSERT_FALSE(mainMenu.empty()) << Log();
  // "Sharewarowe rodzynki", then three taps of Right to page 4.
  const auto section = ClickFor(236, 102, mainMenu);
  ASSERT_FALSE(section.empty());
  auto page = ClickFor(236, 92, section);
  ASSERT_FALSE(page.empty());
  for (int tap = 0; tap < 3; ++tap) {
    ASSERT_TRUE(display->Xdotool({"key", "Right"}));
    page = NextStill(page, 5s);
    ASSERT_FALSE(page.empty()) << "Right " << tap + 1 << " was not seen";
  }
  const auto pageFour = page;
  const auto [nextX, nextY] = Screen(312, 186);
  const auto [prevX, prevY] = Screen(259, 186);
  for (int batch = 0; batch < 5; ++batch) {
    SCOPED_TRACE("batch " + std::to_string(batch + 1));
    std::vector<std::string> clicks;
    for (int i = 0; i < 20; ++i) {
      const bool next = i % 2 == 0;
      for (const std::string& word : {std::string("mousemove"), std::to_string(next ? nextX : prevX),
                                      std::to_string(next ? nextY : prevY), std::string("click"), std::string("1")}) {
        clicks.push_back(word);
      }
    }
    ASSERT_TRUE(display->Xdotool(clicks));
    // Twenty page turns, each with its pause; then the picture holds still
    // for a second, and with the pointer back at its place it is page 4.
    std::vector<uint8_t> last;
    ASSERT_TRUE(Eventually(
        [&] {
          std::this_thread::sleep_for(900ms);
          auto now = Picture();
          const bool still = !now.empty() && now == last;
          last = std::move(now);
          return still;
        },
        30s))
        << "the pages never came to rest";
    ASSERT_TRUE(MoveTo(600, 120));
    EXPECT_TRUE(Eventually([&] { return Picture() == pageFour; }, 5s)) << "not page 4 after the batch";
  }
  ASSERT_TRUE(display->Xdotool({"keydown", "Escape"}));
  const auto status = program.WaitFor(30s);
  display->Xdotool({"keyup", "Escape"});
  ASSERT_TRUE(status) << Log();
  EXPECT_EQ(*status, 0);
}

}  // namespace
