// The palette: start palette, DAC loads and fades.
#include "video/palette.h"

#include "pc/pc.h"

namespace video {

namespace {

// Builds the 256-colour start palette and sends palettes to the VGA DAC through its ports. For
// each level, a fade scales the caller's palette into Video.WorkPalette, waits for a new vertical
// retrace and then loads the result, so colours change between frames. The caller's palette must
// not be Video.WorkPalette itself, which each step overwrites.
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;
constexpr uint16_t kInputStatus = 0x3DA;
constexpr uint8_t kVerticalRetrace = 0x08;

constexpr Palette MakeStartPalette() {
  Palette p{};
  constexpr uint8_t standard[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  auto set = [&p](int index, int r, int g, int b) {
    p[static_cast<size_t>(index * 3)] = static_cast<uint8_t>(r);
    p[static_cast<size_t>(index * 3 + 1)] = static_cast<uint8_t>(g);
    p[static_cast<size_t>(index * 3 + 2)] = static_cast<uint8_t>(b);
  };
  for (int i = 0; i < 16; ++i) set(i, standard[i][0], standard[i][1], standard[i][2]);
  for (int g = 1; g <= 15; ++g) {
    const int grey = g == 1 ? 0 : g == 15 ? 63 : 4 * g;
    // Group 1 gets l = 7 and h = 3, group 14 gets 59 and 29: all components stay within the DAC's
    // 0..63.
    const int l = g == 15 ? 63 : 4 * g + 3;  // the group's own colour level
    const int h = l / 2;
    const int base = 16 * g;
    set(base, grey, grey, grey);
    set(base + 1, 0, 0, l);
    set(base + 2, 0, l, 0);
    set(base + 3, 0, l, l);
    set(base + 4, l, 0, 0);
    set(base + 5, l, 0, l);
    set(base + 6, l, h, 0);
    set(base + 7, l, l, l);
    set(base + 8, h, h, h);
    set(base + 9, h, h, l);
    set(base + 10, h, l, h);
    set(base + 11, h, l, l);
    set(base + 12, l, h, h);
    set(base + 13, l, h, l);
    set(base + 14, l, l, h);
    set(base + 15, l, l, l);
  }
  return p;
}

void LoadDac(const Palette& palette) {
  // One index write is enough: the DAC moves on to the next register itself after three data
  // bytes.
  pc::Out(kDacWriteIndex, 0);
  for (uint8_t value : palette) pc::Out(kDacData, value);
}

// One fade step: each component scaled by step / steps, 16 x 16 into 32 bits,
// divided unsigned 32 by 16, low byte kept.
void ComputeStep(const Palette& palette, int16_t step, int16_t steps) {
  const uint32_t multiplier = static_cast<uint16_t>(step);
  const uint32_t divisor = static_cast<uint16_t>(steps);
  if (divisor == 0) pc::RunError(pc::kErrorDivisionByZero);
  for (size_t k = 0; k < palette.size(); ++k) {
    // Multiplied before dividing: 42 at step 100 of 200 gives 4200 / 200 = 21, where 100 / 200
    // first would give 0.
    Video.WorkPalette[k] = static_cast<uint8_t>((palette[k] * multiplier / divisor) & 0xFF);
  }
}

}  // namespace

const Palette StartPalette = MakeStartPalette();

void SetPalette(const Palette& palette) { LoadDac(palette); }

void WaitForRetrace() {
  // Lets a retrace already under way end first, or two quick calls could return within the same
  // one.
  while (pc::In(kInputStatus) & kVerticalRetrace) {
  }
  while (!(pc::In(kInputStatus) & kVerticalRetrace)) {
  }
}

void FadeIn(int16_t steps, const Palette& palette) {
  for (int16_t step = 0; step <= steps; ++step) {
    ComputeStep(palette, step, steps);
    WaitForRetrace();
    LoadDac(Video.WorkPalette);
    if (step == INT16_MAX) break;  // the 16-bit counter would wrap
  }
}

void FadeOut(int16_t steps, const Palette& palette) {
  // Loads steps + 1 palettes, full colour first and black last; a negative count loads none, and 0
  // ends in ComputeStep's division error.
  for (int16_t step = steps; step >= 0; --step) {
    ComputeStep(palette, step, steps);
    WaitForRetrace();
    LoadDac(Video.WorkPalette);
  }
}

}  // namespace video
