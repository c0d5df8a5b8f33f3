// Hot spots and menu slots driven through the real keyboard handler and mouse
// driver, the two background refreshes, the page-number box and the pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "input/keyboard.h"
#include "input/mouse.h"
#include "pc/machine.h"
#include "shell/screen_layout.h"
#include "shell/shell_state.h"
#include "tests/support/test_machine.h"
#include "text/font.h"
#include "video/video.h"

namespace {

using shell::HotRect;
using shell::Shell;
using testing_support::ResetModules;

// Bits of the driver's button mask, to be combined with |; 7 means all three are down.
constexpr uint16_t kLeft = 1, kRight = 2, kMiddle = 4;

// Scan code bytes of the keys the hot spots care about, and their neighbours.
const std::vector<uint8_t> kGreyLeft{0xE0, 0x4B}, kGreyLeftUp{0xE0, 0xCB};
// The 0xE0 prefix is what tells a grey arrow from the keypad key with the same second byte. A
// release is the press code plus 0x80: 0x4B becomes 0xCB, and Esc goes from 0x01 to 0x81.
const std::vector<uint8_t> kGreyRight{0xE0, 0x4D}, kGreyUp{0xE0, 0x48};
const std::vector<uint8_t> kPad4{0x4B}, kPad6{0x4D}, kPad8{0x48};
const std::vector<uint8_t> kKeyA{0x1E}, kKeyD{0x20}, kKeyW{0x11}, kEsc{0x01};

// The bounds stand in the order left, right, top, bottom, and all four are inclusive: Logo covers
// x 5 to 70 and y 15 to 20. The name must be spelled as Active() spells it, because the tests
// compare the two as text.
struct NamedRect {
  const char* name;
  HotRect rect;
};

// Written out, not taken from the layout's constants, so that a moved bound shows.
const NamedRect kAllRects[] = {
    {"Logo", {5, 70, 15, 20}},
    {"Exit", {482, 532, 180, 193}},
    {"PrevPage", {244, 274, 180, 193}},
    {"NextPage", {298, 326, 180, 193}},
    {"SectionMenu", {376, 406, 180, 193}},
    {"MainMenu", {428, 458, 180, 194}},
    {"MenuSlot1", {232, 242, 69, 74}},
    {"MenuSlot2", {232, 242, 79, 84}},
    {"MenuSlot3", {232, 242, 89, 94}},
    {"MenuSlot4", {232, 242, 99, 104}},
    {"MenuSlot5", {232, 242, 109, 114}},
    {"MenuSlot6", {232, 242, 119, 124}},
};

// Every hot spot and slot that answers true right now.
std::set<std::string> Active() {
  // Each spot is asked even after one has answered, so a point that triggers two of them shows up
  // as an extra name instead of being hidden by the first.
  std::set<std::string> on;
  if (shell::HotSpotLogo()) on.insert("Logo");
  if (shell::HotSpotExit()) on.insert("Exit");
  if (shell::HotSpotPrevPage()) on.insert("PrevPage");
  if (shell::HotSpotNextPage()) on.insert("NextPage");
  if (shell::HotSpotSectionMenu()) on.insert("SectionMenu");
  if (shell::HotSpotMainMenu()) on.insert("MainMenu");
  for (int slot = 1; slot <= 6; ++slot) {
    if (shell::MenuSlot(slot)) on.insert("MenuSlot" + std::to_string(slot));
  }
  return on;
}

// Text for failure messages; the set sorts the names, so Logo and Exit give "{ Exit Logo }", and
// an empty set gives "{ }".
std::string Describe(const std::set<std::string>& names) {
  std::string s = "{";
  for (const std::string& n : names) s += " " + n;
  return s + " }";
}

// Drives the shell through the emulated keyboard and mouse. Tests install the handler with
// RunWithKeyboard, feed input with Press and PointerAt, then ask Active() or a single hot spot.
// Shell is a global, so each test starts by replacing it with a fresh state.
class ScreenLayoutTest : public testing_support::MachineTest {
 protected:
  ScreenLayoutTest() {
    Shell = shell::ShellState{};
    // Counts service points. A test that puts its own function into host.onPump stops this count.
    host.onPump = [this](pc::FrontPanel&) { ++pumps; };
  }

