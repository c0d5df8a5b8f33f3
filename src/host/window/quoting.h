// Names and values from outside shown in messages: quoted the way GNU tools
// quote them (shell-escape), so that a control character in an argument
// cannot move the cursor, recolour the terminal or fake another line.
#pragma once

#include <string>
#include <string_view>

namespace host {

// Always in quotes: 'plain', 'a'$'\n''b', 'it'\''s', ''$'\033'. Bytes below
// 0x20, DEL, C1 controls and bytes that are not UTF-8 are written as $'\ooo'
// (\n, \t and their kind by letter); printable UTF-8 stays as it is.
std::string ShellQuote(std::string_view s);

// The same, but a name made only of letters, digits, printable UTF-8 and
// _@%+=:,./- stays bare, as file names in GNU messages do.
std::string ShellQuoteIfNeeded(std::string_view s);

}  // namespace host
