// The catalogue as the content compiler reads it.
#include "catalogue.h"

namespace contentc {

std::span<const CatalogueEntry> Catalogue() { return shell::Catalogue(); }

const CatalogueEntry* FindArticle(int section, int entry) { return shell::FindArticle(section, entry); }

}  // namespace contentc
