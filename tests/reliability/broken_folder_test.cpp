// Broken folders: the magazine started beside a damaged, foreign or missing
// picture or palette file, each of the five in turn, read through the whole
// program: the screens it shows, its status and what it prints. None may hang
// or crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/reliability/child_process.h"
#include "tests/reliability/damaged_folder.h"
#include "tests/replay/replay_runner.h"
#include "text/mag_text.h"

namespace {

namespace fs = std::filesystem;
using reliability::ChildResult;

constexpr size_t kPage = 64000;

using reliability::Break;
using reliability::Damage;
using reliability::DamageName;
using reliability::FreshFolder;
using reliability::kFileNames;

// --- What the reader sees ---------------------------------------------------------

using Shot = std::string;  // 64000 bytes of screen memory, then the 768 DAC bytes

bool TextColour(uint8_t c) {
  return c == text::kMagTextColour || c == text::kBulletColour;
}
uint8_t Pixel(const Shot& s, size_t i) {
  return static_cast<uint8_t>(s[i]);
}
std::string_view Memory(const Shot& s) {
  return std::string_view(s).substr(0, kPage);
}
std::string_view Dac(const Shot& s) {
  return std::string_view(s).substr(kPage);
}

enum class Screen {
  None,             // no shot: the run had ended
  Usual,            // as in the intact folder
  Black,            // every pixel shows black
  WrongColours,     // the usual pixels in other colours
  BlankWithText,    // the menu text alone, on colour 0, in the usual colours
  MenuOverCredits,  // the menu text over the credits picture left in page 2
  MainInCredits,    // the bare main picture in the credits picture's colours
};

const char* ScreenName(Screen s) {
  switch (s) {
    case Screen::None:
      return "none";
    case Screen::Usual:
      return "usual";
    case Screen::Black:
      return "black";
    case Screen::WrongColours:
      return "wrong colours";
    case Screen::BlankWithText:
      return "text on a blank page";
    case Screen::MenuOverCredits:
      return "menu over the credits picture";
    case Screen::MainInCredits:
      return "main picture in the credits colours";
  }
  return "?";
}

bool AllBlack(const Shot& s) {
  for (size_t i = 0; i < kPage; ++i) {
    const size_t c = Pixel(s, i) * 3u;
    if (s[kPage + c] != 0 || s[kPage + c + 1] != 0 || s[kPage + c + 2] != 0) return false;
  }
  return true;
}

// `shot` is `base` wherever `base` is not text, and differs from it.
bool BaseWithTextChanged(const Shot& shot, const Shot& base, bool textInShot) {
  bool differs = false;
  for (size_t i = 0; i < kPage; ++i) {
    if (shot[i] == base[i]) continue;
    differs = true;
    if (!TextColour(textInShot ? Pixel(shot, i) : Pixel(base, i))) return false;
  }
  return differs;
}

// Whether `shot` (empty when none was written) is what `want` describes; the
// intact run's shots are the reference.
bool Matches(Screen want, const Shot& shot, const std::string& name,
             const std::map<std::string, Shot>& intact) {
  if (want == Screen::None) return shot.empty();
  if (shot.size() != kPage + 768) return false;
  const Shot& usual = intact.at(name);
  switch (want) {
    case Screen::None:
      return false;
    case Screen::Usual:
      return shot == usual;
    case Screen::Black:
      return AllBlack(shot);
    case Screen::WrongColours:
      return Memory(shot) == Memory(usual) && Dac(shot) != Dac(usual) && !AllBlack(shot);
    case Screen::BlankWithText: {
      if (Dac(shot) != Dac(usual)) return false;
      bool text = false;
      for (size_t i = 0; i < kPage; ++i) {
        if (Pixel(shot, i) == 0) continue;
        if (!TextColour(Pixel(shot, i))) return false;
        text = true;
      }
      return text;
    }
    case Screen::MenuOverCredits:
      return Dac(shot) == Dac(usual) && BaseWithTextChanged(shot, intact.at("credits"), true);
    case Screen::MainInCredits:
      return Dac(shot) == Dac(usual) && BaseWithTextChanged(shot, intact.at("main"), false);
  }
  return false;
}

// Through the title, the main menu, the credits picture (the logo), back to
// the main menu, and out through the exit button.
constexpr const char* kReading =
    "wait 30\nshot title\n"
    "tap Space\nwait 280\nshot main\n"
    "move 40 17\npress\nwait 1\nrelease\nwait 60\nshot credits\n"
    "click 300 100\nwait 60\nshot back\n"
    "click 507 186\nwait 200\n";
const char* const kShots[] = {"title", "main", "credits", "back"};

struct Reading {
  ChildResult result;
  std::map<std::string, Shot> shots;
};

Reading Read(const fs::path& dir, const fs::path& scratch,
             const reliability::Unprivileged* as = nullptr) {
  const fs::path out = scratch / "out";
  fs::remove_all(out);
  fs::create_directories(out);
  fs::permissions(out, fs::perms::all);  // the unprivileged reader writes its shots here
  const fs::path script = scratch / "reading.txt";
  std::ofstream(script) << kReading;
  const std::vector<std::string> args = {"--dir", dir.string(), "--out", out.string(),
                                         script.string()};
  std::vector<std::string> argv = {reliability::ReplayPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  if (as != nullptr) argv = as->Replay(scratch, args);
  Reading r;
  r.result = reliability::RunChild(argv, scratch, 120);
  for (const char* s : kShots) r.shots[s] = replay::ReadFile(out / (std::string(s) + ".raw"));
  return r;
}

// --- The table ------------------------------------------------------------------

struct Outcome {
  int status;  // 0 with the credits box printed, or a run-time error's number
  Screen title, main, credits, back;
};

constexpr Outcome kAsUsual{0, Screen::Usual, Screen::Usual, Screen::Usual, Screen::Usual};
constexpr Outcome kTitleBlack{0, Screen::Black, Screen::Usual, Screen::Usual, Screen::Usual};
constexpr Outcome kShortTitle{100, Screen::None, Screen::None, Screen::None, Screen::None};
constexpr Outcome kNoMainPicture{0, Screen::Usual, Screen::BlankWithText, Screen::Usual,
                                 Screen::MenuOverCredits};
constexpr Outcome kShortMain{100, Screen::Usual, Screen::None, Screen::None, Screen::None};
constexpr Outcome kMainBlack{0, Screen::Usual, Screen::Black, Screen::Usual, Screen::Black};
constexpr Outcome kMainColours{0, Screen::Usual, Screen::WrongColours, Screen::Usual,
                               Screen::WrongColours};
constexpr Outcome kNoCreditsPicture{0, Screen::Usual, Screen::Usual, Screen::MainInCredits,
                                    Screen::Usual};
constexpr Outcome kShortCredits{100, Screen::Usual, Screen::Usual, Screen::None, Screen::None};
constexpr Outcome kCreditsBlack{0, Screen::Usual, Screen::Usual, Screen::Black, Screen::Usual};
constexpr Outcome kCreditsColours{0, Screen::Usual, Screen::Usual, Screen::WrongColours,
                                  Screen::Usual};

struct Row {
  Damage damage;
  std::array<Outcome, 5> outcomes;  // in the order of kFileNames
};

// A picture that cannot be opened, or holds no picture data of its own (too
// short, an old version), leaves the page as it was; one shorter than 2 bytes
// ends the program with run-time error 100. A palette file that cannot be
// opened, or is short, leaves the palette black; any 768 bytes are a palette.
const Row kTable[] = {
    {Damage::Missing, {kTitleBlack, kNoMainPicture, kMainBlack, kNoCreditsPicture, kCreditsBlack}},
    {Damage::Empty, {kShortTitle, kShortMain, kMainBlack, kShortCredits, kCreditsBlack}},
    {Damage::OneByte, {kShortTitle, kShortMain, kMainBlack, kShortCredits, kCreditsBlack}},
    {Damage::TwoBytes, {kTitleBlack, kNoMainPicture, kMainBlack, kNoCreditsPicture, kCreditsBlack}},
    {Damage::Bytes896, {kTitleBlack, kNoMainPicture, kAsUsual, kNoCreditsPicture, kAsUsual}},
    {Damage::Version4,
     {kTitleBlack, kNoMainPicture, kMainColours, kNoCreditsPicture, kCreditsColours}},
    // Decoded but not coloured: the title keeps its black start palette; the
    // main and credits pictures take their palettes from their own files.
    {Damage::NoMarker, {kTitleBlack, kAsUsual, kMainColours, kAsUsual, kCreditsColours}},
    {Damage::FarPast64000, {kAsUsual, kAsUsual, kMainColours, kAsUsual, kCreditsColours}},
    {Damage::HundredMegabytes, {kAsUsual, kAsUsual, kAsUsual, kAsUsual, kAsUsual}},
    {Damage::Directory,
     {kTitleBlack, kNoMainPicture, kMainBlack, kNoCreditsPicture, kCreditsBlack}},
    {Damage::Fifo, {kTitleBlack, kNoMainPicture, kMainBlack, kNoCreditsPicture, kCreditsBlack}},
    {Damage::Unreadable,
     {kTitleBlack, kNoMainPicture, kMainBlack, kNoCreditsPicture, kCreditsBlack}},
    {Damage::DanglingLink,
     {kTitleBlack, kNoMainPicture, kMainBlack, kNoCreditsPicture, kCreditsBlack}},
};

class BrokenFolderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new replay::Scratch;
    const Reading r = Read(FreshFolder(scratch_->path), scratch_->path);
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    for (const char* s : kShots) ASSERT_EQ(r.shots.at(s).size(), kPage + 768) << s;
    intact_ = new std::map<std::string, Shot>(r.shots);
    intactOut_ = new std::string(r.result.out);
  }
  static void TearDownTestSuite() {
    delete intact_;
    delete intactOut_;
    delete scratch_;
  }

