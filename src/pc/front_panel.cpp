// The front panel: the few calls of the machine that front ends make.
#include "pc/front_panel.h"

#include "pc/machine.h"

namespace pc {

// Each call carries one byte, so a release needs its own: the keyboard handler takes 01h as Esc
// down and 81h, the same code with bit 7 set, as Esc up.
void FrontPanel::Key(uint8_t scanByte) { machine_.keyboard.Send(scanByte); }
void FrontPanel::PointerTo(int x, int y) { machine_.mouse.MoveTo(x, y); }
void FrontPanel::Buttons(uint16_t mask) { machine_.mouse.SetButtons(mask); }

bool FrontPanel::GraphicsMode() const { return machine_.vga.GraphicsMode(); }
// No copy is made here; a caller that needs a stable picture must take its own.
const uint8_t* FrontPanel::Screen() const { return machine_.vga.Memory(); }
const Colours& FrontPanel::Dac() const { return machine_.vga.Colours(); }
Cursor FrontPanel::Pointer() const {
  return {machine_.mouse.CursorVisible(), machine_.mouse.X(), machine_.mouse.Y()};
}
uint64_t FrontPanel::ProgramMoves() const { return machine_.mouse.programMoves; }

Nanos FrontPanel::Now() const { return machine_.Now(); }
void FrontPanel::RequestStop(int status) { machine_.RequestStop(status); }

Computer::Computer(Host& host, size_t heapCapacity) : machine_(std::make_unique<Machine>(host, heapCapacity)) {}
// Defaulted here, where machine.h makes Machine complete, because unique_ptr needs the full type
// to delete it.
Computer::~Computer() = default;

FrontPanel& Computer::Panel() { return machine_->Panel(); }
int Computer::Run(const std::function<void()>& program) { return machine_->Run(program); }

}  // namespace pc
