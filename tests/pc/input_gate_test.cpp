// The input gate through the stand-in devices: a change of a key or a button
// waits until the program could have seen the one before it, nothing else
// waits, and nothing is lost or reordered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/input_gate.h"
#include "pc/machine.h"
#include "tests/support/test_machine.h"

namespace {

using testing_support::MachineTest;

// The bytes the keyboard handler took, in order.
std::vector<uint8_t> taken;
void TakeByte() {
  taken.push_back(pc::In(0x60));
  pc::Out(0x20, 0x20);
}

// The mouse driver's function 3: buttons in bx, the place in cx and dx.
pc::Registers MouseStatus() {
  pc::Registers regs;
  regs.ax = 3;
  pc::Intr(0x33, regs);
  return regs;
}
uint16_t StatusButtons() { return MouseStatus().bx; }
// Function 4: the program puts the cursor at (x, y).
void PutCursor(uint16_t x, uint16_t y) {
  pc::Registers regs;
  regs.ax = 4;
  regs.cx = x;
  regs.dx = y;
  pc::Intr(0x33, regs);
}

class InputGateTest : public MachineTest {
 protected:
  InputGateTest() { taken.clear(); }
  // The program's start: a handler on vector 9, and a first look at the mouse,
  // so that the program counts as reading its input.
  static void Start() {
    pc::SetIntVec(9, &TakeByte);
    (void)StatusButtons();
  }
  // A phone's taps at x 100 and 500 in turn, all given at once: each tap's
  // motion, press and release together.
  void QueueAlternatingTaps(int taps) {
    for (int i = 0; i < taps; ++i) {
      machine->mouse.MoveTo(i % 2 == 0 ? 100 : 500, 80);
      machine->mouse.SetButtons(1);
      machine->mouse.SetButtons(0);
    }
  }
  void Send(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) machine->keyboard.Send(b);
  }
};