  void Check(Damage d, const reliability::Unprivileged* as = nullptr) {
    const Row& row = *std::find_if(std::begin(kTable), std::end(kTable),
                                   [d](const Row& r) { return r.damage == d; });
    for (size_t k = 0; k < kFileNames.size(); ++k) {
      const std::string name = kFileNames[k];
      SCOPED_TRACE(name + " " + DamageName(d));
      const fs::path dir = FreshFolder(scratch_->path);
      Break(dir, name, d);
      const Reading r = Read(dir, scratch_->path, as);
      const Outcome& want = row.outcomes[k];
      ASSERT_FALSE(r.result.timedOut) << "the program hung";
      EXPECT_FALSE(reliability::HasSanitizerReport(r.result.err)) << r.result.err;
      EXPECT_EQ(r.result.status, want.status) << r.result.err;
      if (want.status == 0) {
        EXPECT_EQ(r.result.out, *intactOut_) << "the credits box as always";
        EXPECT_EQ(r.result.err, "");
      } else {
        EXPECT_EQ(r.result.out, "");
        EXPECT_EQ(r.result.err, "Runtime error " + std::to_string(want.status) + "\n");
      }
      const Screen screens[] = {want.title, want.main, want.credits, want.back};
      for (size_t s = 0; s < std::size(kShots); ++s) {
        EXPECT_TRUE(Matches(screens[s], r.shots.at(kShots[s]), kShots[s], *intact_))
            << kShots[s] << " should be: " << ScreenName(screens[s]);
      }
    }
  }

