// The wave effect: a heap object that redraws a rectangle of one video page
// onto another row by row, plain, rotated, or rippling along a cosine table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace video {

// A procedure that draws one row of mode 3: source row, destination row, row number.
using RowProcedure = void (*)(const uint8_t* source, uint8_t* destination, int32_t row);

struct WaveState {
  RowProcedure RowHook = nullptr;
};

// The module's state; `Wave = WaveState{}` is the program-start state.
extern WaveState Wave;

constexpr size_t kWaveTableSize = 100;

// Drawing modes of DrawWave.
constexpr uint8_t kWaveCopy = 0;
constexpr uint8_t kWaveShifted = 1;
constexpr uint8_t kWaveRipple = 2;
constexpr uint8_t kWaveHooked = 3;

class WaveEffect {
 public:
  // Creates the object on the program's heap (error 203 when it does not
  // fit) and builds its table through the virtual BuildWave. A derived type
  // is created with Init<Derived>.
  template <typename T = WaveEffect>
  static T* Init(int16_t count, int16_t amplitude) {
    static_assert(std::is_base_of_v<WaveEffect, T>);
    T* created = new T;
    WaveEffect* wave = created;
    wave->BuildWave(count, amplitude);
    return created;
  }

  // The virtual operations, declared in the order of their table slots.
  // Done destroys the object and gives its block back to the heap; a type
  // that replaces it ends with WaveEffect::Done().
  virtual void Done();
  virtual void BuildWave(int16_t count, int16_t amplitude);
  // Modes 0 to 3 draw; any other mode draws nothing. The phase advances and
  // EndDraw runs on every call. A drawing whose rectangles are not wholly on
  // open pages, or whose rotation leaves the row, is left out as a whole.
  virtual void DrawWave(uint8_t fromPage, uint8_t toPage, uint8_t mode);
  virtual void EndDraw();
  virtual void NextPhase();

  // A rotation brought into the row by adding or subtracting Width once.
  int16_t WrapShift(int16_t v) const;

  // The object's storage is a block of the program's heap.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size);
  static void* operator new[](size_t) = delete;
  static void operator delete[](void*) = delete;

  uint16_t Phase = 0;
  int16_t SourceX = 0;
  int16_t SourceY = 0;
  int16_t DestX = 0;
  int16_t DestY = 0;
  uint16_t Width = 320;
  int16_t Height = 200;
  uint16_t Scroll = 0;
  uint16_t Shift = 0;
  uint16_t Period = 0;
  uint16_t Amplitude = 0;
  std::array<int16_t, kWaveTableSize> WaveTable{};

 protected:
  WaveEffect() = default;
  WaveEffect(const WaveEffect&) = delete;
  WaveEffect& operator=(const WaveEffect&) = delete;
  // Declared after the five operations so that they keep slots 0 to 4.
  virtual ~WaveEffect() = default;
};

// Row copies of modes 0 to 2. Source and destination may overlap.
void CopyRow(const uint8_t* source, uint8_t* destination, uint16_t n);
// The destination row becomes the source row rotated left by s (0..n); a
// rotation outside that range writes nothing.
void CopyRowRotated(const uint8_t* source, uint8_t* destination, uint16_t s, uint16_t n);

// The module's initialisation step: RowHook does nothing until replaced.
void WaveInit();

}  // namespace video
