// Every page of the issue as ShowArticlePage draws it, read back from the
// screen's pixels, and the pace at which the reader turns pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "input/keyboard.h"
#include "input/mouse.h"
#include "pc/machine.h"
#include "shell/article_page.h"
#include "shell/catalogue.h"
#include "shell/content.h"
#include "shell/reader.h"
#include "shell/screen_layout.h"
#include "shell/shell_state.h"
#include "tests/support/test_machine.h"
#include "text/font.h"
#include "text/mag_text.h"
#include "video/video.h"

namespace {

using Screen = std::vector<uint8_t>;

constexpr uint8_t kBackground = 0;

// The page-number box, every pixel DrawPageLabel may touch.
constexpr int kBoxLeft = 49, kBoxRight = 78, kBoxTop = 180, kBoxBottom = 196;

// The shell's catalogue: for every page the y of its first and last line
// that has text on it.
struct CataloguePage {
  int firstY, lastY;
};
struct CatalogueArticle {
  int section, entry;
  std::string title;
  std::vector<CataloguePage> pages;
  uint8_t indentedPages;
};

const std::vector<CatalogueArticle>& Catalogue() {
  static const std::vector<CatalogueArticle> catalogue = [] {
    std::vector<CatalogueArticle> out;
    for (const shell::CatalogueEntry& e : shell::Catalogue()) {
      CatalogueArticle a{e.section, e.entry, std::string(e.title), {}, e.indentedPages};
      for (size_t p = 0; p < e.pageCount; ++p) {
        a.pages.push_back({shell::SlotY(e.pages[p].firstSlot), shell::SlotY(e.pages[p].lastSlot)});
      }
      out.push_back(std::move(a));
    }
    return out;
  }();
  return catalogue;
}

// Where the lines of a page must start: 39, except the indented reviews.
int ExpectedX(const CatalogueArticle& a, int page, int slot) {
  const bool indented = ((a.indentedPages >> (page - 1)) & 1) != 0;
  return indented && slot >= 3 ? 37 : 39;
}

std::string Label(int page, size_t count) { return std::to_string(page) + " / " + std::to_string(count); }

uint8_t At(const Screen& s, int x, int y) { return s[static_cast<size_t>(y * video::kPageWidth + x)]; }

bool InBox(int x, int y) { return x >= kBoxLeft && x <= kBoxRight && y >= kBoxTop && y <= kBoxBottom; }

// The leftmost inked column of rows top..bottom, or -1 for none.
int LeftmostInk(const Screen& s, int top, int bottom) {
  for (int x = 0; x < video::kPageWidth; ++x) {
    for (int y = top; y <= bottom; ++y) {
      if (At(s, x, y) != kBackground) return x;
    }
  }
  return -1;
}

class ArticlePageTest : public testing_support::MachineTest {
 protected:
  ArticlePageTest() { shell::Shell = shell::ShellState{}; }

  // The screen, a bare background page and a scratch page; the real font.
  void Prepare() {
    video::VideoInit();
    video::OpenVideo(3);
    text::Font = text::FontState{};
    text::InitFont();
    std::fill_n(video::Video.PageTable[2], video::kPageSize, kBackground);
    std::fill_n(pc::ScreenMemory(), video::kPageSize, uint8_t{0x77});
    video::SetActivePage(1);
    input::MouseShow();
  }

  // What `draw` leaves on a bare page of its own; the screen stays active.
  static Screen DrawnAlone(const std::function<void()>& draw) {
    video::SetActivePage(3);
    uint8_t* scratch = video::Video.PageTable[3];
    std::fill_n(scratch, video::kPageSize, kBackground);
    draw();
    video::SetActivePage(1);
    return Screen(scratch, scratch + video::kPageSize);
  }

