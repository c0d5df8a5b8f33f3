// The command line: every option, its spellings, and each kind of mistake.
#include "host/window/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using host::CommandLine;
using host::ParseCommandLine;
using Action = CommandLine::Action;

// Parses with no settings from a configuration file. The list holds the arguments alone, without
// the program's name, so an empty list is a plain start.
CommandLine Parse(std::vector<std::string_view> args) {
  return ParseCommandLine(args);
}

// A command line and the whole result expected of it. A width and height of 0 mean that no size
// was asked for, and an empty dir or shots that no folder was named.
struct GoodCase {
  std::vector<std::string_view> args;
  Action action;
  std::string dir;
  int width, height;
  bool fullscreen, integer;
  std::string shots;
};

TEST(CommandLineTest, ReadsEveryOptionInEachSpelling) {
  // Among the actions the order of the options does not count: help beats version and version
  // beats list, whichever comes first. For settings such as the window size or a --no- pair, the
  // last one given holds. Options after an action are still read, so "--li --fullscreen" lists and
  // also sets fullscreen.
  const std::vector<GoodCase> cases = {
      {{}, Action::Run, "", 0, 0, false, false, ""},
      {{"data"}, Action::Run, "data", 0, 0, false, false, ""},
      {{"--dir", "data"}, Action::Run, "data", 0, 0, false, false, ""},
      {{"--dir=data"}, Action::Run, "data", 0, 0, false, false, ""},
      {{"--di=data"}, Action::Run, "data", 0, 0, false, false, ""},  // an unambiguous prefix
      {{"--fullscreen"}, Action::Run, "", 0, 0, true, false, ""},
      {{"--full"}, Action::Run, "", 0, 0, true, false, ""},
      {{"--integer"}, Action::Run, "", 0, 0, false, true, ""},
      {{"--window", "1280x960"}, Action::Run, "", 1280, 960, false, false, ""},
      {{"--window=800X600"}, Action::Run, "", 800, 600, false, false, ""},
      {{"--window=1x1"}, Action::Run, "", 1, 1, false, false, ""},
      {{"--window=16384x16384"}, Action::Run, "", 16384, 16384, false, false, ""},
      {{"--window=640x480", "--window=320x240"},
       Action::Run,
       "",
       320,
       240,
       false,
       false,
       ""},  // the last wins
      {{"--shots", "/tmp/s"}, Action::Run, "", 0, 0, false, false, "/tmp/s"},
      {{"--shots=p", "--integer", "x", "--fullscreen"}, Action::Run, "x", 0, 0, true, true, "p"},
      {{"--", "--help"}, Action::Run, "--help", 0, 0, false, false, ""},  // an operand after --
      {{"-"}, Action::Run, "-", 0, 0, false, false, ""},
      {{"--list"}, Action::List, "", 0, 0, false, false, ""},
      {{"--li", "--fullscreen"}, Action::List, "", 0, 0, true, false, ""},
      {{"--list", "--version"}, Action::Version, "", 0, 0, false, false, ""},
      {{"--help", "--list"}, Action::Help, "", 0, 0, false, false, ""},
      {{"--help"}, Action::Help, "", 0, 0, false, false, ""},
      {{"--h"}, Action::Help, "", 0, 0, false, false, ""},
      {{"--version"}, Action::Version, "", 0, 0, false, false, ""},
      {{"--version", "--help"}, Action::Help, "", 0, 0, false, false, ""},  // help wins, as in GNU
                                                                            // tools
      {{"--help", "some/folder"}, Action::Help, "some/folder", 0, 0, false, false, ""},
      {{"-h"}, Action::Help, "", 0, 0, false, false, ""},
      {{"-V"}, Action::Version, "", 0, 0, false, false, ""},
      {{"-V", "-h"}, Action::Help, "", 0, 0, false, false, ""},
      {{"-Vh"}, Action::Help, "", 0, 0, false, false, ""},  // short options together
      {{"-VV", "x"}, Action::Version, "x", 0, 0, false, false, ""},
      {{"--fullscreen", "--no-fullscreen"}, Action::Run, "", 0, 0, false, false, ""},
      {{"--no-fullscreen", "--fullscreen"}, Action::Run, "", 0, 0, true, false, ""},
      {{"--integer", "--no-i"}, Action::Run, "", 0, 0, false, false, ""},
      {{"--no-f", "--int"}, Action::Run, "", 0, 0, false, true, ""},
  };
  for (const GoodCase& c : cases) {
    std::string joined;
    // The arguments are joined so that a failure shows the command line it belongs to.
    for (auto a : c.args) joined += std::string(a) + " ";
    SCOPED_TRACE(joined);
    const CommandLine cl = Parse(c.args);
    EXPECT_EQ(cl.action, c.action) << cl.error;
    EXPECT_EQ(cl.dir, c.dir);
    EXPECT_EQ(cl.window.width, c.width);
    EXPECT_EQ(cl.window.height, c.height);
    EXPECT_EQ(cl.window.fullscreen, c.fullscreen);
    EXPECT_EQ(cl.window.integer, c.integer);
    EXPECT_EQ(cl.window.shotsDir, c.shots);
    // No row asks for verbose, so it has to stay off in all of them.
    EXPECT_FALSE(cl.window.verbose);
    // Text in error goes with Action::Error alone; a good command line leaves it empty.
    EXPECT_TRUE(cl.error.empty());
  }
}

