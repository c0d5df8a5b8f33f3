// The timer handler, the rate of counter 0 and the sample output of a tick.
#include "input/timer.h"

#include "input/interrupt_controller.h"

namespace input {

TimerState Timer;

namespace {

constexpr uint8_t kTimerVector = 8;
constexpr uint16_t kModePort = 0x43;
constexpr uint16_t kCounter0Port = 0x40;
constexpr uint16_t kControlPort = 0x61;
constexpr uint16_t kDspWriteOffset = 0x0C;
constexpr uint8_t kDspDirectOutput = 0x10;
constexpr uint8_t kDspSpeakerOff = 0xD3;

void CountDown(std::array<uint16_t, 5>& counters) {
  for (size_t i = 1; i <= 4; ++i) {
    if (counters[i] > 0) --counters[i];
  }
}

// Reads the DSP's write status until bit 7 is clear, a bounded number of
// times: an absent card reads FFh for ever.
void WaitDspReady(uint16_t port) {
  for (int i = 0; i < kDspReadyReads; ++i) {
    if ((pc::In(port) & 0x80) == 0) return;
  }
}

void EndPlayback(TimerState& t) {
  t.PlayingFlag = 0;
  t.FinishedFlag = 1;
}

void OutputSampleByte(TimerState& t) {
  pc::DisableInterrupts();
  t.BusyFlag = 1;
  // A position at or past the end has no byte to read: playback is over.
  if (t.SampleData == nullptr || t.SamplePosition >= t.SampleLength) {
    EndPlayback(t);
  } else {
    const uint8_t sample = t.SampleData[t.SamplePosition];
    t.SamplePosition = static_cast<uint16_t>(t.SamplePosition + 1);
    if (t.DspOutput != 0) {
      const auto port = static_cast<uint16_t>(t.OutputPort + kDspWriteOffset);
      WaitDspReady(port);
      pc::Out(port, kDspDirectOutput);
      WaitDspReady(port);
      pc::Out(port, sample);
    } else {
      pc::Out(t.OutputPort, sample);
    }
    if (t.SamplePosition == t.SampleLength) EndPlayback(t);
  }
  t.BusyFlag = 0;
  pc::EnableInterrupts();
}

}  // namespace

void TimerInit() {
  TimerState& t = Timer;
  t.TickCounters = {};
  t.BiosTickCounters = {};
  t.BusyFlag = 0;
  t.PlayingFlag = 0;
  t.FinishedFlag = 1;

  t.SavedVector = pc::GetIntVec(kTimerVector);
  pc::SetIntVec(kTimerVector, &TimerInterrupt);

  t.SoundBlasterFlag = 0;
  t.Device = 0;
  t.SampleRate = kDefaultSampleRate;
  t.FinishedFlag = 1;

  t.SavedExitProc = pc::ExitProc();
  pc::SetExitProc(&TimerExit);
  // Counter 0 keeps the standard rate the BIOS set.
}

void TimerInterrupt() {
  pc::EnableInterrupts();
  TimerState& t = Timer;
  if (t.Countdown > 0) --t.Countdown;
  CountDown(t.TickCounters);
  if (t.BusyFlag == 0 && t.PlayingFlag == 1) OutputSampleByte(t);
  if (t.Countdown == 0) {
    t.Countdown = t.TicksPerBiosTick;
    CountDown(t.BiosTickCounters);
    // The previous handler takes the tick and acknowledges it.
    if (t.SavedVector != nullptr) {
      t.SavedVector();
      return;
    }
  }
  pc::Out(kPicCommandPort, kEndOfInterrupt);
}

void SetTimerRate(uint16_t rate) {
  TimerState& t = Timer;
  if (rate == t.CurrentRate) return;
  t.CurrentRate = rate;
  pc::DisableInterrupts();
  t.TicksPerBiosTick = static_cast<uint16_t>(rate / kStandardRate);
  t.Countdown = 0;
  // 18 is the standard rate, divisor 0 (65536). Slower rates do not fit the
  // 16-bit counter (and 0 would divide by zero): they get its slowest, too.
  uint16_t divisor = 0;
  if (rate > kStandardRate) divisor = static_cast<uint16_t>(kTimerInputClock / rate);
  pc::Out(kModePort, kTimerMode);
  pc::Out(kCounter0Port, static_cast<uint8_t>(divisor & 0xFF));
  pc::Out(kCounter0Port, static_cast<uint8_t>(divisor >> 8));
  pc::EnableInterrupts();
}

void TimerExit() {
  TimerState& t = Timer;
  if (t.PlayingFlag != 0) StopSample();
  t.FinishedFlag = 1;
  SetTimerRate(kStandardRate);
  t.CurrentRate = kStandardRate;
  pc::SetIntVec(kTimerVector, t.SavedVector);
  pc::SetExitProc(t.SavedExitProc);
}

void StopSample() {
  TimerState& t = Timer;
  pc::DisableInterrupts();
  EndPlayback(t);
  pc::EnableInterrupts();
  if (t.SoundBlasterFlag != 0) {
    DspWrite(t.Device, kDspSpeakerOff);
  } else if (t.Device == kSpeakerDevice) {
    // Speaker gate and speaker data off.
    const uint8_t control = pc::In(kControlPort);
    pc::Out(kControlPort, static_cast<uint8_t>(control & ~0x03u));
  }
}

void DspWrite(uint16_t basePort, uint8_t value) {
  const auto port = static_cast<uint16_t>(basePort + kDspWriteOffset);
  pc::DisableInterrupts();
  WaitDspReady(port);
  pc::Out(port, value);
  pc::EnableInterrupts();
}

}  // namespace input
