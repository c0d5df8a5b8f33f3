/*
 * Builds replay scripts, runs them and judges the shots they leave against screens drawn here. A
 * script gathers text commands and waits; constructing a run plays the whole script, and the shots
 * are read back from its scratch folder afterwards. Expected screens start as copies of the main
 * picture, and the text module draws on them through the shared video::Video state, so two pages
 * cannot be drawn at the same time. A shot that could not be read travels on as empty pixels,
 * which the checks test for before they index into a page.
 */
#include "tests/navigation/nav_fixture.h"


#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

#include "host/common/dac_colour.h"
#include "pc/cp437.h"
#include "shell/catalogue.h"
#include "shell/content.h"
#include "shell/credits.h"
#include "shell/exit_screen.h"
#include "shell/menus.h"
#include "shell/screen_layout.h"
#include "tests/pictures/picture_files.h"
#include "text/font.h"
#include "text/mag_text.h"
#include "video/video.h"

namespace nav {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kPageBytes = kWidth * kHeight;
constexpr double kFramesPerSecond = 70.086;

// Title: the key at frame 3 is seen at once; the still picture, its pause and
// the 201-step fade, then the main palette's fade-in, are over by frame 230.
// Thirty frames to spare.
constexpr int kFirstKeyFrame = 3;
constexpr int kMenuReadyAfterKey = 255;
// FadeOut(100): 101 steps, one a frame.
constexpr int kExitFadeFrames = 120;

// ---- the catalogue, with each heading as its slot-0 line draws it

const std::vector<CatalogueEntry> kCatalogue = [] {
  // Runs during static initialisation, before main. The title is stored as a view, so the text
  // behind it must outlive this table; the heading is a string of its own because the blanks are
  // joined to it here.
  std::vector<CatalogueEntry> out;
  for (const shell::CatalogueEntry& e : shell::Catalogue()) {
    // Trailing blanks draw nothing and are left out.
    out.push_back({e.section, e.entry, e.title, e.pageCount,
                   std::string(e.headingLead, ' ') + std::string(e.headingText)});
  }
  return out;
}();

// The main menu (section 0) or the menu of section 2..5.
const shell::Menu& MenuOf(int section) {
  return section == 0 ? shell::MainMenuTable() : shell::SectionMenuTable(static_cast<uint8_t>(section));
}

// ---- drawing with the text module into a page of our own

void DrawInto(Bytes& page, const std::function<void()>& draw) {
  // The font is set up once, on the first drawing, however many pages follow.
  static const bool fontLoaded = [] {
    text::InitFont();
    return true;
  }();
  (void)fontLoaded;
  // The text module finds its rows through this table, so it must match our pages of 320 bytes a
  // row. The last entry is 199 * 320 = 63680, which still fits in 16 bits.
  for (int y = 0; y < kHeight; ++y) video::Video.RowOffset[static_cast<size_t>(y)] = static_cast<uint16_t>(y * kWidth);
  // The page must hold 64000 bytes and must not be resized while `draw` runs, since the text
  // module writes through this raw pointer.
  video::Video.ActivePageBase = page.data();
  draw();
  // The page belongs to the caller and may soon be gone, so the pointer to it is not left behind.
  video::Video.ActivePageBase = nullptr;
}

// Rows lie one after another: column 78 of row 196 is byte 196 * 320 + 78 = 62798. Nothing is
// checked, so callers keep x in 0..319 and y in 0..199.
uint8_t& At(Bytes& page, int x, int y) { return page[static_cast<size_t>(y * kWidth + x)]; }
uint8_t At(const Bytes& page, int x, int y) { return page[static_cast<size_t>(y * kWidth + x)]; }

// The page-number box with its label: fill 255 over columns 49..77, rows
// 180..195; what stays of the colour-9 outline is its right and bottom edge.
void DrawLabelBox(Bytes& page, std::string_view label) {
  for (int y = 180; y <= 196; ++y) At(page, 78, y) = 9;
  for (int x = 49; x <= 78; ++x) At(page, x, 196) = 9;
  for (int y = 180; y <= 195; ++y) {
    for (int x = 49; x <= 77; ++x) At(page, x, y) = 255;
  }
  // The label comes after the fill, which would otherwise paint over it.
  DrawInto(page, [&] { text::DrawFontText(55, 185, 13, label); });
}

// One column and one row larger than the fill, so that the colour-9 edge counts as part of the
// box.
bool InLabelBox(int x, int y) { return x >= 49 && x <= 78 && y >= 180 && y <= 196; }

std::string Label(int page, int count) { return std::to_string(page) + " / " + std::to_string(count); }

Bytes FileBytes(const std::string& name) {
  const pictures_test::Bytes bytes = pictures_test::ReadFile((replay::RunDir() / name).string());
  return Bytes(bytes.begin(), bytes.end());
}

Bytes PictureFile(const std::string& name) {
  const pictures_test::PcxReading reading = pictures_test::ReadPcx(FileBytes(name));
  // The failure is recorded without stopping the test, and a black page of full size is returned
  // so that later drawing and comparing stay within bounds.
  if (reading.pixels.size() != static_cast<size_t>(kPageBytes)) {
    ADD_FAILURE() << name << " is no 320 x 200 picture in " << replay::RunDir();
    return Bytes(kPageBytes, 0);
  }
  return Bytes(reading.pixels.begin(), reading.pixels.end());
}

Bytes PaletteFile(const std::string& name) {
  Bytes bytes = FileBytes(name);
  if (bytes.size() < 768) ADD_FAILURE() << name << " holds fewer than 768 bytes";
  // Pads a short file with zeros and cuts a longer one, so that a comparison with a shot's 768 DAC
  // bytes is between equal lengths.
  bytes.resize(768, 0);
  return bytes;
}

// The palette is pointed to, not copied. It is one of the function-local statics below, which live
// until the program ends.
struct Known {
  std::string name;
  Bytes pixels;
  const Bytes* palette;
};

// Composes the screens on the first call and keeps them for later ones. The order counts if two
// entries have equal pixels, because Describe takes the first that matches.
const std::vector<Known>& KnownScreens() {
  static const std::vector<Known> screens = [] {
    std::vector<Known> k;
    k.push_back({"main menu", ComposedMenu(0), &MainPalette()});
    for (int s = 2; s <= 5; ++s) k.push_back({"menu of section " + std::to_string(s), ComposedMenu(s), &MainPalette()});
    for (const CatalogueEntry& a : kCatalogue) {
      for (int p = 1; p <= a.pages; ++p) {
        k.push_back({std::string(a.title) + " " + Label(p, a.pages), ComposedPage(a.section, a.entry, p),
                     &MainPalette()});
      }
    }
    k.push_back({"credits picture", CreditsPicture(), &CreditsPalette()});
    k.push_back({"bare main picture", MainPicture(), &MainPalette()});
    return k;
  }();
  return screens;
}

// UTF-8 text as code points; a broken sequence becomes U+FFFD.
std::u32string Decode(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    // The top bits of the lead byte tell how many bytes follow; -1 marks a byte that cannot start
    // a character. 0xE2 >> 4 is 14, so two more follow.
    int more = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // A sequence that would run past the end counts as broken too. Stepping on by a single byte
    // lets decoding pick up again at the next lead byte.
    if (more < 0 || i + static_cast<size_t>(more) >= s.size()) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte, and each following byte adds six more. For
    // E2 95 91: 2, then 0x95, then 0x2551, the double vertical bar.
    char32_t c = more == 0 ? b : static_cast<char32_t>(b & (0x3F >> more));
    for (int k = 1; k <= more; ++k) c = (c << 6) | (static_cast<uint8_t>(s[i + static_cast<size_t>(k)]) & 0x3Fu);
    out.push_back(c);
    i += static_cast<size_t>(more) + 1;
  }
  return out;
}

