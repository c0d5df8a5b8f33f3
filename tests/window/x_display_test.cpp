// The tests' own X display: every client gets through, whenever it comes,
// and displays side by side are apart.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "tests/window/x_session.h"

namespace {

std::optional<ino_t> SocketFile(const std::string& display) {
  struct stat st {};
  const std::string path = "/tmp/.X11-unix/X" + display.substr(1);
  if (::stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return std::nullopt;
  return st.st_ino;
}

TEST(TestDisplay, GreetsAClientThatConnectedWhileTheLastOneLeft) {
  if (!xtest::FindProgram("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  xtest::Display display(320, 200);
  const auto refused = xtest::LateClientRefused(display.Name());
  EXPECT_FALSE(refused) << *refused;
  // And once more: the server is still the one that greets.
  const auto again = xtest::LateClientRefused(display.Name());
  EXPECT_FALSE(again) << *again;
}

TEST(TestDisplay, DisplaysSideBySideHaveNumbersOfTheirOwnAndTakeTheirSocketsAlong) {
  if (!xtest::FindProgram("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  std::optional<xtest::Display> a(std::in_place, 320, 200);
  std::optional<xtest::Display> b(std::in_place, 320, 200);
  const std::string nameA = a->Name(), nameB = b->Name();
  EXPECT_NE(nameA, nameB);
  for (auto* d : {&*a, &*b}) {
    EXPECT_TRUE(d->Run({"xdotool", "getdisplaygeometry"})) << d->Name() << " serves no client";
  }
  const auto fileA = SocketFile(nameA);
  ASSERT_TRUE(fileA) << "no socket file for " << nameA;
  a.reset();
  // Gone, or another server's by now: never the ended one's.
  EXPECT_NE(SocketFile(nameA), fileA) << "the socket file of " << nameA << " outlived its server";
  EXPECT_TRUE(b->Run({"xdotool", "getdisplaygeometry"})) << nameB << " stopped serving when " << nameA << " ended";
}

}  // namespace
