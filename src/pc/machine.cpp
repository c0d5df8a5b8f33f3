// The stand-in PC: ports, interrupts, the service points and the program's end.
#include "pc/machine.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace pc {

namespace {
Machine* current = nullptr;
}

Machine& Current() {
  if (current == nullptr) throw std::logic_error("no machine is running: the PC's services need one");
  return *current;
}
void MakeCurrent(Machine* machine) { current = machine; }

Machine::Machine(Host& host, size_t heapCapacity) : heap(heapCapacity), host_(host) {
  vectors[8] = &BiosTimerInterrupt;
  vectors[9] = &BiosKeyboardInterrupt;
}

Machine::~Machine() {
  if (current == this) current = nullptr;
}

// --- Ports -------------------------------------------------------------------

uint8_t Machine::In(uint16_t port) {
  Service();
  switch (port) {
    case 0x3DA: return ReadRetrace();
    case 0x60: return keyboard.ReadData();
    case 0x61: return port61_;
    case 0x64: return keyboard.ReadStatus();
    case 0x21: return pic.Mask();
    default: return 0xFF;  // no device answers: the bus floats high
  }
}

void Machine::Out(uint16_t port, uint8_t value) {
  if (watchPorts) watchPorts(port, value);
  switch (port) {
    case 0x3C8: vga.WriteIndex(value); break;
    case 0x3C9: vga.WriteData(value); break;
    case 0x20: pic.WriteCommand(value); break;
    case 0x21: pic.WriteMask(value); break;
    case 0x40: pit.WriteCounter0(value, Now()); break;
    case 0x43: pit.WriteMode(value); break;
    case 0x60: keyboard.WriteData(value); break;
    case 0x61: port61_ = value; break;
    default: break;  // absent devices ignore writes
  }
  // The end of an interrupt, or a command the keyboard answers, can let the
  // next interrupt in at once.
  if (port == 0x20 || port == 0x60) DeliverInterrupts();
}

uint8_t Machine::ReadRetrace() {
  // A program that reads the status again and finds it unchanged is waiting
  // for the next edge of the retrace signal: let the time pass until then.
  Nanos now = Now();
  bool active = RetraceActive(now);
  if (retraceKnown_ && active == retraceLast_ && !InHandler()) {
    const int64_t frame = FrameAt(now);
    const Nanos edge = active ? FrameStart(frame) + kRetraceLength : FrameStart(frame + 1);
    WaitUntil(edge);
    // The edge has come. On real time the wake-up may be later than the two
    // lines of retrace: the reader still sees the edge it waited for.
    active = !active;
  }
  retraceKnown_ = true;
  retraceLast_ = active;
  return static_cast<uint8_t>(active ? 0x09 : 0x00);  // bit 3 vertical, bit 0 display off
}

// --- Interrupts --------------------------------------------------------------

void Machine::EnableInterrupts() {
  interruptsEnabled_ = true;
  DeliverInterrupts();
}

void Machine::DeliverInterrupts() {
  // Interrupts come in between the main flow's steps only, never inside a
  // handler: the handlers of this system never rely on nesting.
  if (!interruptsEnabled_ || delivering_ || handlerDepth_ > 0) return;
  delivering_ = true;
  for (;;) {
    if (keyboard.Pending() && !pic.Requested(1) && !pic.InService(1) && keyboard.LoadNext(inputGate, Now())) {
      pic.Raise(1);
    }
    const int line = pic.Next();
    if (line < 0) break;
    pic.Acknowledge(line);
    const Vector handler = vectors[static_cast<size_t>(8 + line)];
    const bool wasEnabled = interruptsEnabled_;
    interruptsEnabled_ = false;
    ++handlerDepth_;
    try {
      if (handler != nullptr) handler();
    } catch (...) {
      --handlerDepth_;
      interruptsEnabled_ = wasEnabled;
      delivering_ = false;
      throw;
    }
    --handlerDepth_;
    interruptsEnabled_ = wasEnabled;
  }
  delivering_ = false;
}

void Machine::Intr(uint8_t number, Registers& regs) {
  if (number == 0x33) {
    // Asking for the buttons and the pointer is how the program looks at
    // its input: what came before this call has now had its chance.
    const bool status = regs.ax == 3 && handlerDepth_ == 0;
    if (status) inputGate.StatusCall(Now());
    Poll();
    mouse.Call(regs);
    if (status) inputGate.ButtonsReported(Now());
    return;
  }
  Service();
}

// --- Service points and time -----------------------------------------------

