// The remembered window: its file's text, reading, writing and who wins.
#include "host/window/window_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/window/command_line.h"
#include "host/window/config_file.h"
#include "tests/replay/replay_runner.h"

namespace {

namespace fs = std::filesystem;
using host::WindowState;

// Checks the remembered window from its text form to its effect on the options. FormatWindowState
// and ParseWindowState are held to be inverses, WriteWindowState and ReadWindowState carry that
// text to and from a real file, WindowStatePath picks the file's place, and ApplyWindowState
// merges the result into options already filled from the configuration and the command line.
// Failures come back as an empty result or false, with the reason in a string the caller passes
// in. Slurp returns a file's raw bytes, or an empty string if it cannot be opened, so tests can
// compare contents exactly.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WindowStateTest, TheFileSaysSizeAndFullScreenAndReadsBack) {
  // 1 and 16384 are the ends of the accepted range for a side; the table in the next test refuses
  // 0 and 16385.
  for (const WindowState& st : {WindowState{960, 720, false}, WindowState{1, 16384, true}}) {
    const std::string text = host::FormatWindowState(st);
    std::string why;
    const auto back = host::ParseWindowState(text, why);
    ASSERT_TRUE(back) << why << "\n" << text;
    EXPECT_EQ(*back, st);
  }
  EXPECT_EQ(host::FormatWindowState({800, 600, true}),
            "# VORNA #0: the window at the end of the last run\nsize = 800x600\nfullscreen = yes\n");
}

TEST(WindowStateTest, ADamagedTextIsRefusedWithItsReason) {
  struct Case {
    const char* text;
    const char* why;  // nullptr: taken
    // Compared only when why is nullptr; refused cases leave it at its defaults.
    WindowState state;
  };
  // Lines are numbered from 1, and a reason names the first one that fails. A missing setting has
  // no line to name, and size is reported before fullscreen when both are absent. A last line
  // without its newline is refused even if its value looks complete, since a stopped write can end
  // anywhere.
  const std::vector<Case> cases = {
      {"size = 800x600\nfullscreen = no\n", nullptr, {800, 600, false}},
      {"\n# a note\n  fullscreen=yes \nsize=640x480\r\n", nullptr, {640, 480, true}},
      {"", "no size line", {}},
      {"size = 800x600\n", "no fullscreen line", {}},
      {"fullscreen = no\n", "no size line", {}},
      {"size = 800x600\nfullscreen = no", "line 2 is cut short", {}},  // a write that stopped
      {"size = 800\nfullscreen = no\n", "line 1: no size", {}},
      {"size = 0x600\nfullscreen = no\n", "line 1: no size", {}},
      {"size = 16385x600\nfullscreen = no\n", "line 1: no size", {}},
      {"size = 0800x600\nfullscreen = no\n", "line 1: no size", {}},
      {"size = 800x600x2\nfullscreen = no\n", "line 1: no size", {}},
      {"size = -8x600\nfullscreen = no\n", "line 1: no size", {}},
      {"size = 800x600\nfullscreen = 1\n", "line 2: fullscreen is yes or no", {}},
      {"size = 800x600\nsize = 640x480\nfullscreen = no\n", "line 2: 'size' is unknown or said twice", {}},
      {"size = 800x600\nfullscreen = no\nzoom = 2\n", "line 3: 'zoom' is unknown or said twice", {}},
      {"size 800x600\nfullscreen = no\n", "line 1 is not 'name = value'", {}},
      {"\x7f" "ELF\n", "line 1 is not 'name = value'", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string why;
    const auto st = host::ParseWindowState(c.text, why);
    if (c.why == nullptr) {
      ASSERT_TRUE(st) << why;
      EXPECT_EQ(*st, c.state);
    } else {
      EXPECT_FALSE(st);
      EXPECT_EQ(why, c.why);
    }
  }
}

TEST(WindowStateTest, ThePathFollowsXdgStateHomeThenHome) {
  EXPECT_EQ(host::WindowStatePath("/s", "/h"), fs::path("/s/vorna/window"));
  EXPECT_EQ(host::WindowStatePath(nullptr, "/h"), fs::path("/h/.local/state/vorna/window"));
  // A relative XDG_STATE_HOME is to be ignored, as the base directory rules say.
  EXPECT_EQ(host::WindowStatePath("rel", "/h"), fs::path("/h/.local/state/vorna/window"));
  // An empty variable counts as unset, like a null one.
  EXPECT_EQ(host::WindowStatePath("", "/h"), fs::path("/h/.local/state/vorna/window"));
  // With no usable folder the path is empty, which ReadWindowState takes as nothing remembered,
  // without a complaint.
  EXPECT_EQ(host::WindowStatePath(nullptr, nullptr), fs::path());
  EXPECT_EQ(host::WindowStatePath(nullptr, "rel"), fs::path());
}

TEST(WindowStateTest, WrittenWholeUnderItsNameAndReadBack) {
  const replay::Scratch scratch;
  const fs::path file = scratch.path / "state" / "vorna" / "window";  // folders made as needed
  std::string error;
  ASSERT_TRUE(host::WriteWindowState(file, {1024, 768, true}, error)) << error;
  // The second text is two characters shorter than the first (800x600 for 1024x768, no for yes),
  // so writing over the old file without cutting it would leave a tail that the next comparison
  // catches.
  ASSERT_TRUE(host::WriteWindowState(file, {800, 600, false}, error)) << error;  // replaced whole
  EXPECT_EQ(Slurp(file), host::FormatWindowState({800, 600, false}));
  std::vector<fs::path> left;
  for (const auto& e : fs::directory_iterator(file.parent_path())) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<fs::path>{"window"}) << "a temporary file was left";
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // st_mode also holds the file type, which the mask drops before the permissions are compared.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  std::string problem;
  const auto back = host::ReadWindowState(file, problem);
  ASSERT_TRUE(back) << problem;
  // The inner parentheses keep the macro from splitting its argument at the commas between the
  // braces.
  EXPECT_EQ(*back, (WindowState{800, 600, false}));
  EXPECT_EQ(problem, "");
}

