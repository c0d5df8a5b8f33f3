// The exit screen and its credits box.
#include "shell/exit_screen.h"

#include <string_view>

#include "pc/pc.h"
#include "shell/credits.h"
#include "video/palette.h"
#include "video/pcx.h"
#include "video/video.h"

namespace shell {

namespace {

// Code page 437 frame and block characters.
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kDouble = '\xCD', kBar = '\xBA', kSingle = '\xC4', kIdentical = '\xF0';
constexpr char kFull = '\xDB', kUpper = '\xDF', kLower = '\xDC';

constexpr int kLeftPane = 15, kCentrePane = 40, kRightPane = 16;

// The group's name as six pixel rows of block letters, two pixel rows to a
// text row: both set is a full block, the upper alone an upper half, and so on.
constexpr std::string_view kBannerPixels[6] = {
    "######  .#####  ##..##  #####.  .####.",
    "..##..  ##....  ##.##.  ##..##  ##..##",
    "..##..  .####.  ####..  #####.  ##..##",
    "..##..  ....##  ##.##.  ##.##.  ######",
    "..##..  ....##  ##..##  ##..##  ##..##",
    "######  #####.  ##..##  ##..##  ##..##",
};
// The block letters are drawn by hand, so a changed name stops the build here until the pixel rows
// are redrawn to match.
static_assert(kGroupName == "ISKRA", "the banner spells the group's name");

// Takes rows 0 to 2, which use pixel rows 0 and 1, 2 and 3, 4 and 5. The two strings of a pair
// must be equally long, as the loop runs over the upper one's length and indexes both.
std::string BannerRow(int row) {
  std::string out = " ";
  const std::string_view top = kBannerPixels[2 * row], bottom = kBannerPixels[2 * row + 1];
  for (size_t i = 0; i < top.size(); ++i) {
    const bool t = top[i] == '#', b = bottom[i] == '#';
    // In row 0 the first column has only its upper pixel set and gives an upper half block; the
    // third has both and gives a full block.
    out += t && b ? kFull : t ? kUpper : b ? kLower : ' ';
  }
  // One leading blank and 38 pixel columns make 39 characters, so one blank fills the pane.
  out.resize(kCentrePane, ' ');
  return out;
}

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

std::string Padded(std::string text, int width) {
  // Widths count bytes, which equal columns because the text is still code page 437 here. A text
  // longer than the width is cut, not refused.
  text.resize(static_cast<size_t>(width), ' ');
  return text;
}

std::string NickField(std::string_view nick, int width) {
  // A six-letter nickname makes 13 characters, leaving two blanks in the left pane and three in
  // the right.
  return Padded(std::string("   ") + kIdentical + " " + std::string(nick) + " " + kIdentical, width);
}

// Does not check widths: each pane must arrive at its exact size, or the right-hand frame goes out
// of line. With 15, 40 and 16 the row is 77 columns.
std::string Row(const std::string& left, const std::string& centre, const std::string& right) {
  return "  " + std::string(1, kBar) + left + kBar + centre + kBar + right + kBar;
}

std::array<std::string, kCreditsLines> BuildBox() {
  // The two added ones stand for the inner bars of a row, giving 73 characters between the
  // corners.
  const std::string border = Repeat(kDouble, kLeftPane + 1 + kCentrePane + 1 + kRightPane);
  const std::string blankLeft = Repeat(' ', kLeftPane), blankCentre = Repeat(' ', kCentrePane),
                    blankRight = Repeat(' ', kRightPane);
  const std::string dash(1, kSingle);
  return {
      "  " + std::string(1, kTopLeft) + border + kTopRight,
      Row(Repeat(kSingle, 2) + "CODE" + dash + ":" + Repeat(kSingle, 7),
          Repeat(kSingle, 16) + "VORNA #0" + Repeat(kSingle, 16),
          Repeat(kSingle, 2) + "GRAPHIX" + dash + ":" + Repeat(kSingle, 5)),
      Row(blankLeft, Repeat(' ', 18) + "by" + Repeat(' ', 20), blankRight),
      Row(NickField(kCoderNick, kLeftPane), BannerRow(0), NickField(kArtistNick, kRightPane)),
      Row(blankLeft, BannerRow(1), blankRight),
      Row(blankLeft, BannerRow(2), blankRight),
      Row(blankLeft, blankCentre, blankRight),
      Row(blankLeft, blankCentre, blankRight),
      Row(blankLeft, blankCentre, blankRight),
      "  " + std::string(1, kBottomLeft) + border + kBottomRight,
  };
}

}  // namespace

const std::array<std::string, kCreditsLines>& CreditsBox() {
  // Built on the first call and kept for the rest of the process, so the returned reference stays
  // valid.
  static const std::array<std::string, kCreditsLines> box = BuildBox();
  return box;
}

void ShowExitScreen() {
  // The fade comes first, while the picture is still up; the text calls must wait until the video
  // system is closed. A failed text call throws out of this function, so ExitWithCredits then ends
  // with that error instead of code 0.
  video::FadeOut(100, video::Pcx.LoadedPalette);
  video::CloseVideo();
  pc::TextClear();
  for (const std::string& line : CreditsBox()) pc::TextWriteLine(line);
}

}  // namespace shell
