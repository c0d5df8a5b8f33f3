// Quoting for messages: what a terminal would act on never reaches it raw,
// and the quoted form is one a shell reads back as the same bytes.
#include "host/window/quoting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct QuoteCase {
  std::string in, always, ifNeeded;
};

TEST(QuotingTest, QuotesAsGnuShellEscapeDoes) {
  const std::vector<QuoteCase> cases = {
      {"plain", "'plain'", "plain"},
      {"/usr/share/vorna", "'/usr/share/vorna'", "/usr/share/vorna"},
      {"", "''", "''"},
      {"two words", "'two words'", "'two words'"},
      {"640x480\n\x1b[31mRED", "'640x480'$'\\n\\033''[31mRED'", "'640x480'$'\\n\\033''[31mRED'"},
      {"a\tb", "'a'$'\\t''b'", "'a'$'\\t''b'"},
      {"\x1b", "''$'\\033'", "''$'\\033'"},
      {"end\r", "'end'$'\\r'", "'end'$'\\r'"},
      {"\a\b\f\v\x7f", "''$'\\a\\b\\f\\v\\177'", "''$'\\a\\b\\f\\v\\177'"},
      {"it's", "'it'\\''s'", "'it'\\''s'"},
      {"$HOME", "'$HOME'", "'$HOME'"},
      {"~/x", "'~/x'", "'~/x'"},
      // Printable UTF-8 as it is; C1 controls, lone and overlong bytes as octal.
      {"Obrazy/zdjęcia", "'Obrazy/zdjęcia'", "Obrazy/zdjęcia"},
      {"\xc2\x9b"
       "31m",
       "''$'\\302\\233''31m'", "''$'\\302\\233''31m'"},
      {"\xc4", "''$'\\304'", "''$'\\304'"},
      {"\xc0\xaf", "''$'\\300\\257'", "''$'\\300\\257'"},
      {"\xed\xa0\x80", "''$'\\355\\240\\200'", "''$'\\355\\240\\200'"},
      {"\xf0\x9f\x98\x80", "'\xf0\x9f\x98\x80'", "\xf0\x9f\x98\x80"},
  };
  for (const QuoteCase& c : cases) {
    SCOPED_TRACE(c.always);
    EXPECT_EQ(host::ShellQuote(c.in), c.always);
    EXPECT_EQ(host::ShellQuoteIfNeeded(c.in), c.ifNeeded);
  }
}

// Plain single quotes, which /bin/sh (not only bash) reads.
std::string PosixQuote(const std::string& s) {
  std::string out = "'";
  for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// bash reads every quoted form back as the bytes it came from.
TEST(QuotingTest, TheShellReadsItBack) {
  if (std::system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "no bash";
  for (const std::string in : {"640x480\n\x1b[31mRED", "it's", "a'\n'b", "\xc2\x9b\xc4 x",
                               "$(true)`true`\\", "\x01\x1f\x7f"}) {
    const std::string quoted = host::ShellQuote(in);
    SCOPED_TRACE(quoted);
    const std::string command = "bash -c " + PosixQuote("printf %s " + quoted) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string back;
    char buffer[256];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) back.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(back, in);
  }
}

}  // namespace