  // Runs `body` as the program with the keyboard handler installed.
  void RunWithKeyboard(const std::function<void()>& body) {
    // The handler has to be installed before the body runs, or the bytes sent by Press would find
    // nobody to take them. The comparison with 0 also makes an abnormal end of the program fail
    // the test.
    EXPECT_EQ(RunProgram([&] {
                input::KeyboardInit();
                body();
              }),
              0);
  }

  // The bytes reach the handler at the next service point, one interrupt each.
  void Press(const std::vector<uint8_t>& bytes) {
    ForgetSeenInput();
    for (uint8_t b : bytes) machine->keyboard.Send(b);
    (void)pc::GetIntVec(0);
  }

  // The reader's pointer and buttons as the driver sees them, then the
  // caller's once-per-pass MouseRead into the shell's stored position.
  void PointerAt(int x, int y, uint16_t buttons) {
    ForgetSeenInput();
    machine->mouse.MoveTo(x, y);
    machine->mouse.SetButtons(buttons);
    input::MouseRead(Shell.MouseX, Shell.MouseY);
  }

  // Service points seen so far; setup adds to it as well, so compare differences and not totals.
  int pumps = 0;
};

// --- Hot spots and slots -----------------------------------------------------------

TEST_F(ScreenLayoutTest, EveryRectangleCountsItsCornersAndNotOneUnitBeyond) {
  // For Logo the inside points are (5,15), (70,15), (5,20) and (70,20); the outside ones are
  // (4,15), (71,20), (5,14) and (70,21). Each outside point breaks just one bound, so a wrong
  // comparison points to its side.
  RunWithKeyboard([&] {
    for (const NamedRect& r : kAllRects) {
      SCOPED_TRACE(r.name);
      const HotRect& b = r.rect;
      const struct {
        int x, y;
        bool inside;
      } points[] = {
          {b.left, b.top, true},         {b.right, b.top, true},
          {b.left, b.bottom, true},      {b.right, b.bottom, true},
          {b.left - 1, b.top, false},    {b.right + 1, b.bottom, false},
          {b.left, b.top - 1, false},    {b.right, b.bottom + 1, false},
      };
      for (const auto& p : points) {
        PointerAt(p.x, p.y, kLeft);
        // The whole set is compared, so a neighbour that answers by mistake fails too, not only a
        // missing hit.
        const std::set<std::string> want = p.inside ? std::set<std::string>{r.name} : std::set<std::string>{};
        const std::set<std::string> got = Active();
        // Rectangles never touch, so a point just outside one lies in none.
        EXPECT_EQ(got, want) << "at " << p.x << "," << p.y << ": " << Describe(got);
      }
    }
  });
}

// Pins the bounds that are easy to even out by accident: the main menu ends at y 194 while the
// other spots in its row end at 193, and slots are 11 units wide, from 232 to 242. It also shows
// that extra buttons do not cancel the left one.
TEST_F(ScreenLayoutTest, EdgesThatMatter) {
  const struct {
    const char* what;
    int x, y;
    uint16_t buttons;
    std::set<std::string> active;
  } cases[] = {
      {"slot x 231 is left of the box", 231, 70, kLeft, {}},
      {"slot x 232 is its first unit", 232, 70, kLeft, {"MenuSlot1"}},
      {"slot x 242 is its last unit", 242, 70, kLeft, {"MenuSlot1"}},
      {"slot x 243 is right of the box", 243, 70, kLeft, {}},
      {"slot 6 x 231", 231, 122, kLeft, {}},
      {"slot 6 x 243", 243, 122, kLeft, {}},
      {"main menu reaches down to y 194", 440, 194, kLeft, {"MainMenu"}},
      {"next page stops at y 193", 300, 194, kLeft, {}},
      {"next page at y 193", 300, 193, kLeft, {"NextPage"}},
      {"section menu stops at y 193", 390, 194, kLeft, {}},
      {"cursor home with the button down", shell::kCursorHomeX, shell::kCursorHomeY, kLeft, {}},
      {"every button down at cursor home", shell::kCursorHomeX, shell::kCursorHomeY, 7, {}},
      {"no button on main menu", 440, 194, 0, {}},
      {"left and right together on exit", 500, 185, kLeft | kRight, {"Exit"}},
      {"left and middle together on the logo", 30, 17, kLeft | kMiddle, {"Logo"}},
  };
  RunWithKeyboard([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      PointerAt(c.x, c.y, c.buttons);
      const std::set<std::string> got = Active();
      EXPECT_EQ(got, c.active) << Describe(got);
    }
  });
}

