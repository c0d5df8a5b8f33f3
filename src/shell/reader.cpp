#include "shell/reader.h"

#include "input/mouse.h"
#include "pc/pc.h"
#include "shell/article_page.h"
#include "shell/content.h"
#include "shell/main_program.h"
#include "shell/screen_layout.h"
#include "shell/screen_view.h"
#include "shell/shell_state.h"

namespace shell {

namespace {

// Waits until one hot spot is active, reading the pointer on every pass.
void WaitForRequest() {
  for (;;) {
    input::MouseRead(Shell.MouseX, Shell.MouseY);
    if (HotSpotExit() || HotSpotPrevPage() || HotSpotNextPage() || HotSpotSectionMenu() ||
        HotSpotMainMenu()) {
      return;
    }
  }
}

// How often the repeat delay looks at the keys and the button.
constexpr uint32_t kRepeatPollMicroseconds = 10'000;

// The page-step requests that one look of the reader found active.
struct PageSteps {
  bool next = false, prev = false;
  bool operator==(const PageSteps&) const = default;
};

// After a page turned by a fresh press (one not active at the reader's last
// look), the next step waits as a keyboard's typematic delay does: a
// deliberate press turns one page, and only a held one repeats. The wait
// ends as soon as the requests change. Returns the page steps last seen.
PageSteps WaitForRepeatDelay(PageSteps steps, PageSteps before) {
  const bool fresh = (steps.next && !before.next) || (steps.prev && !before.prev);
  if (!fresh) return steps;
  // The page's pause has already taken its part of the delay.
  for (uint32_t waited = kPauseMicroseconds; waited < kRepeatDelayMicroseconds;
       waited += kRepeatPollMicroseconds) {
    input::MouseRead(Shell.MouseX, Shell.MouseY);
    const PageSteps now{HotSpotNextPage(), HotSpotPrevPage()};
    if (now != steps || HotSpotExit() || HotSpotSectionMenu() || HotSpotMainMenu()) return now;
    pc::BiosWait(kRepeatPollMicroseconds);
  }
  return steps;
}

uint8_t Clamp(int page, uint8_t count) {
  if (page > count) page = count;
  if (page < 1) page = 1;
  return static_cast<uint8_t>(page);
}

}  // namespace

uint8_t PageCount(uint8_t section, uint8_t entry) {
  if (section < 1 || section > 6) return 1;
  const auto& articles = ArticleTable[section].articles;
  if (entry < 1 || entry > articles.size()) return 1;
  return articles[entry - 1u].pageCount;
}

void ReadArticle(uint8_t section, uint8_t entry) {
  const uint8_t count = PageCount(section, entry);
  int page = 1;
  ShowMenuBackground();
  ShowArticlePage(section, entry, 1);
  DescribeArticlePage(section, entry, 1);
  bool backToSection = false, backToMain = false, exit = false;
  PageSteps seen;
  for (;;) {
    backToSection = backToMain = exit = false;
    Shell.BackToMainMenu = false;
    WaitForRequest();
    const PageSteps steps{HotSpotNextPage(), HotSpotPrevPage()};
    if (steps.next) ++page;
    if (steps.prev) --page;
    if (HotSpotSectionMenu()) backToSection = true;
    if (HotSpotMainMenu()) backToMain = true;
    if (HotSpotExit()) exit = true;
    page = Clamp(page, count);
    if (backToSection || backToMain || exit) break;
    ShowArticlePage(section, entry, static_cast<uint8_t>(page));
    DescribeArticlePage(section, entry, static_cast<uint8_t>(page));
    seen = WaitForRepeatDelay(steps, seen);
  }
  if (backToMain) Shell.BackToMainMenu = true;
  if (exit) ExitWithCredits();
}

void ReadSection(uint8_t section) {
  const uint8_t count = PageCount(section, 1);
  ShowMenuBackground();
  ShowArticlePage(section, 1, 1);
  DescribeArticlePage(section, 1, 1);
  int page = 1;
  PageSteps seen;
  for (;;) {
    WaitForRequest();
    PageSteps steps;
    steps.prev = HotSpotPrevPage();
    steps.next = HotSpotNextPage();
    if (steps.prev) --page;
    if (steps.next) ++page;
    if (HotSpotExit()) ExitWithCredits();
    if (HotSpotSectionMenu()) return;
    if (HotSpotMainMenu()) return;
    page = Clamp(page, count);
    ShowArticlePage(section, 1, static_cast<uint8_t>(page));
    DescribeArticlePage(section, 1, static_cast<uint8_t>(page));
    if (HotSpotExit()) return;
    seen = WaitForRepeatDelay(steps, seen);
  }
}

}  // namespace shell
