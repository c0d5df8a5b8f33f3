// The stand-in PC: the program's end and its exit chain, run-time errors, the
// heap, interrupts and the clock's retrace and timer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/cp437.h"
#include "pc/machine.h"
#include "tests/support/test_machine.h"

namespace {

using testing_support::MachineTest;

// Exit steps and the program bodies that link them are plain function pointers and can capture
// nothing, so their record has to live at namespace scope. SetUp clears it before each test.
std::vector<std::string> order;
// What LinkBoth found in the exit chain before each step: savedA keeps the chain's earlier head,
// savedB keeps ExitA.
pc::ExitStep savedA = nullptr;
pc::ExitStep savedB = nullptr;

void ExitA() {
  order.push_back("A");
  // Putting back the step saved at linking hands the end on to it. ExitB restores ExitA, and ExitA
  // restores what was there before both; without this the earlier steps would not get their turn.
  pc::SetExitProc(savedA);
}
void ExitB() {
  order.push_back("B");
  pc::SetExitProc(savedB);
}

// Links A, then B, from inside the running program. Each old head must be saved before it is
// replaced: saved afterwards, a step would find itself as its predecessor and the chain would not
// end.
void LinkBoth() {
  savedA = pc::ExitProc();
  pc::SetExitProc(&ExitA);
  savedB = pc::ExitProc();
  pc::SetExitProc(&ExitB);
}

class ProgramEndTest : public MachineTest {
 protected:
  void SetUp() override { order.clear(); }
};

TEST_F(ProgramEndTest, ExitChainRunsLastLinkedFirstOnEveryEnd) {
  struct Case {
    const char* name;
    void (*body)();
    int status;
  };
  const Case cases[] = {
      {"return", [] { LinkBoth(); }, 0},
      {"halt", [] { LinkBoth(); pc::Halt(7); }, 7},
      {"run-time error", [] { LinkBoth(); pc::RunError(203); }, 203},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once per test, not once per case, so the record is emptied here as well.
    order.clear();
    EXPECT_EQ(RunProgram(c.body), c.status);
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A"}));
    // The chain is used up by the run, so the next case's LinkBoth starts again from null.
    EXPECT_EQ(machine->exitProc, nullptr);
  }
}

TEST_F(ProgramEndTest, RunTimeErrorIsReportedOnceAfterTheExitChain) {
  const int status = RunProgram([] {
    LinkBoth();
    pc::RunError(pc::kErrorReadPastEnd);
  });
  EXPECT_EQ(status, 100);
  EXPECT_EQ(host.errors, "Runtime error 100\n");
  EXPECT_EQ(order, (std::vector<std::string>{"B", "A"}));
  // The host's error text stays from one run to the next; emptied here, it can show that the
  // second run adds nothing.
  host.errors.clear();
  EXPECT_EQ(RunProgram([] { pc::Halt(3); }), 3);
  EXPECT_EQ(host.errors, "") << "a plain end reports nothing";
}

TEST_F(ProgramEndTest, DivisionByZeroIsRunTimeError200) {
  // Volatile keeps the compiler from knowing the divisor, so the zero is met only when the program
  // runs.
  volatile int zero = 0;
  EXPECT_EQ(RunProgram([&] { (void)pc::Div(10, static_cast<int>(zero)); }), 200);
  EXPECT_EQ(RunProgram([&] { (void)pc::Mod<uint16_t>(10, static_cast<uint16_t>(zero)); }), 200);
  int q = 0;
  EXPECT_EQ(RunProgram([&] { q = pc::Div(-7, 2); }), 0);
  // The quotient is cut toward zero: -7 / 2 is -3.5 and gives -3, where rounding down would give
  // -4.
  EXPECT_EQ(q, -3);
}

TEST_F(ProgramEndTest, HeapRefusesWhatExceedsItsCapacityWith203) {
  // Room for one block of 64000 bytes but not for two, which would need 128000. The first block
  // outlives the run that took it, so the second run fails until the block is freed.
  machine->heap.SetCapacity(100000);
  void* first = nullptr;
  EXPECT_EQ(RunProgram([&] { first = pc::GetMem(64000); }), 0);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(RunProgram([] { (void)pc::GetMem(64000); }), 203);
  pc::FreeMem(first, 64000);
  EXPECT_EQ(machine->heap.Used(), 0u);
  EXPECT_EQ(RunProgram([] { (void)pc::GetMem(64000); }), 0);
}

TEST_F(ProgramEndTest, StopRequestEndsAtTheNextServicePointThroughTheChain) {
  // The request is made before the program starts and stays pending. The body's loop has no way
  // out of its own, so only the port read, as a service point, can end it.
  machine->RequestStop(143);
  EXPECT_EQ(RunProgram([] {
              LinkBoth();
              for (;;) (void)pc::In(0x3DA);
            }),
            143);
  EXPECT_EQ(order, (std::vector<std::string>{"B", "A"}));
}

TEST_F(MachineTest, RetraceWaitReturnsAtTheStartOfEachFrame) {
  auto waitRetrace = [] {
    // Runs out a retrace already in progress, so that the second loop stops at a beginning. Time 0
    // lies within a retrace; without this loop the first wait would return there instead of at
    // frame 1.
    while (pc::In(0x3DA) & 8) {
    }
    while (!(pc::In(0x3DA) & 8)) {
    }
  };
  std::vector<pc::Nanos> times;
  RunProgram([&] {
    for (int i = 0; i < 3; ++i) {
      waitRetrace();
      times.push_back(host.now);
    }
  });
  ASSERT_EQ(times.size(), 3u);
  EXPECT_EQ(times[0], pc::FrameStart(1));
  EXPECT_EQ(times[1], pc::FrameStart(2));
  EXPECT_EQ(times[2], pc::FrameStart(3));
  // 70.086 frames a second.
  EXPECT_NEAR(static_cast<double>(pc::FrameStart(70086)) / pc::kSecond, 1000.0, 0.01);
}

TEST_F(MachineTest, AHandlerThatReadsTheRetraceTwiceSeesItAsItIsAndWaitsForNothing) {
  // Time passes only in the main flow: a handler that finds the status
  // unchanged is not waiting for the edge, and no edge is made up for it.
  static_assert(pc::RetraceActive(0) && !pc::RetraceActive(5 * pc::kMillisecond), "a moment in each state");
  // Static, because the interrupt handler is a lambda without captures and can reach only
  // variables that outlive the call. They are emptied for each moment tested.
  static std::vector<uint8_t> reads;
  static std::vector<pc::Nanos> times;
  for (const pc::Nanos when : {pc::Nanos{0}, 5 * pc::kMillisecond}) {
    SCOPED_TRACE(when);
    reads.clear();
    times.clear();
    host.now = when;
    RunProgram([] {
      pc::SetIntVec(9, [] {
        (void)pc::In(0x60);
        for (int i = 0; i < 2; ++i) {
          reads.push_back(pc::In(0x3DA));
          times.push_back(pc::Current().Now());
        }
        pc::Out(0x20, 0x20);
      });
      pc::Current().keyboard.Send(0x1E);
      (void)pc::GetIntVec(0);
    });
    // In the retrace both bit 3, the one waitRetrace tests, and bit 0 are up, which makes 0x09; at
    // 5 ms neither is.
    const uint8_t status = pc::RetraceActive(when) ? 0x09 : 0x00;
    EXPECT_EQ(reads, (std::vector<uint8_t>{status, status}));
    EXPECT_EQ(times, (std::vector<pc::Nanos>{when, when}));
  }
}

TEST_F(MachineTest, StandardTimerRateReachesTheBiosHandlerOncePerTick) {
  const testing_support::PortLog log(*machine);
  RunProgram([] { pc::BiosWait(1'000'000); });
  // 1193180 / 65536 = 18.2 ticks a second; every one acknowledged.
  EXPECT_EQ(machine->biosTicks, 18u);
  EXPECT_EQ(log.EndsOfInterrupt(), 18u);
}

TEST_F(MachineTest, TicksLeftWaitingByAStalledHostCollapseIntoOneAndTheTimerGoesOnFromThen) {
  // Tick n of the standard rate, counted from the machine's start.
  auto tickAt = [](int64_t n) { return pc::MulDiv(n * 65536, pc::kSecond, pc::kTimerClock); };
  static std::vector<pc::Nanos> ticks;
  // Tick 1 falls at about 54.9 ms and tick 2 at 109.9 ms. A host back at 154.9 ms finds both due:
  // with tick 1 exactly 100 ms late both are delivered, and one nanosecond later they collapse
  // into one.
  const struct {
    const char* what;
    pc::Nanos back;  // when the host comes back to the program
    size_t atOnce;   // ticks the program then gets at once
  } cases[] = {
      {"ten seconds", 10 * pc::kSecond, 1},
      {"the first tick waiting a nanosecond over 100 ms", tickAt(1) + 100 * pc::kMillisecond + 1, 1},
      {"the first tick waiting 100 ms: late, not stalled", tickAt(1) + 100 * pc::kMillisecond, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.now = 0;
    // A new machine starts its timer from time 0 again, which tickAt counts from.
    machine = std::make_unique<pc::Machine>(host);
    pc::MakeCurrent(machine.get());
    ticks.clear();
    RunProgram([&] {
      pc::SetIntVec(8, [] {
        ticks.push_back(pc::Current().Now());
        pc::Out(0x20, 0x20);
      });
      // The clock jumps with no service point in between, as if the host had stalled; the next
      // call then delivers what is due.
      host.now = c.back;
      (void)pc::GetIntVec(0);
      EXPECT_EQ(ticks, std::vector<pc::Nanos>(c.atOnce, c.back));
      pc::BiosWait(200'000);
    });
    // Then each tick at its own time again, from the first after the host came back.
    std::vector<pc::Nanos> expected(c.atOnce, c.back);
    // Finds the first tick strictly after the return. Later ticks keep to the original grid and
    // are not counted afresh from the return: back at 154.9 ms, the next one comes at 164.8 ms.
    int64_t n = 1;
    while (tickAt(n) <= c.back) ++n;
    for (; tickAt(n) <= c.back + 200 * pc::kMillisecond; ++n) expected.push_back(tickAt(n));
    EXPECT_EQ(ticks, expected);
  }
}

TEST_F(MachineTest, KeyboardResetAnswersReachVector9AtTheNextServicePoint) {
  static std::vector<uint8_t> seen;
  seen.clear();
  RunProgram([] {
    pc::SetIntVec(9, [] {
      seen.push_back(pc::In(0x60));
      pc::Out(0x20, 0x20);
    });
    pc::Out(0x60, 0xFF);
  });
  // The keyboard acknowledges the reset with 0xFA, then reports a passed self-test with 0xAA.
  EXPECT_EQ(seen, (std::vector<uint8_t>{0xFA, 0xAA}));
}

TEST_F(MachineTest, HandlerThatNeverAcknowledgesHoldsBackItsLine) {
  static int calls = 0;
  const struct {
    const char* what;
    uint8_t vector;
    std::function<void()> raiseAgain;  // what would raise the line again and again
  } cases[] = {
      {"keyboard, line 1", 9,
       [] {
         pc::Current().keyboard.Send(0x1E);
         pc::Current().keyboard.Send(0x9E);
         for (int i = 0; i < 10; ++i) (void)pc::GetIntVec(0);
       }},
      // The machine holds back keyboard bytes itself; the timer's requests
      // come regardless, so only the controller's in-service bit stops them.
      {"timer, line 0", 8, [] { pc::BiosWait(1'000'000); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own machine, so a line left unacknowledged by the case before cannot hold
    // back this one.
    machine = std::make_unique<pc::Machine>(host);
    pc::MakeCurrent(machine.get());
    calls = 0;
    RunProgram([&] {
      // The handler counts and returns without writing the end of interrupt to port 0x20, so a
      // second call would mean the line was let through too early.
      pc::SetIntVec(c.vector, [] { ++calls; });
      c.raiseAgain();
    });
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(MachineTest, PollsThatSeeNothingNewSleepUntilTheNextFrameOrWithTheScreenShownTheNextTick) {
  // The timer at its standard rate: 65536 counts of 1193180 a second.
  const pc::Nanos tick = pc::MulDiv(65536, pc::kSecond, 1193180);
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    host.now = 0;
    host.screenShown = shown;
    std::vector<pc::Nanos> deadlines;
    host.onSleep = [&](pc::FrontPanel&, pc::Nanos deadline) {
      deadlines.push_back(deadline);
      // False means the host did not cut the sleep short, so it lasts to its deadline and the next
      // sleep aims one frame or tick further.
      return false;
    };
    pc::Registers regs;
    // The first poll of a frame starts its count; each free polls later, one sleep.
    RunProgram([&] {
      for (int i = 0; i < 3 * (pc::Machine::kFreePollsPerFrame + 1); ++i) {
        regs.ax = 3;
        pc::Intr(0x33, regs);
      }
    });
    // With the screen shown a sleep spans a whole tick of 54.9 ms, nearly four frames of 14.3 ms.
    const std::vector<pc::Nanos> expected =
        shown ? std::vector<pc::Nanos>{tick, 2 * tick} : std::vector<pc::Nanos>{pc::FrameStart(1), pc::FrameStart(2)};
    EXPECT_EQ(deadlines, expected);
  }
}

TEST_F(MachineTest, InputWakesAPollSleepingToTheNextTickAtOnce) {
  host.screenShown = true;
  const pc::Nanos keyAt = 30 * pc::kMillisecond;  // two frames before the first tick
  host.onSleep = [&](pc::FrontPanel&, pc::Nanos deadline) {
    pc::Machine& m = pc::Current();
    // A sleep that ends by the key's time is left alone; the first one reaching past it is cut
    // there, with the clock set before the key is sent.
    if (deadline <= keyAt) return false;
    host.now = keyAt;
    m.keyboard.Send(0x1E);
    return true;
  };
  pc::Registers regs;
  pc::Nanos wokeAt = -1;
  RunProgram([&] {
    for (int i = 0; i < pc::Machine::kFreePollsPerFrame + 2; ++i) {
      regs.ax = 3;
      pc::Intr(0x33, regs);
    }
    wokeAt = pc::Current().Now();
  });
  EXPECT_EQ(wokeAt, keyAt);
}

TEST(Cp437, GraphicsAndBoxCharactersBecomeUnicode) {
  EXPECT_EQ(pc::Cp437ToUtf8("\xC9\xCD\xBB"), "\u2554\u2550\u2557");
  EXPECT_EQ(pc::Cp437ToUtf8("\xDB\xDF\xDC\xF0"), "\u2588\u2580\u2584\u2261");
  EXPECT_EQ(pc::Cp437ToUtf8("VORNA #0"), "VORNA #0");
  // Codes that are control characters in ASCII have pictures in this code page: 0x01 is a face and
  // 0x7F a house.
  EXPECT_EQ(pc::Cp437ToUtf8("\x01\x7F"), "\u263A\u2302");
}

TEST_F(ProgramEndTest, TextGoesToTheHostAsUtf8AndAFailedWriteEndsWithItsError) {
  EXPECT_EQ(RunProgram([] { pc::TextWriteLine("\xC9\xCD VORNA"); }), 0);
  EXPECT_EQ(host.text, "\u2554\u2550 VORNA\n");
  for (const uint16_t error : {pc::kErrorDiskWrite, pc::kErrorFileNotOpen}) {
    SCOPED_TRACE(error);
    // Makes the host's text output fail with this code, which must come back as the program's exit
    // status. It stays set, so the TextClear run below fails the same way.
    host.textError = error;
    host.errors.clear();
    EXPECT_EQ(RunProgram([] { pc::TextWriteLine("VORNA"); }), error);
    EXPECT_EQ(host.errors, "Runtime error " + std::to_string(error) + "\n");
    EXPECT_EQ(RunProgram([] { pc::TextClear(); }), error);
  }
}

}  // namespace