TEST_F(ScreenLayoutTest, RightOrMiddleButtonInsideAnyRectangleTriggersNothing) {
  RunWithKeyboard([&] {
    for (const NamedRect& r : kAllRects) {
      // The cast is needed because | on two uint16_t values yields int, and a braced list in a
      // range-for must have a single type.
      for (uint16_t buttons : {kRight, kMiddle, static_cast<uint16_t>(kRight | kMiddle)}) {
        SCOPED_TRACE(std::string(r.name) + " buttons " + std::to_string(buttons));
        const HotRect& b = r.rect;
        // The middle of the rectangle and then a corner, so a wrong button is refused on the edge
        // as well as well inside.
        PointerAt((b.left + b.right) / 2, (b.top + b.bottom) / 2, buttons);
        EXPECT_EQ(Active(), std::set<std::string>{});
        PointerAt(b.left, b.bottom, buttons);
        EXPECT_EQ(Active(), std::set<std::string>{});
      }
    }
  });
}

// Logo, MainMenu and the slots appear for none of these keys. The letters check that sharing a key
// pair with an arrow is not enough to trigger its button.
TEST_F(ScreenLayoutTest, HeldKeysStandInForTheirButtonsWhereverThePointerIs) {
  const struct {
    const char* key;
    const std::vector<uint8_t>* bytes;
    std::set<std::string> active;
  } cases[] = {
      {"grey Left", &kGreyLeft, {"PrevPage"}},
      {"keypad 4", &kPad4, {"PrevPage"}},
      {"grey Right", &kGreyRight, {"NextPage"}},
      {"keypad 6", &kPad6, {"NextPage"}},
      {"grey Up", &kGreyUp, {"SectionMenu"}},
      {"keypad 8", &kPad8, {"SectionMenu"}},
      {"Esc", &kEsc, {"Exit"}},
      {"A shares a pair with Left but is a letter", &kKeyA, {}},
      {"D", &kKeyD, {}},
      {"W", &kKeyW, {}},
  };
  // None of these pointers triggers anything by itself: three lie outside every rectangle, and the
  // fourth is on slot 1 with the wrong button. A name in the result can therefore come only from
  // the key.
  const struct {
    int x, y;
    uint16_t buttons;
  } pointers[] = {
      {0, 0, 0},
      {shell::kCursorHomeX, shell::kCursorHomeY, kLeft},
      {639, 199, kLeft},
      {237, 70, kRight},  // right button on slot 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // No case sends the release of its key, so without this reset the key would still count as
    // held in the next case. The handler is installed again right after.
    ResetModules();
    RunWithKeyboard([&] {
      Press(*c.bytes);
      for (const auto& p : pointers) {
        PointerAt(p.x, p.y, p.buttons);
        const std::set<std::string> got = Active();
        EXPECT_EQ(got, c.active) << "pointer " << p.x << "," << p.y << ": " << Describe(got);
      }
    });
  }
}

TEST_F(ScreenLayoutTest, AKeyCountsOnlyWhileItIsHeld) {
  RunWithKeyboard([&] {
    PointerAt(0, 0, 0);
    Press(kGreyLeft);
    EXPECT_TRUE(shell::HotSpotPrevPage());
    EXPECT_TRUE(shell::HotSpotPrevPage());  // nothing waits for the release
    Press(kGreyLeftUp);
    EXPECT_FALSE(shell::HotSpotPrevPage());
    Press(kEsc);
    EXPECT_TRUE(shell::HotSpotExit());
    // 0x81 is the release of Esc.
    Press({0x81});
    EXPECT_FALSE(shell::HotSpotExit());
  });
}

