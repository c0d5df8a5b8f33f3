// The stand-in PC as the system's modules see it: ports, interrupts, BIOS, DOS
// and the run time. Every call acts on the machine made current by the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace pc {

// --- Processor -------------------------------------------------------------

// A software-interrupt register set, in the order the mouse module keeps it.
struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, ds = 0, es = 0, flags = 0;
};

// What the processor identification can observe of the processor.
struct Processor {
  bool pushSpStoresDecremented = false;  // 8086/8088 behaviour of PUSH SP
  bool shiftCountNotMasked = false;      // 8086/8088: SHL r16, 32 clears the register
  uint8_t sgdtLastByte = 0;              // FFh on an 80286
  bool alignmentCheckFlips = true;       // EFLAGS bit 18 exists (80486 and later)
  bool protectionEnabled = true;         // machine status word bit 0
};
const Processor& Cpu();

void DisableInterrupts();  // CLI
void EnableInterrupts();   // STI; a pending hardware interrupt may be taken at once

// --- I/O ports and interrupts ----------------------------------------------

uint8_t In(uint16_t port);
void Out(uint16_t port, uint8_t value);

// An interrupt vector: a handler with no arguments, as hardware calls it.
using Vector = void (*)();
Vector GetIntVec(uint8_t number);             // DOS function 35h
void SetIntVec(uint8_t number, Vector vector);  // DOS function 25h

// Issues a software interrupt with the register set; the results are stored
// back into it. The stand-in answers interrupt 33h (the mouse driver).
void Intr(uint8_t number, Registers& regs);

// --- Video BIOS and VGA memory -----------------------------------------------

uint8_t BiosVideoMode();                 // the byte at 0040h:0049h
void BiosSetVideoMode(uint8_t mode);     // INT 10h, AH = 00h
void BiosLoadDacBlock(uint16_t first, uint16_t count, const uint8_t* table);  // INT 10h, 1012h
uint8_t* ScreenMemory();                 // A000h:0000h, 65536 bytes
constexpr size_t kScreenMemorySize = 65536;

// BIOS wait (INT 15h, AH = 86h): returns after the given time on the PC's clock.
void BiosWait(uint32_t microseconds);

// --- Run time ---------------------------------------------------------------

// Heap blocks; a request that cannot be met ends the program with error 203.
void* GetMem(size_t size);
void FreeMem(void* block, size_t size);

// Ends the program: the exit chain runs, then the process ends with `code`.
[[noreturn]] void Halt(uint8_t code);
// Ends the program with a run-time error: exit chain, a one-line report on
// the console, and the error number as the exit status.
[[noreturn]] void RunError(uint16_t code);

constexpr uint16_t kErrorReadPastEnd = 100;
constexpr uint16_t kErrorDivisionByZero = 200;
constexpr uint16_t kErrorHeapOverflow = 203;

// The program-wide exit chain. A module links in by saving the current entry
// and putting its own in its place; its exit step puts the saved entry back.
using ExitStep = void (*)();
ExitStep ExitProc();
void SetExitProc(ExitStep step);

// Division as the run time does it: a zero divisor ends the program with 200.
template <typename T>
T Div(T a, T b) {
  if (b == 0) RunError(kErrorDivisionByZero);
  return static_cast<T>(a / b);
}
template <typename T>
T Mod(T a, T b) {
  if (b == 0) RunError(kErrorDivisionByZero);
  return static_cast<T>(a % b);
}

// The text-screen service. TextScreenInit is the run time's own start-up step;
// a failed write ends the program with an I/O error.
void TextScreenInit();
void TextClear();
void TextWriteLine(std::string_view cp437);

// --- DOS files --------------------------------------------------------------

// Open an existing file by its bare name in the program's folder for
// reading, read blocks, seek, size, end-of-file test and close, each
// answering with a DOS error code. The files themselves are the host's.
class HostFile;

// One open file; a file still open when the object goes (a run that ended
// in the middle of a load) is closed then.
class DosFile {
 public:
  DosFile();
  ~DosFile();
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  // Opens an existing regular file read-only. Anything else (a directory, a
  // FIFO, a device) is refused with access denied and never waited on.
  uint16_t Open(std::string_view name);
  uint16_t Read(void* buffer, size_t count, size_t& done);
  uint16_t Seek(int64_t position);
  uint16_t Size(int64_t& size);
  uint16_t Position(int64_t& position);
  uint16_t AtEnd(bool& atEnd);
  uint16_t Close();

  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::unique_ptr<HostFile> file_;
};

}  // namespace pc