// Takes a string rather than a char because a box-drawing character is several bytes long in
// UTF-8.
std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

int PauseFrames() {
  // Rounding down could end a wait inside the pause's last frame. A pause of 100000 microseconds
  // would be 7.0086 frames, so 8 are waited.
  return static_cast<int>(std::ceil(shell::kPauseMicroseconds * kFramesPerSecond / 1e6));
}

// ---- scripts

Script& Script::Line(const std::string& line) {
  // A line may itself hold several commands parted by line ends, as a click does; just the last
  // line end is added here.
  text_ += line;
  text_ += '\n';
  return *this;
}

Script& Script::Wait(int frames) { return Line("wait " + std::to_string(frames)); }

Script& Script::Start() {
  return Wait(kFirstKeyFrame).Line("tap Space").Wait(kMenuReadyAfterKey);
}

// For the exit button this gives "move 506 186", "wait 1", "click 506 186". The last command has
// no line end, because Line adds it.
std::string ClickCommand(Point p) {
  const std::string at = std::to_string(p.x) + " " + std::to_string(p.y);
  return "move " + at + "\nwait 1\nclick " + at;
}

// The four frames beyond the pause leave time for the input to be seen and the page to be drawn.
Script& Script::Click(Point p) { return Line(ClickCommand(p)).Wait(PauseFrames() + 4); }

