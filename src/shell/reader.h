// The article readers: page by page through one article of sections 2 to 5,
// or through the whole of section 1 or 6.
#pragma once

#include <cstdint>

namespace shell {

// How long a fresh press of a page step is held before the page steps on, on
// the PC's clock; the page's own pause counts towards it.
constexpr uint32_t kRepeatDelayMicroseconds = 400'000;

// The article's page count from the catalogue.
uint8_t PageCount(uint8_t section, uint8_t entry);

void ReadArticle(uint8_t section, uint8_t entry);
void ReadSection(uint8_t section);

}  // namespace shell