TEST_F(InputGateTest, ABreakWaitsForALookAndAFrameAfterItsMake) {
  RunProgram([&] {
    Start();
    Send({0x4D, 0xCD});
    (void)pc::GetIntVec(0);  // a service point: the make arrives, the break waits
    EXPECT_EQ(taken, (std::vector<uint8_t>{0x4D}));
    (void)StatusButtons();  // the program has looked since the make
    (void)pc::GetIntVec(0);
    EXPECT_EQ(taken.size(), 1u) << "the break waits a frame after the look";
    const pc::Nanos looked = host.now;
    pc::BiosWait(20'000);
    EXPECT_EQ(taken, (std::vector<uint8_t>{0x4D, 0xCD}));
    EXPECT_LT(host.now - looked, 2 * pc::InputGate::kSeenFor);
  });
  // From below: the break is still held a nanosecond before a whole frame
  // after the look, and passes at that frame's end.
  taken.clear();
  RunProgram([&] {
    Start();
    Send({0x4D, 0xCD});
    (void)pc::GetIntVec(0);
    const pc::Nanos looked = host.now;
    (void)StatusButtons();
    host.now = looked + pc::InputGate::kSeenFor - 1;
    (void)pc::GetIntVec(0);
    EXPECT_EQ(taken, (std::vector<uint8_t>{0x4D})) << "held until a frame after the look";
    host.now = looked + pc::InputGate::kSeenFor;
    (void)pc::GetIntVec(0);
    EXPECT_EQ(taken, (std::vector<uint8_t>{0x4D, 0xCD}));
  });
}

TEST_F(InputGateTest, APrefixWaitsWithItsCodeAndOrderIsKept) {
  RunProgram([&] {
    Start();
    // Grey Right down and up, then A down and up, all at once.
    Send({0xE0, 0x4D, 0xE0, 0xCD, 0x1E, 0x9E});
    for (int pass = 0; pass < 200 && taken.size() < 6; ++pass) {
      (void)StatusButtons();
      pc::BiosWait(5'000);
    }
  });
  EXPECT_EQ(taken, (std::vector<uint8_t>{0xE0, 0x4D, 0xE0, 0xCD, 0x1E, 0x9E}));
}

TEST_F(InputGateTest, NothingWaitsThatTheProgramHasAlreadySeen) {
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t atOnce;  // bytes taken at the first service point
  } cases[] = {
      {"two different keys", {0x4D, 0x4B}, 2},
      {"a make after a long-seen break", {0x4D}, 1},
      {"a key and the controller's answer", {0x1E, 0xFA}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    taken.clear();
    RunProgram([&] {
      Start();
      for (uint8_t b : c.bytes) machine->keyboard.Send(b);
      (void)pc::GetIntVec(0);
      EXPECT_EQ(taken.size(), c.atOnce);
      // Everything released again for the next case.
      Send({0xCD, 0xCB, 0x9E});
      for (int i = 0; i < 10; ++i) {
        (void)StatusButtons();
        pc::BiosWait(20'000);
      }
    });
  }
}

TEST_F(InputGateTest, ATapAtTheStartWaitsForTheFirstLookButNotForever) {
  RunProgram([&] {
    pc::SetIntVec(9, &TakeByte);
    Send({0x4D, 0xCD});  // while the program is still starting
    (void)pc::GetIntVec(0);
    EXPECT_EQ(taken, (std::vector<uint8_t>{0x4D}));
    (void)StatusButtons();  // its first look
    pc::BiosWait(20'000);
    EXPECT_EQ(taken, (std::vector<uint8_t>{0x4D, 0xCD}));
  });
  taken.clear();
  RunProgram([&] {
    pc::SetIntVec(9, &TakeByte);
    Send({0x4D, 0xCD});
    pc::BiosWait(600'000);  // a program that never looks gets the break in the end
    EXPECT_EQ(taken, (std::vector<uint8_t>{0x4D, 0xCD}));
  });
}

TEST_F(InputGateTest, AProgramThatIsNotReadingGetsChangesAtOnce) {
  RunProgram([&] {
    pc::SetIntVec(9, &TakeByte);
    (void)StatusButtons();
    pc::BiosWait(600'000);  // looked, then stopped looking (a fade)
    Send({0x4D, 0xCD});
    (void)pc::GetIntVec(0);
    EXPECT_EQ(taken.size(), 2u);
  });
}

TEST_F(InputGateTest, AButtonTapIsAnsweredDownThenUpAndMotionWaitsOnlyBehindIt) {
  RunProgram([&] {
    Start();
    machine->mouse.MoveTo(100, 50);  // nothing waiting: at once
    pc::Registers regs = MouseStatus();
    EXPECT_EQ(regs.cx, 100);
    machine->mouse.SetButtons(1);
    machine->mouse.SetButtons(0);
    EXPECT_EQ(StatusButtons(), 1);
    EXPECT_EQ(StatusButtons(), 1) << "a second look in the same pass still sees it";
    // The next tap's motion comes while the release still waits: the press
    // is still where it was made.
    machine->mouse.MoveTo(300, 100);
    regs = MouseStatus();
    EXPECT_EQ(regs.bx, 1);
    EXPECT_EQ(regs.cx, 100);
    EXPECT_EQ(regs.dx, 50);
    pc::BiosWait(20'000);
    regs = MouseStatus();
    EXPECT_EQ(regs.bx, 0);
    EXPECT_EQ(regs.cx, 300) << "the motion follows the release";
    EXPECT_EQ(regs.dx, 100);
    // Long after the release was seen, the next press passes at once.
    pc::BiosWait(20'000);
    machine->mouse.SetButtons(1);
    EXPECT_EQ(StatusButtons(), 1);
  });
}

TEST_F(InputGateTest, ABurstOfTapsIsSeenTapByTap) {
  // The program looks once a frame; each tap shows as down at one look at
  // least, then up at one look at least.
  std::string seen;
  RunProgram([&] {
    Start();
    for (int i = 0; i < 5; ++i) {
      machine->mouse.SetButtons(1);
      machine->mouse.SetButtons(0);
    }
    for (int frame = 0; frame < 40; ++frame) {
      const char now = StatusButtons() != 0 ? 'D' : 'u';
      if (seen.empty() || seen.back() != now) seen += now;
      pc::BiosWait(14'300);
    }
  });
  EXPECT_EQ(seen, "DuDuDuDuDu");
}

TEST_F(InputGateTest, TapsAtAlternatingPlacesAreEachSeenWhereTheyWereMade) {
  // A phone's taps: motion, press and release of each tap at once, the next
  // tap's motion before the last release was seen.
  std::vector<int> pressedAt;
  RunProgram([&] {
    Start();
    QueueAlternatingTaps(100);
    bool down = false;
    for (int frame = 0; frame < 1000 && pressedAt.size() < 100; ++frame) {
      const pc::Registers regs = MouseStatus();
      if (regs.bx != 0 && !down) pressedAt.push_back(regs.cx);
      down = regs.bx != 0;
      pc::BiosWait(14'300);
    }
  });
  ASSERT_EQ(pressedAt.size(), 100u);
  for (size_t i = 0; i < pressedAt.size(); ++i) EXPECT_EQ(pressedAt[i], i % 2 == 0 ? 100 : 500) << "tap " << i;
}

TEST_F(InputGateTest, TheProgramsOwnMoveLeavesEachWaitingTapWhereItWasMade) {
  // As the article pages do, the program puts the cursor back at its home
  // after each press it acts on; taps still waiting are seen where they came.
  std::vector<int> pressedAt;
  RunProgram([&] {
    Start();
    QueueAlternatingTaps(10);
    bool down = false;
    for (int frame = 0; frame < 200 && pressedAt.size() < 10; ++frame) {
      const pc::Registers regs = MouseStatus();
      if (regs.bx != 0 && !down) {
        pressedAt.push_back(regs.cx);
        PutCursor(286, 186);
      }
      down = regs.bx != 0;
      pc::BiosWait(14'300);
    }
  });
  ASSERT_EQ(pressedAt.size(), 10u);
  for (size_t i = 0; i < pressedAt.size(); ++i) EXPECT_EQ(pressedAt[i], i % 2 == 0 ? 100 : 500) << "tap " << i;
}

TEST_F(InputGateTest, APressHeldBackIsSeenWhereItWasMadeThoughTheProgramMovedTheCursor) {
  // The motion of a tap passes at once, its press waits behind the last
  // release; the program puts its cursor back where it was before the press
  // passes: the press is still seen at the tap.
  RunProgram([&] {
    Start();
    machine->mouse.MoveTo(100, 50);
    (void)StatusButtons();
    machine->mouse.SetButtons(1);
    machine->mouse.SetButtons(0);
    EXPECT_EQ(StatusButtons(), 1);
    pc::BiosWait(20'000);
    EXPECT_EQ(StatusButtons(), 0);
    machine->mouse.MoveTo(500, 80);
    machine->mouse.SetButtons(1);
    machine->mouse.SetButtons(0);
    PutCursor(100, 50);
    pc::Registers regs;
    for (int frame = 0; frame < 10 && regs.bx == 0; ++frame) {
      pc::BiosWait(14'300);
      regs = MouseStatus();
    }
    EXPECT_EQ(regs.bx, 1);
    EXPECT_EQ(regs.cx, 500);
    EXPECT_EQ(regs.dx, 80);
  });
}

TEST_F(InputGateTest, APressThatCameDuringARedrawIsSeenWhereItWasMade) {
  // A page's background is redrawn as the article pages do it: the cursor's
  // place read, the cursor parked, then put back where it was read. A tap
  // that passes in between is still seen where it was made.
  RunProgram([&] {
    Start();
    machine->mouse.MoveTo(100, 50);
    pc::Registers regs = MouseStatus();
    const uint16_t readX = regs.cx, readY = regs.dx;
    pc::BiosWait(100'000);
    machine->mouse.MoveTo(500, 80);
    machine->mouse.SetButtons(1);
    machine->mouse.SetButtons(0);
    PutCursor(286, 186);
    PutCursor(readX, readY);
    // The program reads the place, then tests the button: the press is
    // there.
    regs = MouseStatus();
    EXPECT_EQ(regs.cx, 500);
    EXPECT_EQ(regs.dx, 80);
    regs = MouseStatus();
    EXPECT_EQ(regs.bx, 1);
    EXPECT_EQ(regs.cx, 500);
    EXPECT_EQ(regs.dx, 80);
    // Told of the press, the program moves its cursor again as it likes.
    PutCursor(286, 186);
    regs = MouseStatus();
    EXPECT_EQ(regs.cx, 286);
    EXPECT_EQ(regs.dx, 186);
  });
}

TEST_F(InputGateTest, ATapsPressComesOnlyAfterTheProgramHasReadWhereItsMotionLed) {
  // As the program tests a hot spot: the place read by one call, the button
  // by the next. A tap's motion and press that come together between the two
  // must not show the press at the place read before.
  RunProgram([&] {
    Start();
    machine->mouse.MoveTo(100, 50);
    pc::Registers regs = MouseStatus();
    EXPECT_EQ(regs.cx, 100);
    machine->mouse.MoveTo(500, 80);
    machine->mouse.SetButtons(1);
    EXPECT_EQ(StatusButtons(), 0) << "a press shown with the place of before";
    regs = MouseStatus();
    EXPECT_EQ(regs.bx, 1);
    EXPECT_EQ(regs.cx, 500);
  });
}

TEST_F(InputGateTest, TheProgramsOwnMoveOutranksMotionWaitingBehindAButton) {
  RunProgram([&] {
    Start();
    machine->mouse.SetButtons(1);
    machine->mouse.SetButtons(0);
    EXPECT_EQ(StatusButtons(), 1);
    machine->mouse.MoveTo(300, 100);  // waits behind the release
    PutCursor(20, 30);
    pc::BiosWait(20'000);
    const pc::Registers regs = MouseStatus();
    EXPECT_EQ(regs.bx, 0);
    EXPECT_EQ(regs.cx, 20);
    EXPECT_EQ(regs.dx, 30);
  });
}

TEST_F(InputGateTest, HostInputWakesASleepingPollAtOnce) {
  // The host hands over a key halfway through the poll's sleep and ends it
  // there: the program's next poll comes at that moment, not a frame later.
  pc::Nanos handedAt = -1;
  host.onSleep = [&](pc::FrontPanel&, pc::Nanos deadline) {
    pc::Machine& m = pc::Current();
    if (handedAt >= 0 || host.now == 0) return false;
    handedAt = host.now + (deadline - host.now) / 2;
    host.now = handedAt;
    m.mouse.MoveTo(100, 50);
    return true;
  };
  pc::Nanos sawAt = -1;
  RunProgram([&] {
    for (int i = 0; i < 1000 && sawAt < 0; ++i) {
      if (MouseStatus().cx == 100) sawAt = host.now;
    }
  });
  ASSERT_GE(handedAt, 0);
  EXPECT_EQ(sawAt, handedAt);
}

TEST_F(MachineTest, ASecondRunOnTheSameMachineStillStopsOnRequest) {
  EXPECT_EQ(RunProgram([] { pc::RunError(200); }), 200);
  machine->RequestStop(143);
  EXPECT_EQ(RunProgram([] {
              for (;;) (void)pc::In(0x3DA);
            }),
            143);
  // A run that ended with interrupts off does not leave them off.
  EXPECT_EQ(RunProgram([] {
              pc::DisableInterrupts();
              pc::Halt(5);
            }),
            5);
  const uint32_t ticks = machine->biosTicks;
  EXPECT_EQ(RunProgram([] { pc::BiosWait(200'000); }), 0);
  EXPECT_GT(machine->biosTicks, ticks) << "the timer's ticks reach the BIOS again";
}

TEST(CurrentMachineTest, WithoutAMachineTheServicesFailClearly) {
  pc::MakeCurrent(nullptr);
  EXPECT_THROW((void)pc::In(0x60), std::logic_error);
  EXPECT_THROW((void)pc::BiosVideoMode(), std::logic_error);
}

}  // namespace