Script& Script::Tap(std::string_view key) { return Line("tap " + std::string(key)).Wait(PauseFrames() + 4); }

Script& Script::Shot(const std::string& name) { return Line("shot " + name); }

// Leaving fades the screen instead of drawing a page, so the wait covers the fade's 101 steps
// rather than a page's pause.
Script& Script::ExitByButton() { return Line(ClickCommand(kExitButton)).Wait(kExitFadeFrames); }

Script& Script::ExitByEsc() { return Line("tap Esc").Wait(kExitFadeFrames); }

// ---- runs

Replay::Replay(const Script& script)
    : result_(replay::Run({"--dir", replay::RunDir().string(), "--out", scratch_.path.string()}, script.Text(),
                          scratch_.path)) {}

Replay::Shot Replay::Screen(const std::string& name) const {
  const std::string raw = replay::ReadFile(scratch_.path / (name + ".raw"));
  Shot shot;
  // A raw shot is 64000 bytes of screen memory followed by 768 of DAC, 64768 in all. The run's
  // stderr goes into the message because it may tell why the shot is not there.
  if (raw.size() != static_cast<size_t>(kPageBytes) + 768u) {
    ADD_FAILURE() << "shot '" << name << "' is missing or has " << raw.size() << " bytes; stderr: " << err();
    return shot;
  }
  shot.pixels.assign(raw.begin(), raw.begin() + kPageBytes);
  shot.dac.assign(raw.begin() + kPageBytes, raw.end());
  return shot;
}

Bytes Replay::Png(const std::string& name) const {
  const std::filesystem::path path = scratch_.path / (name + ".png");
  int w = 0, h = 0;
  Bytes rgb = replay::ReadPng(path, w, h);
  if (w != kWidth || h != kHeight) {
    ADD_FAILURE() << path << " is no 320 x 200 picture";
    // Emptied so that CursorAt's size check turns the picture down instead of indexing by the
    // wrong width.
    rgb.clear();
  }
  return rgb;
}

// ---- catalogue and files

const std::vector<CatalogueEntry>& Catalogue() { return kCatalogue; }

// Returns a reference into the table, so there is no empty value to hand back for an unknown pair;
// it throws instead.
const CatalogueEntry& Article(int section, int entry) {
  for (const CatalogueEntry& a : kCatalogue) {
    if (a.section == section && a.entry == entry) return a;
  }
  throw std::out_of_range("no such article");
}

int EntryCount(int section) {
  return shell::ArticleCount(section);
}

// The file is read on the first call and shared from then on. Callers that draw must copy it
// first, as the Composed functions do.
const Bytes& MainPicture() {
  static const Bytes b = PictureFile("gfx1.dat");
  return b;
}
const Bytes& MainPalette() {
  static const Bytes b = PaletteFile("gfx_1.dat");
  return b;
}
const Bytes& CreditsPicture() {
  static const Bytes b = PictureFile("gfxs.dat");
  return b;
}
const Bytes& CreditsPalette() {
  static const Bytes b = PaletteFile("gfx_s.dat");
  return b;
}

