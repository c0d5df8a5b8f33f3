// The timer handler over the stand-in interval timer: which ticks reach the
// previous handler, what SetTimerRate writes, the exit step and sample output.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "input/keyboard.h"
#include "input/timer.h"
#include "pc/machine.h"
#include "tests/support/test_machine.h"

namespace {

using input::Timer;
using testing_support::MachineTest;
using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

// The tick numbers (from 1) on which the previous handler was called.
std::vector<uint64_t> previousCalls;
// The machine's ends of interrupt so far, and its port writes while traced.
uint64_t endsOfInterrupt = 0;
// Switches only the log of port writes. Ends of interrupt are counted whether it is set or not.
bool tracing = false;
Writes traced;

// Stands in for the BIOS's handler: notes the tick, then does what the BIOS does.
void RecordingPrevious() {
  // Every tick before this one ended with exactly one end of interrupt.
  previousCalls.push_back(endsOfInterrupt + 1);
  // Comes after the note, so that an end of interrupt sent during this call cannot slip into the
  // number of the current tick.
  pc::BiosTimerInterrupt();
}

class TimerTest : public MachineTest {
 protected:
  void SetUp() override { FreshMachine(); }
  // A machine just switched on, with the recording handler in vector 8.
  void FreshMachine() {
    // These records live at file scope and outlast a test, and some tests call this method once
    // per case, so they are cleared before the new machine exists.
    previousCalls.clear();
    endsOfInterrupt = 0;
    tracing = false;
    traced.clear();
    testing_support::ResetModules();
    // Time starts again at zero, so that the ticks fall at the same moments in each case.
    host.now = 0;
    machine = std::make_unique<pc::Machine>(host);
    machine->watchPorts = [](uint16_t port, uint8_t value) {
      // Writing 20h to port 20h is the end of interrupt for the PC's first interrupt controller.
      // The tests count these writes as finished ticks.
      if (port == 0x20 && value == 0x20) ++endsOfInterrupt;
      if (tracing) traced.emplace_back(port, value);
    };
    // WaitTicks reaches the machine through pc::Current(), so the new one has to be made current
    // before a test lets time pass.
    pc::MakeCurrent(machine.get());
    // Has to be in place before TimerInit runs, because that call saves whatever vector 8 holds as
    // the previous handler.
    machine->vectors[8] = &RecordingPrevious;
  }
  static Writes TracedWrites() { return traced; }
  // Lets `ticks` ticks of counter 0 pass, at its current divisor.
  static void WaitTicks(int64_t ticks) {
    pc::Machine& m = pc::Current();
    // Period() is used because the divisor register can hold 0, which the timer chip counts as
    // 65536. A period worked out from Divisor() would then be zero.
    const pc::Nanos period = pc::MulDiv(m.pit.Period(), pc::kSecond, pc::kTimerClock);
    // The extra half period ends the wait midway between two ticks, so rounding cannot gain or
    // lose one. At divisor 18 a period is about 15 microseconds. Over 3700 ticks an error below 1
    // ns each adds up to less than 3.7 microseconds, still under the half period of about 7.5.
    m.WaitUntil(m.Now() + ticks * period + period / 2);
  }
};

// The list starts at tick 1 and not at n: EveryNth(2, 5) gives 1, 3, 5. An n of 0 would never end
// the loop.
std::vector<uint64_t> EveryNth(uint64_t n, uint64_t upTo) {
  std::vector<uint64_t> v;
  for (uint64_t t = 1; t <= upTo; t += n) v.push_back(t);
  return v;
}

TEST_F(TimerTest, WithoutARateChangeEveryTickReachesThePreviousHandlerOnce) {
  RunProgram([] {
    input::TimerInit();
    // One second holds 18 whole ticks at the standard rate: they are about 54.9 ms apart, so the
    // 18th falls near 989 ms and the 19th after the wait is over.
    pc::BiosWait(1'000'000);
  });
  EXPECT_EQ(previousCalls, EveryNth(1, 18));
  EXPECT_EQ(endsOfInterrupt, 18u);
  EXPECT_EQ(machine->biosTicks, 18u);
}

TEST_F(TimerTest, InitInstallsTheHandlerAndLeavesTheTimerAlone) {
  tracing = true;
  RunProgram([] {
    input::TimerInit();
    EXPECT_EQ(pc::GetIntVec(8), &input::TimerInterrupt);
    EXPECT_EQ(Timer.SavedVector, &RecordingPrevious);
    EXPECT_EQ(pc::ExitProc(), &input::TimerExit);
    EXPECT_EQ(Timer.FinishedFlag, 1);
    EXPECT_EQ(Timer.SampleRate, input::kDefaultSampleRate);
    // Checked inside the program, because the exit step writes to the timer ports as soon as the
    // program ends.
    EXPECT_TRUE(traced.empty());
  });
}

TEST_F(TimerTest, SetTimerRateProgramsCounter0AndThePatternOfPreviousHandlerCalls) {
  const struct {
    uint16_t rate;
    // The timer's clock of about 1.19 MHz divided by the rate, rounded down: 10240 gives 116.5 and
    // so 116. Rate 18 would need more than 16 bits can hold and gets 0, the slowest setting.
    uint16_t divisor;
    // The rate divided by 18, rounded down: 10240 / 18 is 568.9, so one tick in 568 goes on to the
    // previous handler.
    uint16_t ticksPerBiosTick;
    int64_t ticks;  // how many ticks to watch
  } cases[] = {
      {18, 0, 1, 20},
      {36, 33143, 2, 40},
      {10240, 116, 568, 1200},
      {19, 62798, 1, 10},
      {65535, 18, 3640, 3700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    FreshMachine();
    Writes writes;
    RunProgram([&] {
      input::TimerInit();
      // Tracing covers the one call, so neither the ends of interrupt during the wait nor the
      // writes of the exit step get into the comparison.
      tracing = true;
      input::SetTimerRate(c.rate);
      writes = TracedWrites();
      tracing = false;
      EXPECT_EQ(Timer.TicksPerBiosTick, c.ticksPerBiosTick);
      EXPECT_EQ(machine->pit.Divisor(), c.divisor);
      const uint64_t before = endsOfInterrupt;
      EXPECT_EQ(before, 0u);
      WaitTicks(c.ticks);
      // A tick that is not handed on must still end its interrupt, so this count is the full
      // number of ticks and not that of the previous handler's calls.
      EXPECT_EQ(endsOfInterrupt, static_cast<uint64_t>(c.ticks));
    });
    const auto lo = static_cast<uint8_t>(c.divisor & 0xFF), hi = static_cast<uint8_t>(c.divisor >> 8);
    // Mode byte 36h selects counter 0, low byte then high byte, square wave. For rate 36 the
    // divisor 33143 is 8177h, so 77h goes out before 81h.
    EXPECT_EQ(writes, (Writes{{0x43, 0x36}, {0x40, lo}, {0x40, hi}}));
    // The first tick after the change, then every N-th.
    EXPECT_EQ(previousCalls, EveryNth(c.ticksPerBiosTick, static_cast<uint64_t>(c.ticks)));
  }
}

TEST_F(TimerTest, SameRateTwiceWritesNoPort) {
  Writes second;
  RunProgram([&] {
    input::TimerInit();
    input::SetTimerRate(36);
    tracing = true;
    input::SetTimerRate(36);
    second = TracedWrites();
    tracing = false;
  });
  EXPECT_TRUE(second.empty());
}

TEST_F(TimerTest, RatesTooSlowForTheCounterGetItsSlowestInsteadOfFailing) {
  // Rate 17 would need a divisor of about 70,000, above the 16-bit range, and rate 0 has no
  // quotient at all. Dividing them by 18 gives 0, yet each tick must still reach the previous
  // handler.
  for (uint16_t rate : {uint16_t{0}, uint16_t{1}, uint16_t{17}}) {
    SCOPED_TRACE(rate);
    FreshMachine();
    EXPECT_EQ(RunProgram([&] {
                input::TimerInit();
                input::SetTimerRate(36);  // 0 is the rate before the first call
                input::SetTimerRate(rate);
                EXPECT_EQ(machine->pit.Divisor(), 0);
                WaitTicks(5);
              }),
              0);
    EXPECT_EQ(previousCalls, EveryNth(1, 5));
  }
}

TEST_F(TimerTest, ExitAlwaysReprogramsTheStandardRateAndGivesVector8Back) {
  tracing = true;
  RunProgram([] { input::TimerInit(); });
  // TimerInit writes nothing, so these three writes come from the exit step, which makes them
  // although no rate was ever set.
  EXPECT_EQ(TracedWrites(), (Writes{{0x43, 0x36}, {0x40, 0x00}, {0x40, 0x00}}));
  EXPECT_EQ(machine->vectors[8], &RecordingPrevious);
  EXPECT_EQ(Timer.CurrentRate, 18);
  EXPECT_EQ(machine->pit.Divisor(), 0);
  EXPECT_EQ(machine->exitProc, nullptr);
}

TEST_F(TimerTest, ExitAfterARaisedRateBringsTheStandardRateBack) {
  RunProgram([] {
    input::TimerInit();
    input::SetTimerRate(10240);
  });
  EXPECT_EQ(machine->pit.Divisor(), 0);
  EXPECT_EQ(Timer.TicksPerBiosTick, 1);
}

// --- Sample output -------------------------------------------------------------

class SampleTest : public TimerTest {
 protected:
  // Static because the timer keeps a bare pointer to it, which must stay valid for as long as
  // ticks may read from it.
  static constexpr uint8_t kSample[3] = {0x80, 0x90, 0x70};
  // Fills in the shared Timer record by hand, as a caller would. PlayingFlag is set last, when the
  // pointer, length and position that the tick handler works from are all in place.
  void Play(uint16_t port, uint8_t dsp, uint16_t length) {
    Timer.SampleData = kSample;
    Timer.SampleLength = length;
    Timer.SamplePosition = 0;
    Timer.OutputPort = port;
    Timer.DspOutput = dsp;
    Timer.FinishedFlag = 0;
    Timer.PlayingFlag = 1;
  }
};

TEST_F(SampleTest, PlainPortGetsOneByteATickUntilTheEnd) {
  Writes writes;
  RunProgram([&] {
    input::TimerInit();
    Play(0x42, 0, 3);
    tracing = true;
    // Two ticks more than the sample has bytes, to show that later ticks write only their end of
    // interrupt.
    WaitTicks(5);
    writes = TracedWrites();
    tracing = false;
  });
  EXPECT_EQ(writes, (Writes{{0x42, 0x80}, {0x20, 0x20}, {0x42, 0x90}, {0x20, 0x20},
                            {0x42, 0x70}, {0x20, 0x20}, {0x20, 0x20}, {0x20, 0x20}}));
  EXPECT_EQ(Timer.PlayingFlag, 0);
  EXPECT_EQ(Timer.FinishedFlag, 1);
  EXPECT_EQ(Timer.BusyFlag, 0);
  // Playing does not take ticks away from the previous handler: at the unchanged rate all five
  // still reach it.
  EXPECT_EQ(previousCalls.size(), 5u);
}

TEST_F(SampleTest, DspOutputWaitsABoundedTimeForAnAbsentCard) {
  Writes writes;
  RunProgram([&] {
    input::TimerInit();
    // The port is the card's base address. Each sample goes to base + 0Ch as two bytes, the DSP's
    // direct output command 10h and then the value.
    Play(0x220, 1, 2);
    tracing = true;
    WaitTicks(3);
    writes = TracedWrites();
    tracing = false;
  });
  // No card answers at 22Ch: it reads FFh, the waits run out, the bytes go anyway.
  EXPECT_EQ(writes, (Writes{{0x22C, 0x10}, {0x22C, 0x80}, {0x20, 0x20},
                            {0x22C, 0x10}, {0x22C, 0x90}, {0x20, 0x20}, {0x20, 0x20}}));
  EXPECT_EQ(Timer.PlayingFlag, 0);
}

TEST_F(SampleTest, EmptySampleStopsWithoutReadingPastItsEnd) {
  Writes writes;
  RunProgram([&] {
    input::TimerInit();
    Play(0x42, 0, 0);
    // With a null pointer a handler that fetched a byte before checking the length would crash
    // here instead of passing unnoticed.
    Timer.SampleData = nullptr;
    tracing = true;
    WaitTicks(2);
    writes = TracedWrites();
    tracing = false;
  });
  EXPECT_EQ(writes, (Writes{{0x20, 0x20}, {0x20, 0x20}}));
  EXPECT_EQ(Timer.PlayingFlag, 0);
  EXPECT_EQ(Timer.FinishedFlag, 1);
}

TEST_F(SampleTest, StopSampleSilencesTheDevice) {
  // The card is silenced by DSP command D3h at base + 0Ch. The speaker is silenced by clearing the
  // two low bits of port 61h and keeping the rest: B7h becomes B4h. With neither device no port is
  // written.
  const struct {
    const char* device;
    uint8_t soundBlaster;
    uint16_t value;
    Writes writes;
  } cases[] = {
      {"Sound Blaster", 1, 0x220, {{0x22C, 0xD3}}},
      {"PC speaker", 0, 0x42, {{0x61, 0xB4}}},
      {"none", 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    Writes writes;
    RunProgram([&] {
      input::TimerInit();
      Play(0x42, 0, 3);
      Timer.SoundBlasterFlag = c.soundBlaster;
      Timer.Device = c.value;
      pc::Out(0x61, 0xB7);
      tracing = true;
      input::StopSample();
      writes = TracedWrites();
      tracing = false;
      // The cases share one machine and one log, so the writes of this case must be gone before
      // the next one starts tracing.
      traced.clear();
    });
    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(Timer.PlayingFlag, 0);
    EXPECT_EQ(Timer.FinishedFlag, 1);
  }
}

TEST_F(SampleTest, ExitStopsAPlayingSampleFirst) {
  tracing = true;
  RunProgram([&] {
    input::TimerInit();
    Play(0x42, 0, 3);
    Timer.Device = 0x42;
    pc::Out(0x61, 0x03);
    traced.clear();
  });
  // The order matters: the speaker's bits are cleared first (03h becomes 00h), and then the timer
  // goes back to its standard rate.
  EXPECT_EQ(TracedWrites(), (Writes{{0x61, 0x00}, {0x43, 0x36}, {0x40, 0x00}, {0x40, 0x00}}));
  EXPECT_EQ(Timer.PlayingFlag, 0);
}

// --- The exit chain ----------------------------------------------------------------

struct Seen {
  pc::Vector vector8, vector9;
  uint16_t divisor;
};
std::vector<Seen> seen;
// The exit step that each probe displaced: element 0 belongs to ProbeLast, element 1 to
// ProbeBetween.
pc::ExitStep savedByProbe[2] = {};

void Note() {
  pc::Machine& m = pc::Current();
  seen.push_back({m.vectors[8], m.vectors[9], m.pit.Divisor()});
}
// Does not call the step before it but puts it back as the current one. Whoever runs the chain
// then finds it there, until none is left.
void ProbeLast() {
  Note();
  pc::SetExitProc(savedByProbe[0]);
}
void ProbeBetween() {
  Note();
  pc::SetExitProc(savedByProbe[1]);
}

// Steps run in the reverse order of their installation. ProbeLast, the keyboard, ProbeBetween and
// the timer are installed in that order, so the timer's step runs first and ProbeLast at the end.
TEST_F(TimerTest, ExitChainRunsTheTimersStepBeforeTheKeyboards) {
  seen.clear();
  const pc::Vector bios9 = machine->vectors[9];
  // Loads divisor 1000h, low byte first, so that the 0 found later can only come from the timer's
  // exit step and not from the starting state.
  machine->pit.WriteMode(0x36);
  machine->pit.WriteCounter0(0x00, 0);
  machine->pit.WriteCounter0(0x10, 0);
  RunProgram([] {
    savedByProbe[0] = pc::ExitProc();
    pc::SetExitProc(&ProbeLast);
    input::KeyboardInit();
    savedByProbe[1] = pc::ExitProc();
    pc::SetExitProc(&ProbeBetween);
    input::TimerInit();
  });
  ASSERT_EQ(seen.size(), 2u);
  // Between the two: the timer's step has run, the keyboard's not yet.
  EXPECT_EQ(seen[0].vector8, &RecordingPrevious);
  EXPECT_EQ(seen[0].divisor, 0);
  EXPECT_EQ(seen[0].vector9, &input::KeyboardInterrupt);
  // Last: both given back.
  EXPECT_EQ(seen[1].vector9, bios9);
  EXPECT_EQ(machine->exitProc, nullptr);
}

}  // namespace
