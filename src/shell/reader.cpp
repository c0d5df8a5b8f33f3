// The article readers.
#include "shell/reader.h"

#include "input/mouse.h"
#include "shell/article_page.h"
#include "shell/content.h"
#include "shell/main_program.h"
#include "shell/screen_layout.h"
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
  bool backToSection = false, backToMain = false, exit = false;
  for (;;) {
    backToSection = backToMain = exit = false;
    Shell.BackToMainMenu = false;
    WaitForRequest();
    if (HotSpotNextPage()) ++page;
    if (HotSpotPrevPage()) --page;
    if (HotSpotSectionMenu()) backToSection = true;
    if (HotSpotMainMenu()) backToMain = true;
    if (HotSpotExit()) exit = true;
    page = Clamp(page, count);
    if (backToSection || backToMain || exit) break;
    ShowArticlePage(section, entry, static_cast<uint8_t>(page));
  }
  if (backToMain) Shell.BackToMainMenu = true;
  if (exit) ExitWithCredits();
}

void ReadSection(uint8_t section) {
  const uint8_t count = PageCount(section, 1);
  ShowMenuBackground();
  ShowArticlePage(section, 1, 1);
  int page = 1;
  for (;;) {
    WaitForRequest();
    if (HotSpotPrevPage()) --page;
    if (HotSpotNextPage()) ++page;
    if (HotSpotExit()) ExitWithCredits();
    if (HotSpotSectionMenu()) return;
    if (HotSpotMainMenu()) return;
    page = Clamp(page, count);
    ShowArticlePage(section, 1, static_cast<uint8_t>(page));
    if (HotSpotExit()) return;
  }
}

}  // namespace shell