// ---- composed screens

Bytes ComposedMenu(int section) {
  const shell::Menu& menu = MenuOf(section);
  Bytes page = MainPicture();
  DrawInto(page, [&] {
    text::DrawMagText(37, 50, menu.heading);
    // Entries count from 0 here but menu slots from 1: entry 0 is drawn at row 70, the top row of
    // slot 1's bullet box in BulletsShown.
    for (int k = 0; k < menu.count; ++k) {
      text::DrawMagText(37, static_cast<int16_t>(70 + 10 * k), menu.entries[k]);
    }
  });
  return page;
}

Bytes ComposedPage(int section, int entry, int page) {
  const CatalogueEntry& a = Article(section, entry);
  Bytes screen = MainPicture();
  DrawLabelBox(screen, Label(page, a.pages));
  const auto& articles = shell::ArticleTable[static_cast<size_t>(section)].articles;
  // The page count comes from the catalogue and the lines from the article table, so the two could
  // disagree; then a failure is recorded and the screen returned with its label box alone. Entry
  // and page count from 1, and a zero must not be passed, since one is subtracted from both below.
  if (static_cast<size_t>(entry) > articles.size() ||
      static_cast<size_t>(page) > articles[static_cast<size_t>(entry - 1)].pages.size()) {
    ADD_FAILURE() << "the article table has no page " << page << " of " << a.title;
    return screen;
  }
  const shell::ArticlePage& p = articles[static_cast<size_t>(entry - 1)].pages[static_cast<size_t>(page - 1)];
  DrawInto(screen, [&] {
    for (const shell::PageLine& line : p.lines) text::DrawMagText(line.x, shell::SlotY(line.slot), line.text);
  });
  return screen;
}

Bytes ComposedHeading(std::string_view heading) {
  Bytes page = MainPicture();
  DrawInto(page, [&] { text::DrawMagText(39, 47, heading); });
  return page;
}

std::string Describe(const Replay::Shot& shot) {
  if (shot.pixels.size() != static_cast<size_t>(kPageBytes)) return "no shot";
  for (const Known& k : KnownScreens()) {
    if (shot.pixels != k.pixels) continue;
    // Right pixels under the wrong palette end the search with a text that equals no screen name,
    // so a test expecting that screen fails and says why.
    if (shot.dac != *k.palette) return k.name + " in the wrong palette";
    return k.name;
  }
  if (std::all_of(shot.pixels.begin(), shot.pixels.end(), [](uint8_t b) { return b == 0; })) return "a black screen";
  const Bytes& main = MainPicture();
  int differ = 0;
  // Each comparison adds 0 or 1, which counts the differing pixels.
  for (int i = 0; i < kPageBytes; ++i) differ += shot.pixels[static_cast<size_t>(i)] != main[static_cast<size_t>(i)];
  std::ostringstream s;
  s << "an unknown screen (" << differ << " pixels differ from the main picture; label box: " << LabelIn(shot)
    << ")";
  return s.str();
}

// Works from coarse to fine: first the edge, then the colours inside, and last the text, so that
// the answer names the first thing found wrong.
std::string LabelIn(const Replay::Shot& shot) {
  if (shot.pixels.size() != static_cast<size_t>(kPageBytes)) return "no shot";
  const Bytes& px = shot.pixels;
  for (int y = 180; y <= 196; ++y) {
    if (At(px, 78, y) != 9) return "no colour-9 edge at column 78, row " + std::to_string(y);
  }
  for (int x = 49; x <= 78; ++x) {
    if (At(px, x, 196) != 9) return "no colour-9 edge at row 196, column " + std::to_string(x);
  }
  for (int y = 180; y <= 195; ++y) {
    for (int x = 49; x <= 77; ++x) {
      if (At(px, x, y) != 255 && At(px, x, y) != 13) {
        return "colour " + std::to_string(At(px, x, y)) + " in the box at column " + std::to_string(x) + ", row " +
               std::to_string(y);
      }
    }
  }
  // Draws the 1 + 2 + ... + 7 = 28 possible labels in turn and compares pixels, rather than
  // reading the digits. The page under the box can stay blank, since nothing outside the box is
  // compared.
  for (int count = 1; count <= 7; ++count) {
    for (int page = 1; page <= count; ++page) {
      Bytes drawn(kPageBytes, 0);
      DrawLabelBox(drawn, Label(page, count));
      bool same = true;
      for (int y = 180; y <= 196 && same; ++y) {
        for (int x = 49; x <= 78 && same; ++x) same = At(drawn, x, y) == At(px, x, y);
      }
      if (same) return Label(page, count);
    }
  }
  return "a box whose text is no page label";
}