TEST(WindowStateTest, AFolderThatCannotBeMadeFailsWithItsReasonAndLeavesNothing) {
  const replay::Scratch scratch;
  std::ofstream(scratch.path / "file") << "x";
  std::string error;
  // A regular file stands where a folder is needed, so the folders below it cannot be made.
  EXPECT_FALSE(host::WriteWindowState(scratch.path / "file" / "vorna" / "window", {800, 600, false}, error));
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
  EXPECT_EQ(Slurp(scratch.path / "file"), "x");
}

TEST(WindowStateTest, ReadingGivesOneLineForADamagedFileAndNothingForNone) {
  const replay::Scratch scratch;
  // Starts non-empty to show that the call clears it. An empty problem is how a caller tells a
  // file that is simply absent from one that is damaged.
  std::string problem = "stale";
  EXPECT_FALSE(host::ReadWindowState(scratch.path / "none", problem));
  EXPECT_EQ(problem, "");
  EXPECT_FALSE(host::ReadWindowState({}, problem));
  EXPECT_EQ(problem, "");
  const fs::path bad = scratch.path / "window";
  std::ofstream(bad) << "size = 800x600\nfullscreen = maybe\n";
  EXPECT_FALSE(host::ReadWindowState(bad, problem));
  // The part after the path is ParseWindowState's own reason, passed on unchanged.
  EXPECT_EQ(problem, "vorna: ignoring the remembered window in " + bad.string() +
                         ": line 2: fullscreen is yes or no");
  // As text this is a single comment line, which would give "no size line"; the length is
  // therefore judged before the parsing.
  std::ofstream(bad) << std::string(5000, '#') << "\n";
  EXPECT_FALSE(host::ReadWindowState(bad, problem));
  EXPECT_EQ(problem, "vorna: ignoring the remembered window in " + bad.string() + ": too long");
  fs::remove(bad);
  // On Linux a folder can be opened for reading and fails only at the read, so that failure must
  // be told apart from an empty file.
  fs::create_directory(bad);
  EXPECT_FALSE(host::ReadWindowState(bad, problem));
  EXPECT_EQ(problem, "vorna: ignoring the remembered window in " + bad.string() + ": cannot be read");
}

TEST(WindowStateTest, ASizeOrFullScreenAskedForWinsFromTheFileOrTheCommandLine) {
  struct Case {
    const char* config;                  // the configuration file's text
    std::vector<std::string_view> args;  // the command line
    int width, height;
    bool fullscreen;
  };
  // Differs from the options' defaults (0, 0, false) in each field, so a value taken from it by
  // mistake shows.
  const WindowState remembered{800, 600, true};
  // The remembered state is used whole or not at all. Asking for --fullscreen alone also drops the
  // remembered 800x600 and leaves 0 x 0, no size asked; asking for a size alone drops the
  // remembered full screen.
  const std::vector<Case> cases = {
      {"", {}, 800, 600, true},  // nothing asked: as remembered
      {"", {"--window=640x480"}, 640, 480, false},
      {"", {"--fullscreen"}, 0, 0, true},
      {"", {"--no-fullscreen"}, 0, 0, false},
      {"integer = yes\n", {}, 800, 600, true},  // not about the window's shape
      {"window = 1024x768\n", {}, 1024, 768, false},
      {"fullscreen = no\n", {}, 0, 0, false},
      {"fullscreen = yes\n", {"--no-fullscreen"}, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.config) + (c.args.empty() ? "" : std::string(c.args[0])));
    host::WindowOptions fromFile;
    std::string error;
    ASSERT_TRUE(host::ReadConfig(c.config, "vorna.conf", "/home/reader", fromFile, error)) << error;
    // The command line is laid over the file's options, so --no-fullscreen beats "fullscreen =
    // yes". The remembered state has to come last, once it is known what either of them asked for.
    host::WindowOptions o = host::ParseCommandLine(c.args, fromFile).window;
    host::ApplyWindowState(o, remembered);
    EXPECT_EQ(o.width, c.width);
    EXPECT_EQ(o.height, c.height);
    EXPECT_EQ(o.fullscreen, c.fullscreen);
  }
}

}  // namespace
