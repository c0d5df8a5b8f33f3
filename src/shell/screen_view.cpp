/*
 * Each Describe function rebuilds the one shared description, Shell.Shown: it calls Begin to clear
 * it, fills in the section and page fields where the screen has them, and appends hot spots
 * through Add. The button and menu-slot rectangles are the ones the hot-spot tests use, so a
 * described button lies where a click is accepted. Titles and section names pass through
 * MazoviaToUtf8 first.
 */
#include "shell/screen_view.h"

#include "shell/catalogue.h"
#include "shell/shell_state.h"
#include "text/mag_letters.h"

namespace shell {

namespace {

// The whole picture, for the screens that answer a press anywhere.
constexpr HotRect kWholeScreen{0, 639, 0, 199};

// Encodes one to three bytes, enough for code points up to U+FFFF. For example, U+0105 takes the
// middle branch and gives C4 85.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A new description: what was there before is gone, the serial moves on.
ScreenView& Begin(ScreenKind kind) {
  ScreenView& v = Shell.Shown;
  // Taken before the reset below, which would put the serial back to 0.
  const uint32_t serial = v.serial + 1;
  v = ScreenView{};
  v.kind = kind;
  v.serial = serial;
  return v;
}

void Add(ScreenView& v, HotRect rect, HotSpotAction action, std::string label, uint8_t target = 0) {
  v.hotSpots.push_back({rect, action, target, std::move(label)});
}

// The buttons of the bottom bar, left to right, as a page shows them.
void AddPageButtons(ScreenView& v, bool ownMenu) {
  Add(v, kPrevPageRect, HotSpotAction::kPrevPage, "poprzednia strona");
  Add(v, kNextPageRect, HotSpotAction::kNextPage, "następna strona");
  if (ownMenu) {
    Add(v, kSectionMenuRect, HotSpotAction::kSectionMenu, "menu działu");
  } else {
    Add(v, kSectionMenuRect, HotSpotAction::kMainMenu, "menu główne");
  }
  Add(v, kMainMenuRect, HotSpotAction::kMainMenu, "menu główne");
  Add(v, kExitRect, HotSpotAction::kExit, "wyjście");
}

// The range test comes first because section 0 would wrap the index below.
bool HasOwnMenu(uint8_t section) {
  return section >= 1 && section <= SectionCount && !kSections[section - 1u].heading.text.empty();
}

}  // namespace

const ScreenView& ShownScreen() { return Shell.Shown; }

std::string MazoviaToUtf8(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    // Plain char may be signed, and a negative value would widen to a huge char32_t.
    const auto code = static_cast<uint8_t>(ch);
    char32_t c = code;
    if (code >= 0x80) {
      // Stays as the replacement character when no table entry matches.
      c = U'\uFFFD';
      for (const text::PolishLetter& l : text::kPolishLetters) {
        if (l.code == code) c = l.unicode;
      }
    }
    AppendUtf8(out, c);
  }
  return out;
}

void DescribeTitle() {
  ScreenView& v = Begin(ScreenKind::kTitle);
  Add(v, kWholeScreen, HotSpotAction::kStart, "otwórz numer");
}

void DescribeMainMenu() {
  ScreenView& v = Begin(ScreenKind::kMainMenu);
  Add(v, kLogoRect, HotSpotAction::kCredits, "logo: autorzy numeru");
  for (int s = 1; s <= SectionCount; ++s) {
    // Slots and targets count from 1, the array from 0.
    Add(v, MenuSlotRect(s), HotSpotAction::kOpenSection, MazoviaToUtf8(kSections[static_cast<size_t>(s - 1)].name),
        static_cast<uint8_t>(s));
  }
  Add(v, kExitRect, HotSpotAction::kExit, "wyjście");
}

void DescribeSectionMenu(uint8_t section) {
  ScreenView& v = Begin(ScreenKind::kSectionMenu);
  v.section = section;
  for (const CatalogueEntry& e : kCatalogue) {
    if (e.section == section) {
      // The slot follows the entry number, not the position in the catalogue.
      Add(v, MenuSlotRect(e.entry), HotSpotAction::kOpenArticle, MazoviaToUtf8(e.title), e.entry);
    }
  }
  // In a section menu both buttons lead back to the main menu.
  Add(v, kSectionMenuRect, HotSpotAction::kMainMenu, "menu główne");
  Add(v, kMainMenuRect, HotSpotAction::kMainMenu, "menu główne");
  Add(v, kExitRect, HotSpotAction::kExit, "wyjście");
}

void DescribeArticlePage(uint8_t section, uint8_t entry, uint8_t page) {
  ScreenView& v = Begin(ScreenKind::kArticlePage);
  const CatalogueEntry* e = FindArticle(section, entry);
  v.section = section;
  v.article = entry;
  // An article that is not found counts as one page, the same fallback as in PageCount. The page
  // is stored unchecked; the readers clamp it beforehand.
  v.pages = e != nullptr ? e->pageCount : 1;
  v.page = page;
  AddPageButtons(v, HasOwnMenu(section));
}

void DescribeCreditsPicture() {
  ScreenView& v = Begin(ScreenKind::kCreditsPicture);
  Add(v, kWholeScreen, HotSpotAction::kClose, "zamknij");
}

// Leaves the hot-spot list empty, yet the serial still advances.
void DescribeLeaving() { (void)Begin(ScreenKind::kLeaving); }

}  // namespace shell
