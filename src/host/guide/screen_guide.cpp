/*
 * Turns the screen the shell describes into text: an address, a window title and a JSON object.
 * ScreenJson calls PlaceOf and TitleOf for two of its members, so a script reading the JSON gets
 * the same strings as a host that calls them directly. Nothing is kept between calls: each result
 * comes from the view passed in and the shell's tables. Names and titles from the catalogue go
 * through MazoviaToUtf8 before they are joined to the UTF-8 literals here.
 */
#include "host/guide/screen_guide.h"

#include <cstdio>

#include "shell/catalogue.h"
#include "shell/credits.h"

namespace host {

namespace {

// These words are the "kind" values the JSON carries, so a change here changes what the page's
// script receives. The return after the switch covers a value outside the enumeration.
const char* KindName(shell::ScreenKind kind) {
  switch (kind) {
    case shell::ScreenKind::kNone: return "none";
    case shell::ScreenKind::kTitle: return "title";
    case shell::ScreenKind::kMainMenu: return "main";
    case shell::ScreenKind::kSectionMenu: return "section";
    case shell::ScreenKind::kArticlePage: return "page";
    case shell::ScreenKind::kCreditsPicture: return "credits";
    case shell::ScreenKind::kLeaving: return "leaving";
  }
  return "none";
}

const char* ActionName(shell::HotSpotAction action) {
  switch (action) {
    case shell::HotSpotAction::kStart: return "start";
    case shell::HotSpotAction::kOpenSection: return "section";
    case shell::HotSpotAction::kOpenArticle: return "article";
    case shell::HotSpotAction::kCredits: return "credits";
    case shell::HotSpotAction::kClose: return "close";
    case shell::HotSpotAction::kPrevPage: return "prev";
    case shell::HotSpotAction::kNextPage: return "next";
    case shell::HotSpotAction::kSectionMenu: return "sectionMenu";
    case shell::HotSpotAction::kMainMenu: return "mainMenu";
    case shell::HotSpotAction::kExit: return "exit";
  }
  return "";
}

// A JSON string of UTF-8 text: the quote, the backslash and control bytes escaped.
void AppendString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

// Leaves a comma behind, so another member must follow: ("page", 3) appends "page":3, with the
// comma. The name is written without escaping.
void AppendField(std::string& out, const char* name, int value) {
  out += '"';
  out += name;
  out += "\":";
  out += std::to_string(value);
  out += ',';
}

std::string SectionName(uint8_t section) {
  // Sections count from 1 and the table from 0. The range test comes first because section - 1
  // would index outside the table for 0.
  if (section < 1 || section > shell::SectionCount) return {};
  return shell::MazoviaToUtf8(shell::kSections[section - 1u].name);
}

}  // namespace

std::string PlaceOf(const shell::ScreenView& view) {
  switch (view.kind) {
    case shell::ScreenKind::kMainMenu:
    case shell::ScreenKind::kCreditsPicture: return "menu";
    case shell::ScreenKind::kSectionMenu: return std::to_string(view.section);
    case shell::ScreenKind::kArticlePage:
      return std::to_string(view.section) + "-" + std::to_string(view.article) + "/" + std::to_string(view.page);
    // The leaving screen has no address either and gets the empty string, like the title.
    case shell::ScreenKind::kNone:
    case shell::ScreenKind::kTitle:
    case shell::ScreenKind::kLeaving: break;
  }
  return {};
}

std::string TitleOf(const shell::ScreenView& view) {
  std::string title = "VORNA #0";
  switch (view.kind) {
    case shell::ScreenKind::kMainMenu:
    case shell::ScreenKind::kCreditsPicture: title += " – menu główne"; break;
    case shell::ScreenKind::kSectionMenu: title += " – " + SectionName(view.section); break;
    case shell::ScreenKind::kArticlePage: {
      const shell::CatalogueEntry* e = shell::FindArticle(view.section, view.article);
      title += " – ";
      // An article the catalogue does not hold is titled with its section's name; the page numbers
      // follow either way.
      title += e != nullptr ? shell::MazoviaToUtf8(e->title) : SectionName(view.section);
      title += " (" + std::to_string(view.page) + "/" + std::to_string(view.pages) + ")";
      break;
    }
    case shell::ScreenKind::kNone:
    case shell::ScreenKind::kTitle:
    case shell::ScreenKind::kLeaving: break;
  }
  return title;
}

std::string ScreenJson(const shell::ScreenView& view) {
  std::string out = "{";
  // The mask keeps the number from turning negative as an int: 0x80000001 is written as 1. A
  // reader of the JSON can compare serials for change but should not expect the full 32 bits.
  AppendField(out, "serial", static_cast<int>(view.serial & 0x7FFFFFFF));
  out += "\"kind\":";
  AppendString(out, KindName(view.kind));
  out += ',';
  AppendField(out, "section", view.section);
  AppendField(out, "article", view.article);
  AppendField(out, "page", view.page);
  AppendField(out, "pages", view.pages);
  out += "\"place\":";
  AppendString(out, PlaceOf(view));
  out += ",\"title\":";
  AppendString(out, TitleOf(view));
  if (view.kind == shell::ScreenKind::kCreditsPicture) {
    // What the credits picture says, for a reader who cannot see it.
    out += ",\"credits\":{\"code\":";
    AppendString(out, shell::kCoderNick);
    out += ",\"graphics\":";
    AppendString(out, shell::kArtistNick);
    out += ",\"group\":";
    AppendString(out, shell::kGroupName);
    out += '}';
  }
  // The comma is written here because both ways to this point, the title string and the credits
  // object, end without one.
  out += ",\"hotSpots\":[";
  for (size_t i = 0; i < view.hotSpots.size(); ++i) {
    const shell::HotSpotView& h = view.hotSpots[i];
    if (i > 0) out += ',';
    out += '{';
    AppendField(out, "x0", h.rect.left);
    AppendField(out, "x1", h.rect.right);
    AppendField(out, "y0", h.rect.top);
    AppendField(out, "y1", h.rect.bottom);
    out += "\"action\":";
    AppendString(out, ActionName(h.action));
    out += ',';
    AppendField(out, "target", h.target);
    // The label goes last: a string appended by AppendString leaves no comma, so the brace can
    // close the object at once.
    out += "\"label\":";
    AppendString(out, h.label);
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace host
