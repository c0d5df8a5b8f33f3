// The interrupt controller: request and in-service bits of the eight lines,
// fixed priority (line 0 highest), non-specific end of interrupt on port 20h.
#pragma once

#include <cstdint>

namespace pc {

class Pic {
 public:
  void Raise(int line) { requested_ = static_cast<uint8_t>(requested_ | (1u << line)); }
  bool Requested(int line) const { return requested_ & (1u << line); }
  bool InService(int line) const { return inService_ & (1u << line); }
  // The line to interrupt the processor with now, or -1: the highest requested
  // line that outranks every line in service.
  int Next() const;
  void Acknowledge(int line);   // request -> in service
  void EndOfInterrupt();        // clears the highest-priority in-service bit
  void WriteCommand(uint8_t v) { if (v == 0x20) EndOfInterrupt(); }  // port 20h
  void WriteMask(uint8_t v) { mask_ = v; }                            // port 21h
  uint8_t Mask() const { return mask_; }

 private:
  uint8_t requested_ = 0;
  uint8_t inService_ = 0;
  uint8_t mask_ = 0;
};

}  // namespace pc
