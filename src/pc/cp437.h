// Code page 437 bytes as Unicode text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

char32_t Cp437ToUnicode(uint8_t byte);
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace pc
