// The picture's place in the window, smooth and by whole multiples.
#include "host/common/screen_geometry.h"

#include <gtest/gtest.h>

namespace {

using Box = host::PictureBox;

TEST(PictureBoxTest, LetterboxIsTheLargestCentred43Rectangle) {
  struct Case {
    int w, h;
    Box box;
  };
  for (const Case& c : std::initializer_list<Case>{
           {960, 720, {0, 0, 960, 720}},
           {1920, 1080, {240, 0, 1440, 1080}},
           {800, 1000, {0, 200, 800, 600}},
           {321, 240, {0, 0, 320, 240}},
           {1, 1, {0, 0, 1, 0}},
       }) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(host::FitLetterbox(c.w, c.h), c.box);
  }
}

TEST(PictureBoxTest, IntegerBoxUsesWholeMultiplesOfEachAxis) {
  struct Case {
    int w, h;
    Box box;
  };
  for (const Case& c : std::initializer_list<Case>{
           {960, 720, {0, 60, 960, 600}},        // 3 x 3
           {1920, 1080, {320, 40, 1280, 1000}},  // box 1440 x 1080: 4 x 5
           {1280, 960, {0, 80, 1280, 800}},      // 4 x 4
           {1600, 1200, {0, 0, 1600, 1200}},     // 5 x 6: exactly 4:3
           {640, 480, {0, 40, 640, 400}},
           {200, 100, {-60, -50, 320, 200}},  // never below one: larger than the window
       }) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const Box b = host::IntegerBox(c.w, c.h);
    EXPECT_EQ(b, c.box);
    EXPECT_EQ(b.w % 320, 0);
    EXPECT_EQ(b.h % 200, 0);
  }
}

}  // namespace
