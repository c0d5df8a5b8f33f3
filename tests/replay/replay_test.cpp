// vorna-replay as a whole program: its interface, and the same bytes from
// the same script.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/replay/replay_runner.h"

namespace {

namespace fs = std::filesystem;
using replay::Scratch;

TEST(ReplayInterfaceTest, UsageAndScriptErrorsEndWithStatus2) {
  Scratch s;
  const struct {
    std::vector<std::string> args;
    std::string script;
    std::string message;
  } cases[] = {
      {{"--frobnicate"}, "wait 1\n", "unknown option"},
      {{"--heap", "lots"}, "wait 1\n", "--heap"},
      {{"--dir", (s.path / "nowhere").string()}, "wait 1\n", "--dir"},
      {{"--out", (s.path / "nowhere").string()}, "wait 1\n", "--out"},
      {{}, "wait 1\nwait 2\nfly away\n", ":3:"},
      {{}, "tap NoSuchKey\n", ":1:"},
  };
  for (const auto& c : cases) {
    const auto r = replay::Run(c.args, c.script, s.path);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

// The script itself is valid, so it is the heap option that ends the run. 203 fits the eight bits
// that an exit status keeps, so Run returns it unchanged.
TEST(ReplayInterfaceTest, HeapTooSmallForThePagesIsRunTimeError203) {
  Scratch s;
  const auto r = replay::Run({"--dir", replay::RunDir().string(), "--out", s.path.string(), "--heap", "1000"},
                     "wait 1\n", s.path);
  EXPECT_EQ(r.status, 203);
  EXPECT_NE(r.err.find("Runtime error 203"), std::string::npos) << r.err;
}

// Maps bare file names to contents, so that two folders can be compared. Run's script.txt,
// stdout.txt and stderr.txt lie in the same folder and are left out by their ending.
std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.ends_with(".png") || name.ends_with(".raw")) files[name] = replay::ReadFile(e.path());
  }
  return files;
}

TEST(ReplayDeterminismTest, SameScriptGivesTheSameBytes) {
  const std::string script =
      "shot start\n"
      "wait 35\nshot half\n"
      "tap Space\nwait 20\nshot after-space\n"
      "click 286 186\nmove 600 20\nwait 400\nshot later\n"
      "key down Esc\nwait 600\nshot end\nkey up Esc\n"
      "tap Esc\n";
  Scratch a, b;
  const auto ra = replay::Run({"--dir", replay::RunDir().string(), "--out", a.path.string()}, script, a.path);
  const auto rb = replay::Run({"--dir", replay::RunDir().string(), "--out", b.path.string()}, script, b.path);
  // The statuses are only compared with each other; neither has to be 0.
  EXPECT_EQ(ra.status, rb.status);
  EXPECT_EQ(ra.out, rb.out);
  const auto fa = Files(a.path), fb = Files(b.path);
  // Two empty maps would pass every check below, so at least one shot must exist.
  ASSERT_FALSE(fa.empty());
  EXPECT_EQ(fa.size(), fb.size());
  for (const auto& [name, bytes] : fa) {
    ASSERT_TRUE(fb.count(name)) << name;
    // A plain comparison keeps the binary contents out of the failure message.
    EXPECT_TRUE(bytes == fb.at(name)) << name << " differs between two runs";
    if (name.ends_with(".raw")) {
      EXPECT_EQ(bytes.size(), 64000u + 768u) << name;
    }
  }
}

}  // namespace