  Screen ScreenNow() const { return Screen(machine->vga.Memory(), machine->vga.Memory() + video::kPageSize); }
};

// --- The catalogue, page by page, as drawn ----------------------------------------

TEST_F(ArticlePageTest, EveryPageAsDrawnFollowsTheCatalogue) {
  int pagesChecked = 0;
  RunProgram([&] {
    Prepare();
    for (const CatalogueArticle& a : Catalogue()) {
      const auto& articles = shell::ArticleTable[static_cast<size_t>(a.section)].articles;
      ASSERT_GE(articles.size(), static_cast<size_t>(a.entry)) << a.title;
      const shell::Article& article = articles[static_cast<size_t>(a.entry - 1)];
      EXPECT_EQ(article.title, a.title);
      ASSERT_EQ(article.pages.size(), a.pages.size()) << a.title;
      for (int page = 1; page <= static_cast<int>(a.pages.size()); ++page) {
        SCOPED_TRACE(std::string(a.title) + " page " + std::to_string(page));
        const CataloguePage& want = a.pages[static_cast<size_t>(page - 1)];
        shell::ShowArticlePage(static_cast<uint8_t>(a.section), static_cast<uint8_t>(a.entry),
                               static_cast<uint8_t>(page));
        const Screen screen = ScreenNow();
        ++pagesChecked;

        // The box shows this page's label, as DrawPageLabel draws it alone.
        const std::string label = Label(page, a.pages.size());
        const Screen box = DrawnAlone([&] { shell::DrawPageLabel(label); });
        int boxMismatch = 0;
        for (int y = kBoxTop; y <= kBoxBottom; ++y) {
          for (int x = kBoxLeft; x <= kBoxRight; ++x) boxMismatch += At(screen, x, y) != At(box, x, y);
        }
        EXPECT_EQ(boxMismatch, 0) << "label is not \"" << label << "\"";

        // Outside the box only text in its colour (articles hold no "^", which
        // would draw as a bullet box), on the line grid, inside the page area.
        int firstRow = -1, lastRow = -1, strays = 0;
        for (int y = 0; y < video::kPageHeight; ++y) {
          for (int x = 0; x < video::kPageWidth; ++x) {
            if (InBox(x, y) || At(screen, x, y) == kBackground) continue;
            const bool onGrid = y >= 47 && y <= 171 && (y - 47) % 7 <= 5;
            const uint8_t colour = At(screen, x, y);
            const bool textColour = colour == text::kMagTextColour;
            if (!textColour || !onGrid || x > 287) {
              if (++strays <= 5) ADD_FAILURE() << "stray pixel " << x << "," << y << " colour " << int{At(screen, x, y)};
              continue;
            }
            if (firstRow < 0) firstRow = y;
            lastRow = y;
          }
        }
        EXPECT_EQ(strays, 0);
        // A line at y fills rows y to y + 5 at most.
        EXPECT_GE(firstRow, want.firstY);
        EXPECT_LE(firstRow, want.firstY + 5);
        EXPECT_GE(lastRow, want.lastY);
        EXPECT_LE(lastRow, want.lastY + 5);
        if (page == 1) {
          EXPECT_NE(LeftmostInk(screen, 47, 51), -1) << "no heading";
        } else {
          EXPECT_EQ(LeftmostInk(screen, 47, 53), -1) << "slot 0 used after page 1";
        }

        // Each slot's ink starts where its line, drawn alone at the x this
        // page must use, starts.
        const shell::ArticlePage& stored = article.pages[static_cast<size_t>(page - 1)];
        for (int slot = 0; slot <= 17; ++slot) {
          const int y = 47 + 7 * slot;
          std::vector<const shell::PageLine*> lines;
          for (const shell::PageLine& line : stored.lines) {
            if (line.slot == slot) lines.push_back(&line);
          }
          ASSERT_LE(lines.size(), 1u) << "two lines in slot " << slot;
          const int drawnX = LeftmostInk(screen, y, y + 5);
          if (lines.empty()) {
            EXPECT_EQ(drawnX, -1) << "ink in slot " << slot << " which has no line";
            continue;
          }
          const int x = ExpectedX(a, page, slot);
          const Screen alone = DrawnAlone([&] {
            text::DrawMagText(static_cast<int16_t>(x), static_cast<int16_t>(y), lines[0]->text);
          });
          EXPECT_EQ(drawnX, LeftmostInk(alone, y, y + 5)) << "slot " << slot << " should start at x " << x;
        }
      }
    }
  });
  EXPECT_EQ(pagesChecked, 54);
}

TEST_F(ArticlePageTest, NothingOfThePreviousPageSurvives) {
  // Page 3 of "Sharewarowe rodzynki" fills every slot; page 7 stops at y 89.
  Screen afterFull, fresh;
  RunProgram([&] {
    Prepare();
    shell::ShowArticlePage(4, 3, 3);
    shell::ShowArticlePage(4, 3, 7);
    afterFull = ScreenNow();
    std::fill_n(pc::ScreenMemory(), video::kPageSize, uint8_t{0x77});
    shell::ShowArticlePage(4, 3, 7);
    fresh = ScreenNow();
  });
  EXPECT_TRUE(afterFull == fresh);
  EXPECT_EQ(LeftmostInk(fresh, 96, 171), -1);
}

TEST_F(ArticlePageTest, APageKeepsTheCursorAndEndsWithThePause) {
  const struct {
    uint8_t section, entry, page;
    int x, y;
  } cases[] = {
      {1, 1, 1, 310, 185},  // on the next-page button
      {4, 3, 5, 0, 0},
      {6, 1, 1, 639, 199},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.section) + "/" + std::to_string(c.entry) + "/" + std::to_string(c.page));
    machine->mouse.MoveTo(c.x, c.y);
    pc::Nanos start = 0, end = 0;
    RunProgram([&] {
      Prepare();
      start = host.now;
      shell::ShowArticlePage(c.section, c.entry, c.page);
      end = host.now;
    });
    EXPECT_EQ(end - start, pc::Nanos{shell::kPauseMicroseconds} * pc::kMicrosecond);
    EXPECT_EQ(machine->mouse.X(), c.x);
    EXPECT_EQ(machine->mouse.Y(), c.y);
    EXPECT_TRUE(machine->mouse.CursorVisible());
  }
}

