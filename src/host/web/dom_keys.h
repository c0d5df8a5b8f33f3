// A browser's names of key places (KeyboardEvent.code) as USB HID usages,
// the numbering the scan-code table is kept in.
#pragma once

#include <optional>
#include <string_view>

namespace host {

// The usage of the key at that place, or none for a name the table lacks.
std::optional<int> UsageByDomCode(std::string_view code);

}  // namespace host