TEST(CommandLineTest, VerboseIsOnlyWhatItSaysAndSpellsLikeTheOthers) {
  // The prefix "--verb" is long enough to rule out --version. One letter less, "--ver", fits both
  // options, and the message then lists the candidates.
  for (std::string_view arg : {"--verbose", "--verb"}) {
    SCOPED_TRACE(arg);
    const CommandLine cl = Parse({arg});
    EXPECT_EQ(cl.action, Action::Run);
    EXPECT_TRUE(cl.window.verbose);
    EXPECT_FALSE(cl.window.fullscreen);
  }
  EXPECT_EQ(Parse({"--ver"}).error,
            "vorna: option '--ver' is ambiguous; possibilities: '--verbose' '--version'");
}

// The configuration file's settings hold where the command line is silent.
TEST(CommandLineTest, TheCommandLineOverridesTheConfigurationFile) {
  // Each of these values differs from what an empty command line gives by itself, so a setting
  // that fell back to its default would show up below.
  host::WindowOptions file;
  file.fullscreen = true;
  file.integer = true;
  file.width = 640;
  file.height = 480;
  file.shotsDir = "/from/file";
  struct Case {
    std::vector<std::string_view> args;
    bool fullscreen, integer;
    int width, height;
    std::string shots;
  };
  // An option replaces its own setting and leaves the others as the file has them: --no-fullscreen
  // clears fullscreen while integer stays true. A window size replaces width and height together.
  const std::vector<Case> cases = {
      {{}, true, true, 640, 480, "/from/file"},
      {{"--no-fullscreen"}, false, true, 640, 480, "/from/file"},
      {{"--no-integer"}, true, false, 640, 480, "/from/file"},
      {{"--window=800x600"}, true, true, 800, 600, "/from/file"},
      {{"--shots", "here"}, true, true, 640, 480, "here"},
      {{"data", "--verbose"}, true, true, 640, 480, "/from/file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    // The file's settings go in as the starting values, and the arguments are laid over them.
    const CommandLine cl = ParseCommandLine(c.args, file);
    EXPECT_EQ(cl.action, Action::Run) << cl.error;
    EXPECT_EQ(cl.window.fullscreen, c.fullscreen);
    EXPECT_EQ(cl.window.integer, c.integer);
    EXPECT_EQ(cl.window.width, c.width);
    EXPECT_EQ(cl.window.height, c.height);
    EXPECT_EQ(cl.window.shotsDir, c.shots);
  }
}

// A faulty command line and its message, compared in full, so any change of wording in the parser
// has to be made here too.
struct BadCase {
  std::vector<std::string_view> args;
  std::string error;
};

TEST(CommandLineTest, NamesTheFaultInOneLine) {
  // A single dash starts a group of letters, so "-fullscreen" already fails at 'f', and "-hx"
  // fails at 'x' although -h is valid. A shortened name is reported in full: "--wind" is named as
  // '--window'. Quoting follows the shell: control characters leave the quotes for a $'...' piece,
  // with neighbours such as newline and escape sharing one, and an apostrophe becomes '\''.
  const std::vector<BadCase> cases = {
      {{"-x"}, "vorna: invalid option -- 'x'"},
      {{"-fullscreen"}, "vorna: invalid option -- 'f'"},
      {{"--frobnicate"}, "vorna: unrecognized option '--frobnicate'"},
      {{"--fullscreenx"}, "vorna: unrecognized option '--fullscreenx'"},
      {{"--frob=x"}, "vorna: unrecognized option '--frob=x'"},
      // An empty name is a prefix of every option.
      {{"--=x"},
       "vorna: option '--=x' is ambiguous; possibilities: '--dir' '--fullscreen' '--help' "
       "'--integer' '--list' '--no-fullscreen' '--no-integer' '--open' '--shots' '--verbose' '--version' "
       "'--window'"},
      {{"--="},
       "vorna: option '--=' is ambiguous; possibilities: '--dir' '--fullscreen' '--help' "
       "'--integer' '--list' '--no-fullscreen' '--no-integer' '--open' '--shots' '--verbose' '--version' "
       "'--window'"},
      {{"--dir"}, "vorna: option '--dir' requires an argument"},
      {{"--wind"}, "vorna: option '--window' requires an argument"},
      {{"--shots"}, "vorna: option '--shots' requires an argument"},
      {{"--open"}, "vorna: option '--open' requires an argument"},
      {{"--list=2"}, "vorna: option '--list' doesn't allow an argument"},
      {{"--fullscreen=yes"}, "vorna: option '--fullscreen' doesn't allow an argument"},
      {{"--help=me"}, "vorna: option '--help' doesn't allow an argument"},
      {{"a", "b"}, "vorna: more than one folder: 'a' and 'b'"},
      {{"--dir=a", "b"}, "vorna: more than one folder: 'a' and 'b'"},
      {{"--dir="}, "vorna: the folder's name is empty"},
      {{""}, "vorna: the folder's name is empty"},
      {{"--shots="}, "vorna: the screenshot folder's name is empty"},
      // A bad command line is reported even when --help comes first.
      {{"--help", "-x"}, "vorna: invalid option -- 'x'"},
      {{"-hx"}, "vorna: invalid option -- 'x'"},
      {{"-v"}, "vorna: invalid option -- 'v'"},
      {{"--no"}, "vorna: option '--no' is ambiguous; possibilities: '--no-fullscreen' '--no-integer'"},
      {{"--no-fullscreen=1"}, "vorna: option '--no-fullscreen' doesn't allow an argument"},
      // What the reader typed comes back quoted, control characters and all,
      // as GNU tools quote it: never raw on the terminal.
      {{"--window=640x480\n\x1b[31mRED"},
       "vorna: invalid window size '640x480'$'\\n\\033''[31mRED' (WIDTHxHEIGHT, from 1 to 16384 each, "
       "as 1280x960)"},
      {{"--bogus\x1b]0;x\a"}, "vorna: unrecognized option '--bogus'$'\\033'']0;x'$'\\a'"},
      {{"-\x1b"}, "vorna: invalid option -- ''$'\\033'"},
      {{"--\r=x"}, "vorna: unrecognized option '--'$'\\r''=x'"},
      {{"a", "it's"}, "vorna: more than one folder: 'a' and 'it'\\''s'"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.error);
    const CommandLine cl = Parse(c.args);
    // An error outranks the other actions, help included, so a caller can look at the action first
    // and need not test the text.
    EXPECT_EQ(cl.action, Action::Error);
    EXPECT_EQ(cl.error, c.error);
    // The message has to stay on one line even when an argument contains a newline, which is
    // written out as a backslash and an n.
    EXPECT_EQ(cl.error.find('\n'), std::string::npos);
  }
}

TEST(CommandLineTest, OpenKeepsThePlaceAsGivenTheLastOneWinning) {
  struct Case {
    std::vector<std::string_view> args;
    // Tells an option that was not given from one given with nothing after the equals sign: the
    // first is nullopt, the second an empty string, which the parser accepts here.
    std::optional<std::string> open;
  };
  // The place is not examined while parsing, so even "9-9" or "--fullscreen" comes through as
  // text. An option that needs a value takes the next argument whatever it looks like, and
  // --fullscreen is then not read as an option.
  const Case cases[] = {
      {{}, std::nullopt},
      {{"--open", "2-4:3"}, "2-4:3"},
      {{"--open=2"}, "2"},
      {{"--op", "menu", "data"}, "menu"},
      {{"--open="}, ""},  // checked against the issue when the run starts
      {{"--open=9-9", "--open=2-4"}, "2-4"},
      {{"--open", "--fullscreen"}, "--fullscreen"},  // a value, as getopt_long takes it
  };
  for (const Case& c : cases) {
    const CommandLine cl = Parse(c.args);
    EXPECT_EQ(cl.action, Action::Run);
    // back() on an empty vector is undefined, and the first row has no arguments, hence the test
    // before it.
    EXPECT_EQ(cl.open, c.open) << (c.args.empty() ? "" : c.args.back());
  }
}

TEST(CommandLineTest, RefusesWindowSizesThatAreNotTwoWholeNumbers) {
  // The sizes try each way to fail: a missing half, a sign, a space, a fraction, a third number, a
  // leading zero, and a number too large for 32 bits. "0x480" is a width of zero, not a
  // hexadecimal number. 16385 is one above the largest size allowed, which the table of good
  // command lines accepts.
  for (std::string_view size :
       {"", "x", "640", "640x", "x480", "0x480", "640x0", "-640x480", "640x-480", "+640x480",
        "640x480x2", "640 x480", "0640x480", "16385x100", "100x16385", "99999999999x1", "6.4x4",
        "640*480", "axb"}) {
    SCOPED_TRACE(size);
    // Kept in a named string because the parser receives only a view of it, and the text has to
    // outlive that view.
    const std::string arg = "--window=" + std::string(size);
    const CommandLine cl = Parse({arg});
    EXPECT_EQ(cl.action, Action::Error);
    // Only the start of the message is compared. None of these sizes holds an apostrophe or a
    // control character, so each appears unchanged between plain quotes.
    EXPECT_NE(cl.error.find("invalid window size '" + std::string(size) + "'"), std::string::npos)
        << cl.error;
  }
}

TEST(CommandLineTest, HelpNamesEveryOptionAndHostKeyAndVersionNamesTheProgram) {
  // The usage text is searched for fragments, so its layout may change freely, but an option or
  // key left out of it fails here. A new option needs its own entry in the list below.
  const std::string usage = host::UsageText();
  EXPECT_TRUE(usage.starts_with("Usage: vorna [OPTION]... [FOLDER]\n"));
  for (const char* option : {"--dir", "--fullscreen", "--no-fullscreen", "--window", "--integer",
                             "--no-integer", "--shots", "--verbose", "-h, --help", "-V, --version",
                             "--open=PLACE", "--list",
                             "vorna/vorna.conf"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  for (const char* key : {"Alt+Enter", "Ctrl+F5", "Ctrl+Shift+F5", "Ctrl+Alt+F5"}) {
    EXPECT_NE(usage.find(key), std::string::npos) << key;
  }
  const std::string version = host::VersionText();
  EXPECT_TRUE(version.starts_with("vorna (VORNA #0) ")) << version;
  for (const char* part : {"Copyright (C) 2026", "MIT", "CC BY 4.0", "There is NO WARRANTY"}) {
    EXPECT_NE(version.find(part), std::string::npos) << part;
  }
  // Fails when the program was built without being told its version.
  EXPECT_EQ(version.find("unknown"), std::string::npos) << "the build gives the version";
}

}  // namespace