std::vector<int> BulletsShown(const Replay::Shot& shot) {
  std::vector<int> slots;
  if (shot.pixels.size() != static_cast<size_t>(kPageBytes)) return slots;
  for (int k = 1; k <= 6; ++k) {
    bool all = true;
    // Slot 1 covers rows 70..74 and slot 6 rows 120..124. SlotPoint(1) is mouse position 236, 72,
    // which is column 118, row 72, inside that box.
    for (int y = 60 + 10 * k; y <= 64 + 10 * k; ++y) {
      for (int x = 117; x <= 121; ++x) all = all && At(shot.pixels, x, y) == text::kBulletColour;
    }
    if (all) slots.push_back(k);
  }
  return slots;
}

std::vector<int> TextRows(const Replay::Shot& shot) {
  std::vector<int> rows;
  if (shot.pixels.size() != static_cast<size_t>(kPageBytes)) return rows;
  const Bytes& main = MainPicture();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (InLabelBox(x, y)) continue;
      // Pixels that have the text colour in the main picture itself are not counted, as they would
      // make rows without text look written on.
      if (At(shot.pixels, x, y) == text::kMagTextColour && At(main, x, y) != text::kMagTextColour) {
        rows.push_back(y);
        // One pixel is enough, so a row is listed once and the rows come out in ascending order.
        break;
      }
    }
  }
  return rows;
}

// The raw shot holds the screen without the cursor and the PNG holds it with the cursor, so a
// pixel that differs between them is cursor. Mouse units run two to a column: a tip at 286, 186
// belongs at column 143, row 186.
testing::AssertionResult CursorAt(const Replay& run, const std::string& name, Point p) {
  const Replay::Shot shot = run.Screen(name);
  const Bytes rgb = run.Png(name);
  if (shot.pixels.empty() || rgb.size() != static_cast<size_t>(kPageBytes) * 3) {
    return testing::AssertionFailure() << "no shot '" << name << "'";
  }
  // The arrow is 16 rows high and at most 11 pixels wide, its tip top left.
  const int left = p.x / 2, top = p.y;
  int changed = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const size_t i = static_cast<size_t>(y * kWidth + x);
      // The DAC has three bytes per colour, so colour 99 starts at byte 297. Its values of 0..63
      // are widened to the PNG's range before comparing.
      const size_t c = shot.pixels[i] * 3u;
      const bool same = rgb[i * 3] == host::Widen(shot.dac[c]) && rgb[i * 3 + 1] == host::Widen(shot.dac[c + 1]) &&
                        rgb[i * 3 + 2] == host::Widen(shot.dac[c + 2]);
      if (same) continue;
      if (x < left || x > left + 10 || y < top || y > top + 15) {
        return testing::AssertionFailure() << "in '" << name << "' the cursor covers column " << x << ", row " << y
                                           << ", outside its arrow at column " << left << ", row " << top;
      }
      ++changed;
    }
  }
  // Without this a picture with no cursor would pass, since no pixel would lie outside the arrow's
  // box.
  if (changed == 0) return testing::AssertionFailure() << "no cursor to be seen in '" << name << "'";
  return testing::AssertionSuccess();
}