// --- The reader's pace ---------------------------------------------------------------

// A way to ask for the next page: the Right arrow or the next-page button.
struct PageWay {
  const char* what;
  void (*press)(pc::Machine&);
  void (*release)(pc::Machine&);
};

const PageWay kPageWays[] = {
    {"Right arrow", [](pc::Machine& m) { m.keyboard.Send(0xE0), m.keyboard.Send(0x4D); },
     [](pc::Machine& m) { m.keyboard.Send(0xE0), m.keyboard.Send(0xCD); }},
    {"next-page button",
     [](pc::Machine& m) {
       m.mouse.MoveTo(312, 186);
       m.mouse.SetButtons(1);
     },
     [](pc::Machine& m) { m.mouse.SetButtons(0); }},
};

// Holds a page step in "Sharewarowe rodzynki" (seven pages) for a while and
// records every page the reader draws. Each background refresh makes driver
// calls, so a service point sees the bare box before every label is drawn: a
// label that follows a bare box is one ShowArticlePage.
class ReaderPaceTest : public ArticlePageTest {
 protected:
  struct Drawn {
    pc::Nanos at;  // from the press
    int page;
  };

  // The presses (from, to) count from the first, which comes 500 ms after the reader began.
  std::vector<Drawn> Hold(const PageWay& way, const std::vector<std::pair<pc::Nanos, pc::Nanos>>& presses) {
    machine = std::make_unique<pc::Machine>(host);
    pc::MakeCurrent(machine.get());
    testing_support::ResetModules();
    shell::Shell = shell::ShellState{};
    host.now = 0;
    std::vector<std::pair<pc::Nanos, int>> seen;
    pc::Nanos pressed = -1;
    RunProgram([&] {
      Prepare();
      input::KeyboardInit();
      std::vector<Screen> labels;  // [0] the bare box, [k] "k / 7"
      labels.push_back(DrawnAlone([] {}));
      for (int page = 1; page <= 7; ++page) {
        labels.push_back(DrawnAlone([&] { shell::DrawPageLabel(Label(page, 7)); }));
      }
      const auto shown = [&](const uint8_t* screen) {
        for (size_t k = 0; k < labels.size(); ++k) {
          bool same = true;
          for (int y = kBoxTop; y <= kBoxBottom && same; ++y) {
            for (int x = kBoxLeft; x <= kBoxRight && same; ++x) {
              same = screen[y * video::kPageWidth + x] == At(labels[k], x, y);
            }
          }
          if (same) return static_cast<int>(k);
        }
        return -1;
      };
      const pc::Nanos start = host.now + 500 * pc::kMillisecond;
      size_t next = 0;  // the press or release due next: press i is 2i, its release 2i + 1
      bool left = false;
      int last = -1;
      host.onPump = [&](pc::FrontPanel&) {
        pc::Machine& m = pc::Current();
        const pc::Nanos now = host.now;
        if (next < 2 * presses.size()) {
          const auto& [from, to] = presses[next / 2];
          const pc::Nanos base = pressed < 0 ? start : pressed;
          if (next % 2 == 0 && now >= base + from) {
            if (pressed < 0) pressed = now;
            way.press(m);
            ++next;
          } else if (next % 2 == 1 && now >= pressed + to) {
            way.release(m);
            ++next;
          }
        } else if (!left && now >= pressed + presses.back().second + 500 * pc::kMillisecond) {
          left = true;  // Up: back to the section menu, the reader returns
          m.keyboard.Send(0xE0);
          m.keyboard.Send(0x48);
        }
        const int k = shown(m.vga.Memory());
        if (k > 0 && last == 0) seen.emplace_back(now, k);
        if (k >= 0) last = k;
      };
      shell::ReadArticle(4, 3);
      host.onPump = nullptr;
      EXPECT_TRUE(left);
    });
    std::vector<Drawn> drawn;
    for (const auto& [at, page] : seen) drawn.push_back({at - pressed, page});
    return drawn;
  }
};