// A hot spot combines two sources: the position from Shell, as old as the last MouseRead, and the
// button, asked from the driver at the moment of the call. A caller that skips MouseRead in its
// loop therefore tests an old position against a new button.
TEST_F(ScreenLayoutTest, TheStoredPositionCountsNotWhereThePointerIsNow) {
  RunWithKeyboard([&] {
    PointerAt(100, 100, 0);  // read while outside every rectangle
    machine->mouse.MoveTo(310, 185);  // then into next page, button down
    ForgetSeenInput();
    machine->mouse.SetButtons(kLeft);
    // The stored position is still (100,100), although the pointer is already at (310,185) with
    // the button down.
    EXPECT_FALSE(shell::HotSpotNextPage());
    input::MouseRead(Shell.MouseX, Shell.MouseY);
    EXPECT_TRUE(shell::HotSpotNextPage());
    // The other way round: read inside, then moved out; the button is fresh.
    machine->mouse.MoveTo(100, 100);
    // The pointer has left, but Shell still holds (310,185) and the button is still down.
    EXPECT_TRUE(shell::HotSpotNextPage());
    ForgetSeenInput();
    machine->mouse.SetButtons(0);
    EXPECT_FALSE(shell::HotSpotNextPage());
  });
}

TEST_F(ScreenLayoutTest, NegativeStoredPositionsLieInNoRectangle) {
  RunWithKeyboard([&] {
    machine->mouse.SetButtons(kLeft);
    // In the first four pairs the other coordinate lies within a real rectangle, such as y 70 in
    // slot 1 or x 300 in next page, so the negative value alone must cause the refusal.
    for (const auto& [x, y] : std::vector<std::pair<int16_t, int16_t>>{
             {-1, 70}, {-32768, 185}, {237, -1}, {300, -32768}, {-24000, -24000}}) {
      // Written straight into Shell; a MouseRead here would overwrite it with the pointer's real
      // position.
      Shell.MouseX = x;
      Shell.MouseY = y;
      EXPECT_EQ(Active(), std::set<std::string>{}) << x << "," << y;
    }
  });
}

