// The timer: a handler of its own on vector 8 with a one-byte-per-tick
// sample player, passing the BIOS its ticks at the standard pace.
#pragma once

#include <array>
#include <cstdint>

#include "pc/pc.h"

namespace input {

constexpr uint32_t kTimerInputClock = 1193180;  // Hz
constexpr uint16_t kStandardRate = 18;          // selects the BIOS's 18.2 Hz
constexpr uint16_t kDefaultSampleRate = 10240;
constexpr uint8_t kTimerMode = 0x36;            // counter 0, low then high byte, mode 3, binary
constexpr uint16_t kSpeakerDevice = 0x42;       // device value of the PC speaker
constexpr int kDspReadyReads = 20;              // how long a DSP write waits for bit 7 to clear

struct TimerState {
  uint8_t FinishedFlag = 0;       // set at start-up and whenever output stops
  uint8_t PlayingFlag = 0;        // 1 while a sample is being output
  uint16_t TicksPerBiosTick = 0;  // current rate div 18
  pc::Vector SavedVector = nullptr;
  uint16_t CurrentRate = 0;       // 0 until the first SetTimerRate
  uint16_t Countdown = 0;         // ticks left before the previous handler's turn
  pc::ExitStep SavedExitProc = nullptr;
  uint8_t BusyFlag = 0;           // 1 while a tick outputs its sample byte

  // Playback: what the tick step reads. Nothing in the program sets it.
  const uint8_t* SampleData = nullptr;
  uint16_t SampleLength = 0;
  uint16_t SamplePosition = 0;
  uint16_t OutputPort = 0;
  uint8_t DspOutput = 0;         // 1: through the Sound Blaster DSP at OutputPort + 0Ch
  uint8_t SoundBlasterFlag = 0;  // StopSample turns the DSP speaker off
  uint16_t Device = 0;           // the Sound Blaster's base port, or 42h for the speaker
  uint16_t SampleRate = 0;

  // Countdown counters [1..4]: by every tick, and by every BIOS tick.
  std::array<uint16_t, 5> TickCounters{};
  std::array<uint16_t, 5> BiosTickCounters{};
};

// The module's state; `Timer = TimerState{}` is the program-start state.
extern TimerState Timer;

void TimerInit();
void TimerExit();
// The handler on vector 8: one call per tick of counter 0.
void TimerInterrupt();
// Programs counter 0 for `rate` interrupts a second; 18 is the standard rate.
void SetTimerRate(uint16_t rate);
void StopSample();
void DspWrite(uint16_t basePort, uint8_t value);

}  // namespace input
