// The mouse module over the stand-in driver: buttons, positions, the
// show/hide counter and the register set kept between calls.
#include <gtest/gtest.h>

#include "input/mouse.h"
#include "pc/machine.h"
#include "tests/support/test_machine.h"

namespace {

using input::Mouse;
using testing_support::MachineTest;

using MouseTest = MachineTest;

// Button n is bit n - 1 of the mask, so the middle button, number 3, answers to mask 4.
TEST_F(MouseTest, ButtonDownTestsTheButtonsBitOfTheMask) {
  const struct {
    const char* held;
    uint16_t mask;
    bool left, right, middle;
  } cases[] = {
      {"none", 0, false, false, false},
      {"left", 1, true, false, false},
      {"right", 2, false, true, false},
      {"left and right", 3, true, true, false},
      {"middle", 4, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    ForgetSeenInput();
    machine->mouse.SetButtons(c.mask);
    RunProgram([&] {
      EXPECT_EQ(input::MouseButtonDown(1), c.left);
      EXPECT_EQ(input::MouseButtonDown(2), c.right);
      EXPECT_EQ(input::MouseButtonDown(3), c.middle);
    });
  }
}

TEST_F(MouseTest, ButtonNumbersOutsideTheMaskAreNeverDown) {
  // All three buttons are held, so a shift count that wrapped round would show: 17 taken modulo 16
  // would land on the left button's bit. For 0 the count would be negative, and -32768 less 1 does
  // not fit in 16 bits.
  machine->mouse.SetButtons(7);
  RunProgram([] {
    for (int16_t button : {int16_t{0}, int16_t{-1}, int16_t{17}, int16_t{32}, int16_t{-32768},
                           int16_t{32767}}) {
      EXPECT_FALSE(input::MouseButtonDown(button)) << button;
    }
    // Shows that the mask did reach the module; without this the false answers above would prove
    // nothing.
    EXPECT_TRUE(input::MouseButtonDown(1));
  });
}

TEST_F(MouseTest, MoveToThenReadGivesThePositionBackInDriverUnits) {
  int16_t x = -1, y = -1;
  RunProgram([&] {
    input::MouseMoveTo(286, 186);
    input::MouseRead(x, y);
  });
  EXPECT_EQ(x, 286);
  EXPECT_EQ(y, 186);
  // Across, two driver units make one pixel column, so 286 is column 143. Rows are not halved.
  EXPECT_EQ(machine->mouse.X() / 2, 143);  // pixel column
  EXPECT_EQ(machine->mouse.programMoves, 1u);
}

TEST_F(MouseTest, ReadGivesWhereTheReadersPointerIs) {
  // Positions are held to 0..639 across and 0..199 down: (700, 250) reads as (639, 199), and (-20,
  // -3) as (0, 0).
  const struct {
    int x, y;
    int16_t wantX, wantY;
  } cases[] = {
      {0, 0, 0, 0}, {639, 100, 639, 100}, {700, 250, 639, 199}, {-20, -3, 0, 0}, {1, 199, 1, 199},
  };
  for (const auto& c : cases) {
    machine->mouse.MoveTo(c.x, c.y);
    int16_t x = -1, y = -1;
    RunProgram([&] { input::MouseRead(x, y); });
    EXPECT_EQ(x, c.wantX) << c.x;
    EXPECT_EQ(y, c.wantY) << c.y;
  }
}

TEST_F(MouseTest, WithoutAMouseNothingIsHeldAndTheLastMoveStays) {
  int16_t x = -1, y = -1, x2 = -1, y2 = -1;
  bool left = true;
  RunProgram([&] {
    input::MouseRead(x, y);
    left = input::MouseButtonDown(1);
    // With no mouse set up, a move is still remembered, and the next read gives it back.
    input::MouseMoveTo(100, 50);
    input::MouseRead(x2, y2);
  });
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_FALSE(left);
  EXPECT_EQ(x2, 100);
  EXPECT_EQ(y2, 50);
}

TEST_F(MouseTest, CursorIsVisibleOnlyAtTheCountersTopValue) {
  // The counter starts one below its top. "SSH" ends hidden because the second show is not
  // counted; "SHHS" goes top, -1, -2, -1 and so stays hidden.
  const struct {
    const char* calls;  // S = MouseShow, H = MouseHide
    bool visible;
  } cases[] = {
      {"", false},          // hidden from the start, as after a driver reset
      {"S", true},          // the start-up's unpaired show
      {"SS", true},         // no higher than the top
      {"SSH", false},
      {"SHHS", false},      // hidden twice, shown once
      {"SHHSS", true},
      {"SHS", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.calls);
    // The counter lasts as long as the machine, so each case gets a new one, which must be made
    // current before the program runs.
    machine = std::make_unique<pc::Machine>(host);
    pc::MakeCurrent(machine.get());
    RunProgram([&] {
      for (const char* p = c.calls; *p != '\0'; ++p) {
        if (*p == 'S') input::MouseShow();
        if (*p == 'H') input::MouseHide();
      }
    });
    EXPECT_EQ(machine->mouse.CursorVisible(), c.visible);
  }
}

TEST_F(MouseTest, RegisterSetKeepsWhatTheLastCallLeft) {
  machine->mouse.SetButtons(2);
  // None of the calls below uses SI, so this value must come through them unchanged.
  Mouse.Regs.si = 0x1234;
  RunProgram([] {
    input::MouseMoveTo(300, 120);
    EXPECT_EQ(Mouse.Regs.ax, 4);
    (void)input::MouseButtonDown(1);  // function 3 fills BX, CX and DX
    input::MouseShow();
  });
  // MouseShow changes only AX, its function number. BX still holds function 3's button mask, 2 for
  // the right button, and CX and DX the position.
  EXPECT_EQ(Mouse.Regs.ax, 1);
  EXPECT_EQ(Mouse.Regs.bx, 2);
  EXPECT_EQ(Mouse.Regs.cx, 300);
  EXPECT_EQ(Mouse.Regs.dx, 120);
  EXPECT_EQ(Mouse.Regs.si, 0x1234);
}

}  // namespace
