/*
 * Reads the name of a place, finds the way there one step at a time and turns each step into timed
 * key and mouse input. NextStep keeps no route: it looks at the shown screen and the goal and
 * picks one action, so a journey can start from any screen. Travel::Look adds what NextStep leaves
 * out, the settling time, the limits and the final state, and has to be called again and again
 * with the machine's clock. It only appends inputs; the host passes each to GiveTo once its time
 * has come.
 */
#include "host/guide/travel.h"

#include <algorithm>
#include <cstdio>

#include "shell/catalogue.h"

namespace host {

namespace {

constexpr int64_t kMillisecond = 1'000'000;
// The title's key: Space, which nothing after the title answers.
constexpr uint8_t kSpaceMake = 0x39;
// In scan code set 1 a release is the press code with the top bit set: 0x39 is followed by 0xB9.
constexpr uint8_t kBreakBit = 0x80;
// A tap as a hand makes it: the pointer arrives a couple of frames before
// the press (a press with the move would meet the position read before it),
// and the release follows while the press is still a short one.
constexpr int64_t kPressAfterMove = 30 * kMillisecond;
constexpr int64_t kReleaseAfterPress = 50 * kMillisecond;
// More steps than any way through the issue takes: a journey past it goes round.
constexpr int kMostSteps = 40;

// An empty heading marks a section without a menu. The range test comes first, so any int may be
// passed.
bool HasOwnMenu(int section) {
  return section >= 1 && section <= shell::SectionCount &&
         !shell::kSections[static_cast<size_t>(section - 1)].heading.text.empty();
}

// One digit 1..9: every id of the issue is one.
std::optional<uint8_t> Digit(std::string_view s) {
  // The length is tested before s[0] is read, since "2-" leads here with an empty text. "0" and
  // "12" are refused too.
  if (s.size() != 1 || s[0] < '1' || s[0] > '9') return std::nullopt;
  return static_cast<uint8_t>(s[0] - '0');
}

// The two public parsers differ only in pageMark. With '/', "2-4/3" splits into section 2, article
// 4 and page 3; with ':' no mark is found, "4/3" is not a single digit and the text is refused.
std::optional<Place> ParseWith(std::string_view text, char pageMark) {
  if (text == "menu") return Place{};
  const size_t dash = text.find('-');
  // Without a dash, npos is the length here and substr takes the whole text.
  const auto section = Digit(text.substr(0, dash));
  if (!section || *section > shell::SectionCount) return std::nullopt;
  if (dash == std::string_view::npos) {
    if (HasOwnMenu(*section)) return Place{Place::Kind::kSectionMenu, *section, 0, 0};
    return Place{Place::Kind::kPage, *section, 1, 1};
  }
  const std::string_view rest = text.substr(dash + 1);
  const size_t mark = rest.find(pageMark);
  const auto article = Digit(rest.substr(0, mark));
  // No mark means page 1, but a mark with nothing after it, as in "2-4/", is refused.
  const auto page = mark == std::string_view::npos ? std::optional<uint8_t>(1) : Digit(rest.substr(mark + 1));
  if (!article || !page) return std::nullopt;
  const shell::CatalogueEntry* e = shell::FindArticle(*section, *article);
  // Digit has already ruled out page 0; the catalogue sets the upper limit.
  if (e == nullptr || *page > e->pageCount) return std::nullopt;
  return Place{Place::Kind::kPage, *section, *article, *page};
}

// A negative target matches any. The first match wins, and the pointer leads into view.hotSpots,
// so it must not outlive the view.
const shell::HotSpotView* Find(const shell::ScreenView& view, shell::HotSpotAction action, int target = -1) {
  for (const shell::HotSpotView& h : view.hotSpots) {
    if (h.action == action && (target < 0 || h.target == target)) return &h;
  }
  return nullptr;
}

// Aims at the middle of the spot: 244..274 by 180..193 gives (259, 186). A spot the screen does
// not offer ends the journey, so callers can pass Find's result unchecked.
Step ClickOn(const shell::HotSpotView* spot) {
  if (spot == nullptr) return {Step::Kind::kGiveUp};
  return {Step::Kind::kClick, (spot->rect.left + spot->rect.right) / 2, (spot->rect.top + spot->rect.bottom) / 2};
}

}  // namespace

std::optional<Place> ParseOpenPlace(std::string_view text) { return ParseWith(text, ':'); }
std::optional<Place> ParseHashPlace(std::string_view text) { return ParseWith(text, '/'); }

// The page is written even when it is 1, and with '/' whatever form the place was read from:
// "2-4:3" on the command line is named "2-4/3".
std::string PlaceName(const Place& place) {
  switch (place.kind) {
    case Place::Kind::kMainMenu: return "menu";
    case Place::Kind::kSectionMenu: return std::to_string(place.section);
    case Place::Kind::kPage:
      return std::to_string(place.section) + "-" + std::to_string(place.article) + "/" + std::to_string(place.page);
  }
  return {};
}

// The credits picture does not count as the main menu here, though PlaceOf gives both the same
// address; NextStep closes the picture first.
bool IsAt(const shell::ScreenView& view, const Place& place) {
  switch (place.kind) {
    case Place::Kind::kMainMenu: return view.kind == shell::ScreenKind::kMainMenu;
    case Place::Kind::kSectionMenu:
      return view.kind == shell::ScreenKind::kSectionMenu && view.section == place.section;
    case Place::Kind::kPage:
      return view.kind == shell::ScreenKind::kArticlePage && view.section == place.section &&
             view.article == place.article && view.page == place.page;
  }
  return false;
}

Step NextStep(const shell::ScreenView& view, const Place& place) {
  using shell::HotSpotAction;
  // The cases below rely on this test: on the right article the page must differ, so one that is
  // not greater is smaller, and on the main menu the goal has a section.
  if (IsAt(view, place)) return {Step::Kind::kDone};
  switch (view.kind) {
    case shell::ScreenKind::kNone: return {Step::Kind::kWait};
    case shell::ScreenKind::kTitle: return {Step::Kind::kKey};
    case shell::ScreenKind::kLeaving: return {Step::Kind::kGiveUp};
    case shell::ScreenKind::kCreditsPicture: return ClickOn(Find(view, HotSpotAction::kClose));
    case shell::ScreenKind::kMainMenu: return ClickOn(Find(view, HotSpotAction::kOpenSection, place.section));
    case shell::ScreenKind::kSectionMenu:
      if (place.kind == Place::Kind::kPage && place.section == view.section) {
        return ClickOn(Find(view, HotSpotAction::kOpenArticle, place.article));
      }
      return ClickOn(Find(view, HotSpotAction::kMainMenu));
    case shell::ScreenKind::kArticlePage:
      if (place.kind == Place::Kind::kPage && place.section == view.section && place.article == view.article) {
        // One page a step: from page 1 to page 3 takes two clicks, each on a newly shown screen.
        return ClickOn(Find(view, place.page > view.page ? HotSpotAction::kNextPage : HotSpotAction::kPrevPage));
      }
      // Within a section with a menu of its own, its menu is the way on.
      if (place.kind != Place::Kind::kMainMenu && place.section == view.section && HasOwnMenu(view.section)) {
        return ClickOn(Find(view, HotSpotAction::kSectionMenu));
      }
      return ClickOn(Find(view, HotSpotAction::kMainMenu));
  }
  return {Step::Kind::kGiveUp};
}

void Travel::Look(const shell::ScreenView& view, int64_t now, std::vector<TravelInput>& out) {
  if (state_ != State::kGoing) return;
  // A new serial restarts the clock and allows one more step. seen_ is needed for the first call,
  // when the screen's serial may happen to equal the initial 0.
  if (!seen_ || view.serial != serial_) {
    seen_ = true;
    serial_ = view.serial;
    since_ = now;
    acted_ = false;
  }
  // This has to come before the acted_ test below, or a step that led nowhere would leave the
  // journey going for good. Counting from the later of the two times keeps the step's own length
  // out of the wait.
  if (now - std::max(since_, stepDue_) > kStuckAfter) {
    state_ = State::kGaveUp;
    return;
  }
  // A screen may change on the press, before the release is due. For a click begun at 0 ms the
  // release is due at 80 ms; if the new screen is seen at 40 ms, the next step waits until 140 ms,
  // not 100.
  if (acted_ || now < since_ + kSettle || now < stepDue_ + kSettle) return;
  const Step step = NextStep(view, place_);
  switch (step.kind) {
    case Step::Kind::kWait: return;
    case Step::Kind::kDone: state_ = State::kArrived; return;
    case Step::Kind::kGiveUp: state_ = State::kGaveUp; return;
    case Step::Kind::kKey:
    case Step::Kind::kClick: break;
  }
  // The count includes this step, so the 41st gives up before any of its input is appended.
  if (++steps_ > kMostSteps) {
    state_ = State::kGaveUp;
    return;
  }
  acted_ = true;
  if (step.kind == Step::Kind::kKey) {
    out.push_back({TravelInput::Kind::kKey, kSpaceMake, 0, now});
    out.push_back({TravelInput::Kind::kKey, kSpaceMake | kBreakBit, 0, now + kReleaseAfterPress});
    stepDue_ = now + kReleaseAfterPress;
  } else {
    out.push_back({TravelInput::Kind::kMove, step.x, step.y, now});
    out.push_back({TravelInput::Kind::kButtons, 1, 0, now + kPressAfterMove});
    out.push_back({TravelInput::Kind::kButtons, 0, 0, now + kPressAfterMove + kReleaseAfterPress});
    stepDue_ = now + kPressAfterMove + kReleaseAfterPress;
  }
}

// Goes through the catalogue once per section, so lines are grouped by section whatever the order
// of the entries. A section without a menu gets no line of its own.
std::string IssueListing() {
  std::string out = "menu            menu główne\n";
  for (int s = 1; s <= shell::SectionCount; ++s) {
    const shell::CatalogueSection& section = shell::kSections[static_cast<size_t>(s - 1)];
    if (HasOwnMenu(s)) out += std::to_string(s) + "               " + shell::MazoviaToUtf8(section.name) + "\n";
    for (const shell::CatalogueEntry& e : shell::kCatalogue) {
      if (e.section != s) continue;
      char head[32];
      // The space in place of the "s" keeps the titles in one column.
      std::snprintf(head, sizeof head, "%d-%d  %d page%s ", e.section, e.entry, e.pageCount,
                    e.pageCount == 1 ? " " : "s");
      out += head;
      out += "   " + shell::MazoviaToUtf8(e.title) + "\n";
    }
  }
  return out;
}

// Does not look at due: the caller has to hold an input back until then. Buttons takes the whole
// set now held, so a release is sent as 0.
void GiveTo(pc::FrontPanel& panel, const TravelInput& input) {
  switch (input.kind) {
    case TravelInput::Kind::kKey: panel.Key(static_cast<uint8_t>(input.a)); break;
    case TravelInput::Kind::kMove: panel.PointerTo(input.a, input.b); break;
    case TravelInput::Kind::kButtons: panel.Buttons(static_cast<uint16_t>(input.a)); break;
  }
}

}  // namespace host