  static replay::Scratch* scratch_;
  static std::map<std::string, Shot>* intact_;
  static std::string* intactOut_;
};

replay::Scratch* BrokenFolderTest::scratch_ = nullptr;
std::map<std::string, Shot>* BrokenFolderTest::intact_ = nullptr;
std::string* BrokenFolderTest::intactOut_ = nullptr;

TEST_F(BrokenFolderTest, Missing) {
  Check(Damage::Missing);
}
TEST_F(BrokenFolderTest, Empty) {
  Check(Damage::Empty);
}
TEST_F(BrokenFolderTest, OneByte) {
  Check(Damage::OneByte);
}
TEST_F(BrokenFolderTest, TwoBytes) {
  Check(Damage::TwoBytes);
}
TEST_F(BrokenFolderTest, Bytes896) {
  Check(Damage::Bytes896);
}
TEST_F(BrokenFolderTest, Version4) {
  Check(Damage::Version4);
}
TEST_F(BrokenFolderTest, NoPaletteMarker) {
  Check(Damage::NoMarker);
}
TEST_F(BrokenFolderTest, DecodesFarPast64000Bytes) {
  Check(Damage::FarPast64000);
}
TEST_F(BrokenFolderTest, HundredMegabytes) {
  Check(Damage::HundredMegabytes);
}
TEST_F(BrokenFolderTest, Directory) {
  Check(Damage::Directory);
}
TEST_F(BrokenFolderTest, Fifo) {
  Check(Damage::Fifo);
}
TEST_F(BrokenFolderTest, DanglingSymbolicLink) {
  Check(Damage::DanglingLink);
}

TEST_F(BrokenFolderTest, UnreadableToTheReader) {
  const reliability::Unprivileged u = reliability::FindUnprivileged();
  if (!u.available) GTEST_SKIP() << u.why;
  Check(Damage::Unreadable, &u);
}

TEST_F(BrokenFolderTest, TheIntactFolderShowsEveryPicture) {
  // The reference itself: every screen of the reading has its picture.
  for (const char* s : kShots) {
    EXPECT_FALSE(AllBlack(intact_->at(s))) << s;
  }
  EXPECT_NE(intactOut_->find("VORNA #0"), std::string::npos);
}

}  // namespace