TEST_F(ReaderPaceTest, APressTurnsOnePageAndOnlyAHeldOneRepeats) {
  constexpr pc::Nanos kFrame = pc::kSecond / 70;
  const pc::Nanos pause = pc::Nanos{shell::kPauseMicroseconds} * pc::kMicrosecond;
  const pc::Nanos delay = pc::Nanos{shell::kRepeatDelayMicroseconds} * pc::kMicrosecond;
  const struct {
    const char* hold;
    pc::Nanos length;
    std::vector<int> pages;  // every page drawn from the press on
  } cases[] = {
      {"one frame", kFrame, {2}},
      {"0.2 s", 200 * pc::kMillisecond, {2}},
      {"0.39 s", 390 * pc::kMillisecond, {2}},
      {"just over the delay", delay + 10 * pc::kMillisecond, {2, 3}},
      // Steps at 0, 0.4, 0.56, 0.72 and 0.88 s.
      {"one second", pc::kSecond, {2, 3, 4, 5, 6}},
      // The last page is reached and drawn again while held.
      {"1.5 s", 1500 * pc::kMillisecond, {2, 3, 4, 5, 6, 7, 7, 7}},
  };
  for (const PageWay& way : kPageWays) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(way.what) + " held " + c.hold);
      const std::vector<Drawn> drawn = Hold(way, {{0, c.length}});
      // Page 1 was drawn before the press, at the reader's start.
      ASSERT_FALSE(drawn.empty());
      EXPECT_EQ(drawn.front().page, 1);
      EXPECT_LT(drawn.front().at, 0);
      std::vector<int> pages;
      for (size_t i = 1; i < drawn.size(); ++i) {
        pages.push_back(drawn[i].page);
        // Redraws cost no time on this clock: the first step at the press, the
        // second a delay later, the others one pause apart.
        const pc::Nanos due = i == 1 ? 0 : delay + static_cast<pc::Nanos>(i - 2) * pause;
        EXPECT_EQ(drawn[i].at, due) << "page " << drawn[i].page;
      }
      EXPECT_EQ(pages, c.pages);
    }
  }
}

TEST_F(ReaderPaceTest, QuickPressesTurnAPageEach) {
  // A press released during the delay, and the next one a moment later: each
  // is a fresh press of its own, however short the gap.
  const pc::Nanos ms = pc::kMillisecond;
  const struct {
    const char* what;
    std::vector<std::pair<pc::Nanos, pc::Nanos>> presses;
    std::vector<int> pages;
  } cases[] = {
      {"five presses of 0.2 s, 50 ms apart",
       {{0, 200 * ms}, {250 * ms, 450 * ms}, {500 * ms, 700 * ms}, {750 * ms, 950 * ms}, {1000 * ms, 1200 * ms}},
       {2, 3, 4, 5, 6}},
      {"presses of 0.3 s, one frame apart", {{0, 300 * ms}, {315 * ms, 615 * ms}, {630 * ms, 930 * ms}}, {2, 3, 4}},
      // The second press is held: it repeats after a delay of its own.
      {"a press, then one held for 0.7 s", {{0, 100 * ms}, {300 * ms, 1000 * ms}}, {2, 3, 4, 5}},
  };
  for (const PageWay& way : kPageWays) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(way.what) + ": " + c.what);
      const std::vector<Drawn> drawn = Hold(way, c.presses);
      ASSERT_FALSE(drawn.empty());
      std::vector<int> pages;
      for (size_t i = 1; i < drawn.size(); ++i) pages.push_back(drawn[i].page);
      EXPECT_EQ(pages, c.pages);
    }
  }
}

}  // namespace