testing::AssertionResult IsCreditsBox(const std::string& out) {
  // Byte for byte what the shell's box holds, turned into UTF-8.
  std::string expected;
  for (const std::string& line : shell::CreditsBox()) expected += pc::Cp437ToUtf8(line) + "\n";
  if (out != expected) {
    return testing::AssertionFailure() << "standard output is not the credits box:\n" << out << "\nexpected:\n"
                                       << expected;
  }

  // And the box as it is laid out, line by line.
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.size() != 10) return testing::AssertionFailure() << lines.size() << " lines, not 10";
  const std::string bar = "\u2551", blanks15(15, ' '), blanks16(16, ' '), blanks40(40, ' ');
  const std::string border = Repeat("\u2550", 73);
  // Framed lines are 2 + 1 + 15 + 1 + 40 + 1 + 16 + 1 = 77 characters wide. The three empty
  // strings stand for the banner rows, which are checked by rule in the loop.
  const std::string framed[10] = {
      "  \u2554" + border + "\u2557",
      "  ║──CODE─:───────║────────────────VORNA #0────────────────║──GRAPHIX─:─────║",
      "  " + bar + blanks15 + bar + std::string(18, ' ') + "by" + std::string(20, ' ') + bar + blanks16 + bar,
      "",
      "",
      "",
      "  " + bar + blanks15 + bar + blanks40 + bar + blanks16 + bar,
      "  " + bar + blanks15 + bar + blanks40 + bar + blanks16 + bar,
      "  " + bar + blanks15 + bar + blanks40 + bar + blanks16 + bar,
      "  \u255A" + border + "\u255D",
  };
  for (int i = 0; i < 10; ++i) {
    const std::u32string chars = Decode(lines[static_cast<size_t>(i)]);
    // Counted in code points, because the frame characters take several bytes each. The check must
    // come first: the substr calls below rely on 77 characters.
    if (chars.size() != 77) return testing::AssertionFailure() << "line " << i + 1 << " has " << chars.size() << " characters";
    if (i >= 3 && i <= 5) {
      // The banner rows: the nickname fields beside the first, block letters
      // in the centre pane, each row beginning with a blank.
      const std::u32string centre = chars.substr(19, 40);
      const bool blocks = std::all_of(centre.begin(), centre.end(), [](char32_t c) {
        return c == U' ' || c == U'\u2588' || c == U'\u2580' || c == U'\u2584';
      });
      if (!blocks || centre[0] != U' ' || centre == std::u32string(40, U' ')) {
        return testing::AssertionFailure() << "line " << i + 1 << " has no banner row in its centre pane";
      }
      // Characters 0..2 are the margin and left bar; the other bars stand at 18, 59 and 76, around
      // panes of 15, 40 and 16.
      const std::u32string frame = chars.substr(0, 3) + chars.substr(18, 1) + chars.substr(59, 1) + chars.substr(76);
      if (frame != U"  \u2551\u2551\u2551\u2551") return testing::AssertionFailure() << "line " << i + 1 << " is framed wrongly";
      // The nickname stands on the first banner row alone. Six characters fill the panes exactly:
      // 5 + 6 + 4 = 15 on the left and 5 + 6 + 5 = 16 on the right.
      const std::string left = i == 3 ? "   ≡ " + std::string(shell::kCoderNick) + " ≡  " : blanks15;
      const std::string right = i == 3 ? "   ≡ " + std::string(shell::kArtistNick) + " ≡   " : blanks16;
      const std::string& line = lines[static_cast<size_t>(i)];
      if (!line.starts_with("  " + bar + left + bar) || !line.ends_with(bar + right + bar)) {
        return testing::AssertionFailure() << "line " << i + 1 << " has the wrong side panes: " << line;
      }
      continue;
    }
    if (lines[static_cast<size_t>(i)] != framed[i]) {
      return testing::AssertionFailure() << "line " << i + 1 << " is\n" << lines[static_cast<size_t>(i)] << "\nnot\n"
                                         << framed[i];
    }
  }
  return testing::AssertionSuccess();
}

}  // namespace nav
