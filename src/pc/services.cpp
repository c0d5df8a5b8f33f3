// The services of pc.h, each acting on the current machine.
#include <string>

#include "pc/cp437.h"
#include "pc/machine.h"

namespace pc {

const Processor& Cpu() { return Current().cpu; }
void DisableInterrupts() { Current().DisableInterrupts(); }
void EnableInterrupts() { Current().EnableInterrupts(); }

uint8_t In(uint16_t port) { return Current().In(port); }
void Out(uint16_t port, uint8_t value) { Current().Out(port, value); }

Vector GetIntVec(uint8_t number) {
  Machine& m = Current();
  // Service runs before the table is touched here and in SetIntVec, but after the change in the
  // two video calls below.
  m.Service();
  return m.vectors[number];
}

void SetIntVec(uint8_t number, Vector vector) {
  Machine& m = Current();
  m.Service();
  m.vectors[number] = vector;
}

void Intr(uint8_t number, Registers& regs) { Current().Intr(number, regs); }

uint8_t BiosVideoMode() { return Current().vga.Mode(); }

void BiosSetVideoMode(uint8_t mode) {
  Machine& m = Current();
  m.vga.SetMode(mode);
  m.Service();
}

void BiosLoadDacBlock(uint16_t first, uint16_t count, const uint8_t* table) {
  Machine& m = Current();
  m.vga.LoadBlock(first, count, table);
  m.Service();
}

uint8_t* ScreenMemory() { return Current().vga.Memory(); }

void BiosWait(uint32_t microseconds) {
  Machine& m = Current();
  // Widened before multiplying: 5,000,000 microseconds are 5,000,000,000 nanoseconds, more than 32
  // bits hold.
  m.WaitUntil(m.Now() + static_cast<Nanos>(microseconds) * kMicrosecond);
}

void* GetMem(size_t size) {
  void* block = Current().heap.Allocate(size);
  // RunError throws, so a caller never gets a null block and needs no test of its own.
  if (block == nullptr) RunError(kErrorHeapOverflow);
  return block;
}

void FreeMem(void* block, size_t) { Current().heap.Release(block); }

// Thrown rather than exiting at once, so the stack unwinds and local objects such as an open
// DosFile are destroyed. The zero tells a normal end from a run-time error.
void Halt(uint8_t code) { throw ProgramEnd{code, 0}; }
// The exit status keeps only the low byte, while the second field carries the whole number: 203
// stays 203, but 300 would give status 44.
void RunError(uint16_t code) { throw ProgramEnd{code & 0xFF, code}; }

ExitStep ExitProc() { return Current().exitProc; }
void SetExitProc(ExitStep step) { Current().exitProc = step; }

// --- The text screen -----------------------------------------------------------

void TextScreenInit() {
  // The run time starts in 80 x 25 colour text when it finds a graphics mode.
  if (Current().vga.GraphicsMode()) BiosSetVideoMode(0x03);
}

void TextClear() {
  if (const uint16_t error = Current().host().ClearText(); error != 0) RunError(error);
}

void TextWriteLine(std::string_view cp437) {
  std::string line = Cp437ToUtf8(cp437);
  line += '\n';
  // Any nonzero answer from the host becomes the run-time error number, so callers see no result
  // to check.
  if (const uint16_t error = Current().host().WriteText(line); error != 0) RunError(error);
}

}  // namespace pc
