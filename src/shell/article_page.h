// Drawing one page of an article over a fresh copy of the background.
#pragma once

#include <cstdint>

namespace shell {

// Section 1..6, entry 1..the section's article count, page 1..N.
void ShowArticlePage(uint8_t section, uint8_t entry, uint8_t page);

}  // namespace shell