// The button is asked for only once the stored position has passed all four
// bounds, and then exactly once; the driver's register set and the service
// points of its calls show it.
TEST_F(ScreenLayoutTest, TheButtonIsAskedOnlyWhenTheStoredPositionIsInside) {
  // The bounds come from the layout here because the subject is the order of the checks, not the
  // numbers.
  const HotRect& r = shell::kNextPageRect;
  const struct {
    const char* where;
    int16_t x, y;
    bool keyHeld;
    // How many driver calls are expected. A held key does not save the call when the position is
    // inside, and does not cause one when it is outside.
    int driverCalls;
    bool result;
  } cases[] = {
      {"left of the left bound", static_cast<int16_t>(r.left - 1), 185, false, 0, false},
      {"right of the right bound", static_cast<int16_t>(r.right + 1), 185, false, 0, false},
      {"above the top bound", 310, static_cast<int16_t>(r.top - 1), false, 0, false},
      {"below the bottom bound", 310, static_cast<int16_t>(r.bottom + 1), false, 0, false},
      {"left and below", static_cast<int16_t>(r.left - 1), static_cast<int16_t>(r.bottom + 1), false, 0, false},
      {"inside", 310, 185, false, 1, true},
      {"outside with the key held", 100, 100, true, 0, true},
      {"inside with the key held", 310, 185, true, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    ResetModules();
    RunWithKeyboard([&] {
      if (c.keyHeld) Press(kGreyRight);
      machine->mouse.SetButtons(kLeft);
      Shell.MouseX = c.x;
      Shell.MouseY = c.y;
      // The marker goes in after the key and button are set up, right before the call under test.
      // If AX still holds 0xBEEF afterwards, no driver call has used this register set.
      input::Mouse.Regs = pc::Registers{};
      input::Mouse.Regs.ax = 0xBEEF;
      const int before = pumps;
      EXPECT_EQ(shell::HotSpotNextPage(), c.result);
      EXPECT_EQ(pumps - before, c.driverCalls);
      if (c.driverCalls == 0) {
        EXPECT_EQ(input::Mouse.Regs.ax, 0xBEEF);
      } else {
        // AX keeps the function number 3, and the button mask comes back in BX.
        EXPECT_EQ(input::Mouse.Regs.ax, 3);  // position and buttons
        EXPECT_EQ(input::Mouse.Regs.bx, kLeft);
      }
    });
  }
}

TEST_F(ScreenLayoutTest, MenuSlotRectanglesFollowTheTenUnitGrid) {
  for (int slot = 1; slot <= 6; ++slot) {
    // Slot 1 spans y 69 to 74 and slot 6 spans 119 to 124. That is six units a slot with four free
    // units before the next, so no y belongs to two slots.
    const HotRect r = shell::MenuSlotRect(slot);
    EXPECT_EQ(r.left, 232);
    EXPECT_EQ(r.right, 242);
    EXPECT_EQ(r.top, 59 + 10 * slot);
    EXPECT_EQ(r.bottom, 64 + 10 * slot);
  }
}

// --- Background refreshes ----------------------------------------------------------

class BackgroundTest : public ScreenLayoutTest {
 protected:
  // Two pages, page 2 a pattern, the screen something else, the cursor shown.
  void Prepare() {
    // Pages must be opened before PageTable[2] can be written, and the cursor is shown last so
    // that each test begins with it visible.
    video::VideoInit();
    video::OpenVideo(2);
    uint8_t* page2 = video::Video.PageTable[2];
    // The i / 320 term shifts the pattern from row to row, so a copy that is off by a pixel or a
    // row does not match. The first byte of row 1 is 320 * 7 + 1 = 2241, stored as 193, while row
    // 0 begins with 0.
    for (int i = 0; i < video::kPageSize; ++i) page2[i] = static_cast<uint8_t>(i * 7 + i / 320);
    // The screen must differ from page 2 beforehand; otherwise a refresh that copied nothing would
    // pass, and the cursor test would see its copy too early.
    std::fill_n(pc::ScreenMemory(), video::kPageSize, uint8_t{0x55});
    input::MouseShow();
  }

  bool ScreenIsPage2() const {
    return std::equal(video::Video.PageTable[2], video::Video.PageTable[2] + video::kPageSize,
                      machine->vga.Memory());
  }
};

// The refresh may move or hide the cursor on its way, but must leave it where the reader had it,
// visible, and the shell's stored position untouched.
TEST_F(BackgroundTest, PageBackgroundKeepsTheCursorWhereItWas) {
  const struct {
    int x, y;
  } positions[] = {{123, 45}, {0, 0}, {639, 199}, {310, 185}};
  for (const auto& p : positions) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    ResetModules();
    machine = std::make_unique<pc::Machine>(host);
    // The assignment above destroyed the previous machine, so the new one has to be made current
    // before anything asks pc::Current().
    pc::MakeCurrent(machine.get());
    machine->mouse.MoveTo(p.x, p.y);
    // Values that match none of the positions, so a refresh that stored its own reading in Shell
    // would be noticed.
    Shell.MouseX = 11;
    Shell.MouseY = 22;
    RunProgram([&] {
      Prepare();
      shell::ShowPageBackground();
    });
    EXPECT_TRUE(ScreenIsPage2());
    EXPECT_EQ(machine->mouse.X(), p.x);
    EXPECT_EQ(machine->mouse.Y(), p.y);
    EXPECT_TRUE(machine->mouse.CursorVisible());
    // The counter must be back at 0, the value at which the driver shows the cursor; one hide or
    // show too many would upset later pairs.
    EXPECT_EQ(machine->mouse.Counter(), 0);
    EXPECT_EQ(Shell.MouseX, 11);  // read into locals of its own
    EXPECT_EQ(Shell.MouseY, 22);
  }
}

