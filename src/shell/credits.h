// Who made the issue: the two nicknames and the group, shown by the credits
// picture and by the exit screen's box.
#pragma once

#include <string_view>

namespace shell {

inline constexpr std::string_view kCoderNick = "ZGRZYT";   // code
inline constexpr std::string_view kArtistNick = "KRESKA";  // graphics
inline constexpr std::string_view kGroupName = "ISKRA";

// The exit screen's nickname fields hold exactly six characters.
static_assert(kCoderNick.size() == 6 && kArtistNick.size() == 6);

}  // namespace shell
