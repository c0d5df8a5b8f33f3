// Drawing one page of an article.
#include "shell/article_page.h"

#include "shell/content.h"
#include "shell/screen_layout.h"
#include "text/mag_text.h"

namespace shell {

void ShowArticlePage(uint8_t section, uint8_t entry, uint8_t page) {
  // Callers pass valid numbers; anything else draws the bare background.
  ShowPageBackground();
  if (section >= 1 && section <= 6) {
    const auto& articles = ArticleTable[section].articles;
    if (entry >= 1 && entry <= articles.size() && page >= 1 && page <= articles[entry - 1u].pages.size()) {
      const ArticlePage& p = articles[entry - 1u].pages[page - 1u];
      DrawPageLabel(p.label);
      for (const PageLine& line : p.lines) text::DrawMagText(line.x, SlotY(line.slot), line.text);
    }
  }
  PauseBriefly();
}

}  // namespace shell