TEST_F(BackgroundTest, MenuBackgroundParksTheCursorAtHome) {
  machine->mouse.MoveTo(500, 20);
  Shell.MouseX = 500;
  Shell.MouseY = 20;
  RunProgram([&] {
    Prepare();
    shell::ShowMenuBackground();
  });
  EXPECT_TRUE(ScreenIsPage2());
  EXPECT_EQ(machine->mouse.X(), shell::kCursorHomeX);
  EXPECT_EQ(machine->mouse.Y(), shell::kCursorHomeY);
  EXPECT_EQ(machine->mouse.Counter(), 0);
  // Only the pointer moves home. Shell keeps the old position until the caller's next MouseRead.
  EXPECT_EQ(Shell.MouseX, 500);
  EXPECT_EQ(Shell.MouseY, 20);
}

TEST_F(BackgroundTest, CursorIsHiddenWhileTheScreenIsReplaced) {
  // The driver draws the cursor on the screen: during the copy it must be off.
  // Each driver call is a service point, so the pumps see the counter between calls.
  for (const auto& [name, refresh] :
       std::vector<std::pair<const char*, std::function<void()>>>{
           {"page", shell::ShowPageBackground}, {"menu", shell::ShowMenuBackground}}) {
    SCOPED_TRACE(name);
    machine = std::make_unique<pc::Machine>(host);
    pc::MakeCurrent(machine.get());
    ResetModules();
    bool copied = false, hiddenWhenCopied = false;
    RunProgram([&] {
      Prepare();
      // Set after Prepare, so that only the service points of the refresh are looked at. The first
      // one that finds the screen equal to page 2 records whether the cursor was off, and later
      // ones change nothing.
      host.onPump = [&](pc::FrontPanel&) {
        pc::Machine& m = pc::Current();
        if (!copied && std::equal(video::Video.PageTable[2], video::Video.PageTable[2] + video::kPageSize,
                                  m.vga.Memory())) {
          copied = true;
          hiddenWhenCopied = !m.mouse.CursorVisible();
        }
      };
      refresh();
      // The function holds references to locals of this pass, so it must be gone before they are.
      host.onPump = nullptr;
    });
    // Checked separately, so that a copy that was never seen is not mistaken for a cursor left on.
    EXPECT_TRUE(copied);
    EXPECT_TRUE(hiddenWhenCopied);
    EXPECT_TRUE(machine->mouse.CursorVisible());
  }
}

// --- The page-number box -----------------------------------------------------------

