// A fixture for the text module: the built-in font loaded, and a page of our
// own between guard bands so that any write beside the page is seen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "tests/support/test_machine.h"

namespace text_testing {

using Point = std::pair<int, int>;  // column, line
using Pixels = std::map<Point, uint8_t>;

// Bytes of guard band on either side of the page.
constexpr int kGuard = 16 * 320;
constexpr uint8_t kGuardByte = 0xA5;

class TextTest : public testing_support::MachineTest {
 protected:

  void SetUp() override;

  uint8_t* Page() { return memory_.data() + kGuard; }
  uint8_t At(int x, int y) const { return memory_[static_cast<size_t>(kGuard + y * 320 + x)]; }
  void Set(int x, int y, uint8_t colour) { memory_[static_cast<size_t>(kGuard + y * 320 + x)] = colour; }
  // Every pixel of the page that is not 0.
  Pixels Drawn() const;
  // True when no byte of the guard bands has changed.
  bool GuardsIntact() const;
  // What `draw` leaves on a clean page; the page is put back afterwards.
  Pixels DrawnBy(const std::function<void()>& draw);

 private:
  std::vector<uint8_t> memory_;
};

// `pixels` moved by (dx, dy), keeping only those that land on the page.
Pixels Shifted(const Pixels& pixels, int dx, int dy);

}  // namespace text_testing