void Machine::Service() {
  if (handlerDepth_ > 0) return;
  if (!ending_) {
    const int stop = stopRequest_.exchange(-1);
    if (stop >= 0) throw ProgramEnd{stop, 0};
  }
  host_.Pump(panel_);
  const Nanos now = Now();
  mouse.ApplyQueued(inputGate, now);
  // Each timer tick is its own interrupt; ticks missed while interrupts were
  // off collapse into one request, as on the real controller. So do ticks
  // left waiting longer than any wait of the machine's (the host was
  // stalled): the PC sees one, and the timer goes on from now, not chased.
  constexpr Nanos kStalled = 100 * kMillisecond;
  if (now - pit.NextTick() > kStalled) {
    pit.SkipTo(now);
    pic.Raise(0);
  }
  while (pit.NextTick() <= now) {
    pit.TickTaken();
    pic.Raise(0);
    if (interruptsEnabled_) DeliverInterrupts();
  }
  DeliverInterrupts();
  const int64_t frame = FrameAt(now);
  if (frame != lastFrame_) {
    lastFrame_ = frame;
    host_.Frame(panel_);
  }
}

void Machine::Poll() {
  Service();
  if (handlerDepth_ > 0) return;
  const int64_t frame = FrameAt(Now());
  if (frame != pollFrame_ || InputSerial() != pollSerial_) {
    pollFrame_ = frame;
    pollSerial_ = InputSerial();
    pollsSeen_ = 0;
    return;
  }
  if (++pollsSeen_ <= kFreePollsPerFrame) return;
  // With the screen already shown no frame has anything to show: the program
  // waits for input, and the timer's interrupt is the next thing it can see.
  if (host_.ScreenShown(panel_)) {
    SleepUntil(pit.NextTick(), true, false);
  } else {
    SleepUntil(FrameStart(frame + 1), true);
  }
  pollFrame_ = FrameAt(Now());
  pollSerial_ = InputSerial();
  pollsSeen_ = 0;
}

Nanos Machine::NextDeadline(Nanos limit, bool frames) {
  const Nanos now = Now();
  const Nanos release = keyboard.Pending() || mouse.Pending() ? inputGate.NextRelease(now) : InputGate::kNever;
  const Nanos frame = frames ? FrameStart(FrameAt(now) + 1) : limit;
  return std::min({limit, pit.NextTick(), frame, release});
}

void Machine::SleepUntil(Nanos deadline, bool wakeOnInput, bool frames) {
  const uint64_t serial = InputSerial();
  while (Now() < deadline) {
    host_.Sleep(panel_, NextDeadline(deadline, frames));
    Service();
    if (wakeOnInput && InputSerial() != serial) return;
  }
}

void Machine::WaitUntil(Nanos deadline) {
  Service();
  if (handlerDepth_ > 0) return;
  SleepUntil(deadline, false);
}

// --- The program's end ---------------------------------------------------------

int Machine::Run(const std::function<void()>& program) {
  MakeCurrent(this);
  // What an earlier run on this machine left (a run ended inside a handler
  // or with interrupts off, the exit chain's flag) does not reach this one.
  interruptsEnabled_ = true;
  delivering_ = false;
  handlerDepth_ = 0;
  ending_ = false;
  pollFrame_ = -1;
  pollsSeen_ = 0;
  retraceKnown_ = false;
  inputGate.Started(Now());
  ProgramEnd end{0, 0};
  try {
    program();
  } catch (const ProgramEnd& e) {
    end = e;
  }
  // The exit chain, last linked first. A step that ends the program itself
  // replaces the status, as a run-time error in an exit procedure would.
  ending_ = true;
  while (exitProc != nullptr) {
    const ExitStep step = exitProc;
    exitProc = nullptr;
    try {
      step();
    } catch (const ProgramEnd& e) {
      end = e;
    }
  }
  ending_ = false;
  if (end.runError != 0) host_.ReportRunError("Runtime error " + std::to_string(end.runError));
  return end.status;
}

// --- The BIOS's own handlers -------------------------------------------------

void BiosTimerInterrupt() {
  Machine& m = Current();
  ++m.biosTicks;
  m.Out(0x20, 0x20);
}

void BiosKeyboardInterrupt() {
  // The BIOS would fill its keyboard buffer; nothing in this system reads it.
  Machine& m = Current();
  (void)m.In(0x60);
  const uint8_t control = m.In(0x61);
  m.Out(0x61, static_cast<uint8_t>(control | 0x80));
  m.Out(0x61, control);
  m.Out(0x20, 0x20);
}

}  // namespace pc
