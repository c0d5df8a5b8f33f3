// The catalogue as the content compiler reads it: the shell's own
// catalogue and page geometry, which the magazine's menus and pages use too.
#pragma once

#include <span>

#include "shell/catalogue.h"
#include "shell/content.h"

namespace contentc {

using shell::CatalogueEntry;
using shell::FirstPageShape;
using shell::PageSpan;

using shell::DefaultX;
using shell::FirstIndentedSlot;
using shell::IndentedX;
using shell::MaxLineBytes;
using shell::MaxSlot;
using shell::PenLimit;
using shell::SectionCount;
using shell::SlotY;

std::span<const CatalogueEntry> Catalogue();

// The catalogue entry of an article, or nullptr.
const CatalogueEntry* FindArticle(int section, int entry);

}  // namespace contentc
