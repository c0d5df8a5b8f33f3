// How long the credits picture stays: never less than its least time, then
// until the left button is down, whatever the click on the logo did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "input/mouse.h"
#include "pc/machine.h"
#include "shell/menus.h"
#include "shell/screen_layout.h"
#include "shell/shell_state.h"
#include "tests/support/test_machine.h"
#include "video/video.h"

namespace {

using pc::kMillisecond;
using pc::Nanos;

constexpr uint8_t kCreditsMark = 0x42;  // what page 2 holds: no picture file is found here
constexpr uint16_t kLeft = 1;

// A spell of the left button held, from the call of ShowCreditsPicture on.
struct Hold {
  Nanos from, to;
};

class CreditsPictureTest : public testing_support::MachineTest {
 protected:
  CreditsPictureTest() { shell::Shell = shell::ShellState{}; }

  struct Timing {
    Nanos shown = -1;     // the picture reached the screen
    Nanos returned = -1;  // ShowCreditsPicture returned
  };

  // Runs ShowCreditsPicture with the button held as `holds` say; times from the call.
  Timing Run(const std::vector<Hold>& holds) {
    Timing t;
    EXPECT_EQ(RunProgram([&] {
                video::VideoInit();
                video::OpenVideo(2);
                std::fill_n(video::Video.PageTable[2], video::kPageSize, kCreditsMark);
                video::SetActivePage(1);
                input::MouseShow();
                const Nanos start = host.now;
                uint16_t buttons = 0;
                host.onPump = [&](pc::FrontPanel&) {
                  pc::Machine& m = pc::Current();
                  const Nanos at = host.now - start;
                  uint16_t want = 0;
                  for (const Hold& h : holds) {
                    if (at >= h.from && at < h.to) want = kLeft;
                  }
                  if (want != buttons) {
                    buttons = want;
                    m.mouse.SetButtons(want);
                  }
                  if (t.shown < 0 && m.vga.Memory()[0] == kCreditsMark) t.shown = at;
                };
                // The main menu's look at the button that found the click on the logo.
                (void)input::MouseButtonDown(1);
                shell::ShowCreditsPicture();
                t.returned = host.now - start;
                host.onPump = nullptr;
              }),
              0);
    return t;
  }
};

TEST_F(CreditsPictureTest, StaysItsLeastTimeThenUntilTheButtonIsDown) {
  const Nanos least = Nanos{shell::kCreditsShownMicroseconds} * pc::kMicrosecond;
  const struct {
    const char* what;
    std::vector<Hold> holds;
    Nanos returnsAt;  // from the call, within a frame; -1: the least time after the picture is shown
    Nanos late = 0;   // for -1: how much later it may be (a press that waits for the release before it)
  } cases[] = {
      {"the button kept down from the click on the logo", {{0, 10'000 * kMillisecond}}, -1},
      {"a click of 80 ms, then one at 1 s", {{0, 80 * kMillisecond}, {1000 * kMillisecond, 1100 * kMillisecond}},
       1000 * kMillisecond},
      {"a click of 200 ms, then one at 1.5 s", {{0, 200 * kMillisecond}, {1500 * kMillisecond, 1600 * kMillisecond}},
       1500 * kMillisecond},
      // A click begun and ended within the least time is kept (its release
      // waits for the program's look) and closes the picture once it is over.
      {"clicks at 0 and 250 ms, then one at 1.2 s",
       {{0, 100 * kMillisecond}, {250 * kMillisecond, 350 * kMillisecond}, {1200 * kMillisecond, 1300 * kMillisecond}},
       -1,
       pc::kSecond / 70 + kMillisecond},
      {"a press that outlasts the least time a little", {{0, least + 100 * kMillisecond}}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    machine = std::make_unique<pc::Machine>(host);
    pc::MakeCurrent(machine.get());
    testing_support::ResetModules();
    shell::Shell = shell::ShellState{};
    host.now = 0;
    const Timing t = Run(c.holds);
    ASSERT_GE(t.shown, 0) << "the picture never reached the screen";
    // Its fade-in step waits for at most two retraces.
    EXPECT_LE(t.shown, 2 * pc::kSecond / 70 + kMillisecond);
    if (c.returnsAt < 0) {
      EXPECT_GE(t.returned - t.shown, least);
      EXPECT_LE(t.returned - t.shown, least + c.late);
    } else {
      EXPECT_GE(t.returned, c.returnsAt);
      EXPECT_LE(t.returned, c.returnsAt + pc::kSecond / 70 + kMillisecond);
    }
    // The cursor is parked where it can trigger nothing.
    EXPECT_EQ(machine->mouse.X(), shell::kCursorHomeX);
    EXPECT_EQ(machine->mouse.Y(), shell::kCursorHomeY);
    EXPECT_TRUE(machine->mouse.CursorVisible());
  }
}

}  // namespace
