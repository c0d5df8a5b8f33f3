// The title sequence in the whole program, through vorna-replay: the issue's
// title picture under the wave and still, and a held key that ended it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/pictures/picture_files.h"
#include "tests/replay/replay_runner.h"
#include "tests/wave/wave_table.h"

namespace {

using Bytes = std::vector<uint8_t>;

using wave_test::UnderTheWave;

struct Shot {
  Bytes pixels;  // screen memory, 64000 bytes
  Bytes dac;     // 768 bytes
};

Shot ReadShot(const std::filesystem::path& path) {
  const std::string raw = replay::ReadFile(path);
  EXPECT_EQ(raw.size(), 64000u + 768u) << path;
  Shot shot;
  if (raw.size() != 64000u + 768u) return shot;
  shot.pixels.assign(raw.begin(), raw.begin() + 64000);
  shot.dac.assign(raw.begin() + 64000, raw.end());
  return shot;
}

std::set<int> PhasesShown(const Bytes& shot, const Bytes& picture) {
  std::set<int> phases;
  for (int p = 0; p < 50; ++p) {
    if (UnderTheWave(picture, p) == shot) phases.insert(p);
  }
  return phases;
}

TEST(TitleReplayTest, TitlePictureRipplesUntilAKeyThenStandsStill) {
  replay::Scratch s;
  const auto r = replay::Run({"--dir", replay::RunDir().string(), "--out", s.path.string()},
                             "wait 3\nshot wave-a\nwait 1\nshot wave-b\n"
                             "key down Space\nwait 2\nshot still\nkey up Space\nkey down Esc\nwait 300\n",
                             s.path);
  ASSERT_EQ(r.status, 0) << r.err;

  const auto file = pictures_test::ReadFile((replay::RunDir() / "gfx2.dat").string());
  const pictures_test::PcxReading title = pictures_test::ReadPcx(file);
  ASSERT_EQ(title.pixels.size(), 64000u);
  ASSERT_TRUE(title.hasTrailer);
  Bytes palette(768);
  for (size_t i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(title.palette[i] >> 2);

  const Shot still = ReadShot(s.path / "still.raw");
  EXPECT_TRUE(still.pixels == title.pixels) << "the still title is the picture as it is";
  EXPECT_EQ(still.dac, palette);

  // Each wave shot is the picture under the amplitude-10 wave, and one frame
  // later the wave has moved on by one row.
  const Shot a = ReadShot(s.path / "wave-a.raw"), b = ReadShot(s.path / "wave-b.raw");
  EXPECT_EQ(a.dac, palette);
  const std::set<int> phasesA = PhasesShown(a.pixels, title.pixels);
  const std::set<int> phasesB = PhasesShown(b.pixels, title.pixels);
  ASSERT_FALSE(phasesA.empty()) << "the first shot is no wave frame of the title";
  ASSERT_FALSE(phasesB.empty()) << "the second shot is no wave frame of the title";
  EXPECT_TRUE(std::any_of(phasesA.begin(), phasesA.end(), [&](int p) { return phasesB.count((p + 1) % 50); }));
  EXPECT_FALSE(a.pixels == title.pixels);
}

TEST(TitleReplayTest, EscThatEndedTheTitleAndIsStillHeldEndsTheProgram) {
  const struct {
    const char* what;
    std::string script;
    int status;
  } cases[] = {
      // Held through the fade: the magazine finds Esc down at once and ends, status 0.
      {"held", "wait 3\nkey down Esc\nwait 600\nkey up Esc\n", 0},
      // Released during the fade: nothing ends the magazine, which is still
      // running when the script's grace time is up.
      {"released", "wait 3\nkey down Esc\nwait 20\nkey up Esc\nwait 580\n", 124},
  };
  for (const auto& c : cases) {
    replay::Scratch s;
    const auto r = replay::Run({"--dir", replay::RunDir().string(), "--out", s.path.string()}, c.script, s.path);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
  }
}

}  // namespace
