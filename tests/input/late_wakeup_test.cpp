// A host that wakes up late, as a real clock does: waits for the retrace
// and for timer ticks still see every edge.
#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"
#include "tests/support/test_machine.h"

namespace {

// Sleeps overshoot by more than the two lines that the retrace lasts.
class LateHost : public host::NullHost {
 public:
  void Sleep(pc::FrontPanel& panel, pc::Nanos deadline) override {
    NullHost::Sleep(panel, deadline + 200 * pc::kMicrosecond);
  }
};

TEST(LateWakeupTest, RetraceWaitSeesEveryFrameEvenWhenTheWakeUpComesAfterTheRetrace) {
  LateHost host;
  pc::Machine machine(host);
  std::vector<int64_t> frames;
  machine.Run([&] {
    for (int i = 0; i < 5; ++i) {
      while (pc::In(0x3DA) & 8) {
      }
      while (!(pc::In(0x3DA) & 8)) {
      }
      frames.push_back(pc::FrameAt(host.now));
    }
  });
  EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3, 4, 5}));
}

}  // namespace
