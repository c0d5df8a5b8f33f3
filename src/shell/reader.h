// The article readers: page by page through one article of sections 2 to 5,
// or through the whole of section 1 or 6.
#pragma once

#include <cstdint>

namespace shell {

// The article's page count from the catalogue.
uint8_t PageCount(uint8_t section, uint8_t entry);

void ReadArticle(uint8_t section, uint8_t entry);
void ReadSection(uint8_t section);

}  // namespace shell
