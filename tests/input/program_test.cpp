// The whole program on a test machine: the start-up brings the keyboard and
// the timer up in their order, parks and shows the cursor, and the end
// gives vectors 8 and 9 back and leaves the timer at the standard rate.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "input/keyboard.h"
#include "input/timer.h"
#include "pc/machine.h"
#include "shell/main_program.h"
#include "tests/support/test_machine.h"

namespace {

using testing_support::MachineTest;

uint64_t earlierTimerTicks = 0;
void EarlierTimerHandler() {
  ++earlierTimerTicks;
  pc::Out(0x20, 0x20);
}
void EarlierKeyboardHandler() {
  (void)pc::In(0x60);
  pc::Out(0x20, 0x20);
}

class ProgramTest : public MachineTest {
 protected:
  void SetUp() override { earlierTimerTicks = 0; }
};

TEST_F(ProgramTest, StartUpAndEndGiveTheVectorsAndTheTimerBack) {
  machine->vectors[8] = &EarlierTimerHandler;
  machine->vectors[9] = &EarlierKeyboardHandler;
  machine->pit.WriteMode(0x36);
  machine->pit.WriteCounter0(0xE8, 0);  // divisor 1000, not the standard rate
  machine->pit.WriteCounter0(0x03, 0);

  // Which of the two vectors hold the program's handlers, each time the
  // machine catches up; and where the cursor is first shown.
  std::vector<std::pair<bool, bool>> ours;
  bool shown = false;
  int16_t shownX = -1, shownY = -1;
  int shownFrame = 0;
  bool spaceSent = false, spaceReleased = false, escSent = false;
  host.onPump = [&](pc::FrontPanel&) {
    pc::Machine& m = pc::Current();
    const std::pair<bool, bool> now{m.vectors[8] == &input::TimerInterrupt,
                                    m.vectors[9] == &input::KeyboardInterrupt};
    if (ours.empty() || ours.back() != now) ours.push_back(now);
    if (!shown && m.mouse.CursorVisible()) {
      shown = true;
      shownX = m.mouse.X();
      shownY = m.mouse.Y();
      shownFrame = host.frames;
      EXPECT_TRUE(m.vga.GraphicsMode());
    }
    // Past the title: Space. Over the main screen, a while later: Esc, held.
    if (!spaceSent && host.frames >= 100) {
      spaceSent = true;
      m.keyboard.Send(0x39);
    }
    if (spaceSent && !spaceReleased && host.frames >= 110) {
      spaceReleased = true;
      m.keyboard.Send(0xB9);
    }
    if (shown && !escSent && host.frames >= shownFrame + 50) {
      escSent = true;
      m.keyboard.Send(0x01);
    }
  };
  EXPECT_EQ(RunProgram(shell::VornaMain), 0);

  EXPECT_TRUE(shown);
  EXPECT_EQ(shownX, 286);
  EXPECT_EQ(shownY, 186);
  // Keyboard first, then the timer; at the end the timer's step first.
  const std::vector<std::pair<bool, bool>> expected = {{false, false}, {false, true}, {true, true}, {false, true}};
  EXPECT_EQ(ours, expected);
  EXPECT_EQ(machine->vectors[8], &EarlierTimerHandler);
  EXPECT_EQ(machine->vectors[9], &EarlierKeyboardHandler);
  EXPECT_EQ(machine->pit.Divisor(), 0);
  EXPECT_EQ(machine->pit.ModeByte(), 0x36);
  EXPECT_EQ(input::Timer.CurrentRate, 18);
  // While the program ran, every tick went on to the handler found at start-up.
  EXPECT_GT(earlierTimerTicks, 0u);
  EXPECT_EQ(machine->exitProc, nullptr);
}

}  // namespace
