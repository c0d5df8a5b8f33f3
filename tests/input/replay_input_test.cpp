// Keys and the mouse through vorna-replay: Esc held ends the program with
// status 0, and the cursor is drawn over the picture, never into it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/dac_colour.h"
#include "tests/replay/replay_runner.h"

namespace {

using replay::Scratch;

// The pixels of a shot where the PNG differs from the raw screen memory seen
// through the raw palette: what the host drew over the picture.
std::vector<std::pair<int, int>> DrawnOver(const Scratch& s, const std::string& shot) {
  int w = 0, h = 0;
  const auto png = replay::ReadPng(s.path / (shot + ".png"), w, h);
  const std::string raw = replay::ReadFile(s.path / (shot + ".raw"));
  std::vector<std::pair<int, int>> diff;
  if (png.empty() || w != 320 || h != 200 || raw.size() != 64000 + 768) {
    ADD_FAILURE() << "shot " << shot << " unreadable";
    return diff;
  }
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const auto index = static_cast<uint8_t>(raw[static_cast<size_t>(y * 320 + x)]);
      const size_t p = static_cast<size_t>(y * 320 + x) * 3;
      for (size_t c = 0; c < 3; ++c) {
        const auto v = static_cast<uint8_t>(raw[64000 + index * 3u + c]);
        if (png[p + c] != host::Widen(v)) {
          diff.emplace_back(x, y);
          break;
        }
      }
    }
  }
  return diff;
}

TEST(ReplayInputTest, EscHeldEndsTheProgramWithStatus0) {
  Scratch s;
  const auto held = replay::Run({"--dir", replay::RunDir().string(), "--out", s.path.string()},
                                "wait 100\ntap Space\nwait 300\nkey down Esc\nwait 600\n", s.path);
  EXPECT_EQ(held.status, 0) << held.err;
  // Without Esc the program goes on waiting past the script's end.
  const auto none = replay::Run({"--dir", replay::RunDir().string(), "--out", s.path.string()},
                                "wait 100\ntap Space\nwait 300\n", s.path);
  EXPECT_EQ(none.status, 124) << none.err;
}

TEST(ReplayInputTest, CursorIsDrawnOverThePictureAtThePointer) {
  Scratch s;
  const auto r = replay::Run({"--dir", replay::RunDir().string(), "--out", s.path.string()},
                             "wait 100\ntap Space\nwait 300\nshot home\n"
                             "move 400 60\nwait 5\nshot a\nmove 101 150\nwait 5\nshot b\n"
                             "key down Esc\nwait 600\n",
                             s.path);
  EXPECT_EQ(r.status, 0) << r.err;
  const struct {
    const char* shot;
    int x, y;  // the arrow's tip, in pixels
  } cases[] = {{"home", 143, 186}, {"a", 200, 60}, {"b", 50, 150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shot);
    const auto diff = DrawnOver(s, c.shot);
    // Far more of the arrow than the picture could hide, all of it in the
    // arrow's 11 x 16 box from its tip.
    EXPECT_GE(diff.size(), 10u) << "no cursor drawn";
    for (const auto& [x, y] : diff) {
      EXPECT_TRUE(x >= c.x && x < c.x + 11 && y >= c.y && y < c.y + 16) << x << "," << y;
    }
  }
  // Screen memory is the same wherever the cursor is.
  const std::string a = replay::ReadFile(s.path / "a.raw"), b = replay::ReadFile(s.path / "b.raw");
  EXPECT_TRUE(a == b);
}

}  // namespace