TEST_F(ScreenLayoutTest, PageLabelBoxPixels) {
  // Differs from all the colours the box uses (255, 13 and 9), so any pixel drawn outside the box
  // shows. Coordinates here are screen pixels, 320 across, unlike the pointer positions above,
  // which go up to 639.
  constexpr uint8_t kAround = 0x42;
  std::vector<uint8_t> screen, glyphs;
  RunProgram([&] {
    video::VideoInit();
    video::OpenVideo(3);
    text::Font = text::FontState{};
    text::InitFont();
    // The label's glyphs alone, drawn on a clean page of our own.
    video::SetActivePage(3);
    // On a page of zeros, every pixel that is not 0 belongs to a glyph. This page later serves as
    // the mask for the label on the screen.
    std::fill_n(video::Video.PageTable[3], video::kPageSize, uint8_t{0});
    // Origin and text must agree with what DrawPageLabel draws, or the mask would not fit.
    text::DrawFontText(55, 185, 13, "1 / 4");
    glyphs.assign(video::Video.PageTable[3], video::Video.PageTable[3] + video::kPageSize);
    // Drawing goes to the active page, so it has to be switched back to the screen before the
    // label is drawn.
    video::SetActivePage(1);
    std::fill_n(pc::ScreenMemory(), video::kPageSize, kAround);
    shell::DrawPageLabel("1 / 4");
    screen.assign(pc::ScreenMemory(), pc::ScreenMemory() + video::kPageSize);
  });
  const auto at = [](const std::vector<uint8_t>& page, int x, int y) {
    return page[static_cast<size_t>(y * 320 + x)];
  };

  // The minimums start one past the last column and row, so the first glyph pixel replaces them.
  int glyphPixels = 0, minX = 320, minY = 200;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (at(glyphs, x, y) == 0) continue;
      ++glyphPixels;
      minX = std::min(minX, x);
      minY = std::min(minY, y);
      // The glyphs stay inside the filled part of the box.
      EXPECT_TRUE(x <= 77 && y <= 195) << x << "," << y;
    }
  }
  // Without this, an empty font would give a blank mask, and a label with no text in it would
  // pass.
  ASSERT_GT(glyphPixels, 10);
  EXPECT_GE(minX, 55);
  EXPECT_LE(minX, 56);  // the "1" starts at the origin, or one column in
  EXPECT_GE(minY, 185);
  EXPECT_LE(minY, 186);

  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      uint8_t want = kAround;
      // The fill covers x 49 to 77 and y 180 to 195. Colour 9 then runs down column 78 and along
      // row 196, meeting at (78,196); the top and left sides have no edge.
      if (x >= 49 && x <= 77 && y >= 180 && y <= 195) {
        want = at(glyphs, x, y) != 0 ? 13 : 255;
      } else if ((x == 78 && y >= 180 && y <= 196) || (y == 196 && x >= 49 && x <= 78)) {
        want = 9;
      }
      // Stops at the first wrong pixel; a shifted box would otherwise report hundreds.
      ASSERT_EQ(at(screen, x, y), want) << "pixel " << x << "," << y;
    }
  }
}

// --- The pause after a page --------------------------------------------------------

TEST_F(ScreenLayoutTest, PauseTakesItsFixedTimeAndReadsNoInput) {
  pc::Nanos start = 0, end = 0;
  shell::ShellState before{};
  // Values other than the defaults, so that a pause that reset the shell state would show as well.
  before.MouseX = 77;
  before.MouseY = 66;
  before.MenuChoice = 3;
  before.SectionChoice = 2;
  Shell = before;
  pc::Registers regsBefore{}, regsAfter{};
  bool sent = false;
  RunWithKeyboard([&] {
    machine->mouse.MoveTo(310, 185);
    start = host.now;
    host.onPump = [&](pc::FrontPanel&) {
      pc::Machine& m = pc::Current();
      // Halfway through the pause the reader holds Right, moves and clicks.
      if (!sent && host.now >= start + 80 * pc::kMillisecond) {
        sent = true;
        m.keyboard.Send(0xE0);
        m.keyboard.Send(0x4D);
        m.mouse.MoveTo(440, 190);
        m.mouse.SetButtons(kLeft);
      }
    };
    input::Mouse.Regs.ax = 0xBEEF;
    regsBefore = input::Mouse.Regs;
    shell::PauseBriefly();
    end = host.now;
    regsAfter = input::Mouse.Regs;
    // The function refers to locals of this test, so it is taken out as soon as the pause is over.
    host.onPump = nullptr;
  });
  EXPECT_TRUE(sent);
  // An exact match: the input sent in the middle may neither shorten nor lengthen the pause.
  EXPECT_EQ(end - start, 160 * pc::kMillisecond);
  // The key reached the handler; the pause itself looked at nothing.
  EXPECT_EQ(input::Keyboard.PairKeys[6][2], 1);
  // A position query would have left 3 in AX and the pointer's x in CX, so unchanged registers
  // show that the mouse was not asked.
  EXPECT_EQ(regsAfter.ax, regsBefore.ax);
  EXPECT_EQ(regsAfter.cx, regsBefore.cx);
  EXPECT_EQ(Shell.MouseX, before.MouseX);
  EXPECT_EQ(Shell.MouseY, before.MouseY);
  EXPECT_EQ(Shell.MenuChoice, before.MenuChoice);
  EXPECT_EQ(Shell.SectionChoice, before.SectionChoice);
  EXPECT_EQ(Shell.BackToMainMenu, before.BackToMainMenu);
}

}  // namespace
