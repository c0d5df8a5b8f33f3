// The configuration file: where it is, each key and spelling, each kind of
// bad line named by file and line, and files that are no such text.
#include "host/window/config_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/window/command_line.h"

namespace {

namespace fs = std::filesystem;
using host::WindowOptions;

TEST(ConfigFileTest, LivesUnderXdgConfigHomeElseUnderHome) {
  // The two environment values are passed in as arguments, with nullptr for a variable that is not
  // set, so the test need not touch the real environment.
  struct Case {
    const char* xdg;
    const char* home;
    std::string path;
  };
  // An empty or relative XDG value counts as unset, and the path is then built from the home
  // folder. If that is missing, empty or relative as well, the result is an empty path, meaning
  // there is no file to look for.
  const std::vector<Case> cases = {
      {"/x/conf", "/home/u", "/x/conf/vorna/vorna.conf"},
      {nullptr, "/home/u", "/home/u/.config/vorna/vorna.conf"},
      {"", "/home/u", "/home/u/.config/vorna/vorna.conf"},
      {"relative/conf", "/home/u", "/home/u/.config/vorna/vorna.conf"},  // to be ignored
      {"/x/conf", nullptr, "/x/conf/vorna/vorna.conf"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
      {"rel", "also/rel", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(host::ConfigFilePath(c.xdg, c.home).string(), c.path);
  }
}

// The text of a file and the options expected after reading it. Fields that the text does not
// mention must keep their defaults.
struct GoodCase {
  std::string text;
  bool fullscreen, integer;
  int width, height;
  std::string shots;
};

TEST(ConfigFileTest, ReadsEachKeyAndSpelling) {
  // Blanks around the key and the value are dropped, and so is the carriage return of a Windows
  // line ending, but spaces inside a value stay: "/tmp/my shots " loses just the last one. A tilde
  // stands for the home folder when it is alone or followed by a slash.
  const std::vector<GoodCase> cases = {
      {"", false, false, 0, 0, ""},
      {"# nothing but a comment\n\n   \n", false, false, 0, 0, ""},
      {"fullscreen = true", true, false, 0, 0, ""},
      {"fullscreen=yes\n", true, false, 0, 0, ""},
      {"  fullscreen\t=\t1  \n", true, false, 0, 0, ""},
      {"fullscreen = true\nfullscreen = no\n", false, false, 0, 0, ""},  // the later line wins
      {"integer = 1\r\nfullscreen = 0\r\n", false, true, 0, 0, ""},      // written on Windows
      {"\xEF\xBB\xBFinteger = yes\n", false, true, 0, 0, ""},            // with a byte-order mark
      {"integer = false", false, false, 0, 0, ""},
      {"window = 1280x960", false, false, 1280, 960, ""},
      {"window = 800X600\n# window = 1x1\n", false, false, 800, 600, ""},
      {"shots = /tmp/my shots ", false, false, 0, 0, "/tmp/my shots"},
      {"shots = ~/Obrazy/VORNA", false, false, 0, 0, "/home/u/Obrazy/VORNA"},
      {"shots = ~", false, false, 0, 0, "/home/u"},
      {"shots = ~other/x", false, false, 0, 0, "~other/x"},  // only the reader's own home
      {"shots = a#b=c", false, false, 0, 0, "a#b=c"},        // # only starts a line's comment
      {"\t# indented comment\nwindow=640x480\ninteger=true\nfullscreen=true\nshots=s\n", true, true,
       640, 480, "s"},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.text);
    // A new object for each case, because ReadConfig changes only what the text names and older
    // values would otherwise remain.
    WindowOptions o;
    std::string error;
    EXPECT_TRUE(host::ReadConfig(c.text, "f.conf", "/home/u", o, error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(o.fullscreen, c.fullscreen);
    EXPECT_EQ(o.integer, c.integer);
    EXPECT_EQ(o.width, c.width);
    EXPECT_EQ(o.height, c.height);
    EXPECT_EQ(o.shotsDir, c.shots);
  }
}

TEST(ConfigFileTest, NamesTheFileAndLineOfTheFirstBadLine) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"fullscreen", "f.conf:1: not an 'option = value' line: 'fullscreen'"},
      {"# ok\n\nfullscreen = maybe\n",
       "f.conf:3: invalid value 'maybe' for fullscreen (true or false, yes or no, 1 or 0)"},
      {"integer = TRUE",
       "f.conf:1: invalid value 'TRUE' for integer (true or false, yes or no, 1 or 0)"},
      {"integer =", "f.conf:1: invalid value '' for integer (true or false, yes or no, 1 or 0)"},
      {"window = 640", "f.conf:1: " + host::WindowSizeError("640")},
      {"window = 0x480", "f.conf:1: " + host::WindowSizeError("0x480")},
      {"shots =", "f.conf:1: the screenshot folder's name is empty"},
      {"full = yes", "f.conf:1: unknown option 'full' (fullscreen, integer, window or shots)"},
      {"dir = /x", "f.conf:1: unknown option 'dir' (fullscreen, integer, window or shots)"},
      {"= yes", "f.conf:1: unknown option '' (fullscreen, integer, window or shots)"},
      {"--fullscreen = yes",
       "f.conf:1: unknown option '--fullscreen' (fullscreen, integer, window or shots)"},
      {"window = 1x1\nwindow = 2\nbogus\n", "f.conf:2: " + host::WindowSizeError("2")},
      // What the file holds is quoted, so that it cannot drive the terminal.
      {"window = 640x480\x1b[31m",
       "f.conf:1: invalid window size '640x480'$'\\033''[31m' (WIDTHxHEIGHT, "
       "from 1 to 16384 each, as 1280x960)"},
      {"\x1b]0;title\a", "f.conf:1: not an 'option = value' line: ''$'\\033'']0;title'$'\\a'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WindowOptions o;
    std::string error;
    // The options are not looked at after a failure, so nothing here promises what they hold by
    // then.
    EXPECT_FALSE(host::ReadConfig(c.text, "f.conf", "/home/u", o, error));
    EXPECT_EQ(error, c.error);
  }
  // A file name that needs quotes gets them.
  WindowOptions o;
  std::string error;
  EXPECT_FALSE(host::ReadConfig("x", "/my conf/vorna.conf", "", o, error));
  // The quotes enclose the name alone and the line number follows outside them. A plain name such
  // as f.conf is printed without any.
  EXPECT_EQ(error, "'/my conf/vorna.conf':1: not an 'option = value' line: 'x'");
}

// Gives each test a real folder to work in, since links in the path, file types and permissions
// cannot be tried on a string.
class ConfigLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test programs that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("vorna-config-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path Write(const std::string& name, const std::string& text) {
    // Binary mode writes the bytes as given. The stream is a temporary that closes at the end of
    // this statement, so the file is complete before its path is returned.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }
  fs::path dir_;
};

TEST_F(ConfigLoadTest, ReadsAFileAndTakesNoneAsNoFault) {
  WindowOptions o;
  host::ConfigLoad load = host::LoadConfigFile(Write("vorna.conf", "window = 640x480\n"), "", o);
  // found and ok answer different questions: whether there was a file, and whether anything was
  // wrong. A missing file gives false and true, which lets the program start without one.
  EXPECT_TRUE(load.found);
  EXPECT_TRUE(load.ok) << load.error;
  EXPECT_EQ(o.width, 640);

  WindowOptions none;
  // The second path treats the file written above as a folder. The system reports that with
  // another error than a missing name, and both have to count as no file.
  for (const fs::path& missing : {dir_ / "absent.conf", dir_ / "vorna.conf" / "below-a-file"}) {
    load = host::LoadConfigFile(missing, "", none);
    EXPECT_FALSE(load.found) << missing;
    EXPECT_TRUE(load.ok) << load.error;
  }
  EXPECT_EQ(none.width, 0);
}

TEST_F(ConfigLoadTest, RefusesWhatIsNoTextFile) {
  fs::create_directories(dir_ / "a folder");
  // Opening a pipe for reading normally blocks until a writer comes, so a loader that did not
  // guard against this would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  struct Case {
    fs::path path;
    std::string error;
  };
  // The folder's name has a space and is quoted in its message, while the names without one are
  // printed bare. The long file is a single byte over the limit, and its text is one comment line,
  // so the length is its only fault.
  const std::vector<Case> cases = {
      {dir_ / "a folder", "'" + (dir_ / "a folder").string() + "': not a regular file"},
      {dir_ / "fifo",
       (dir_ / "fifo").string() + ": not a regular file"},  // and no waiting for a writer
      {Write("long.conf", std::string(64 * 1024 + 1, '#')),
       (dir_ / "long.conf").string() + ": longer than 64 KiB"},
      {Write("bad.conf", "# one\nwindow = big\n"),
       (dir_ / "bad.conf").string() + ":2: " + host::WindowSizeError("big")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WindowOptions o;
    const host::ConfigLoad load = host::LoadConfigFile(c.path, "", o);
    // A file that is refused still counts as found, which sets it apart from one that is missing.
    EXPECT_TRUE(load.found);
    EXPECT_FALSE(load.ok);
    EXPECT_EQ(load.error, c.error);
  }
  // Exactly the limit is still read.
  WindowOptions o;
  EXPECT_TRUE(host::LoadConfigFile(Write("full.conf", std::string(64 * 1024, '#')), "", o).ok);
}

// Permissions bind only an ordinary user: as root both cases are readable.
TEST_F(ConfigLoadTest, AnUnreadableFileIsAFaultAFolderThatMayNotBeSearchedHidesIt) {
  // Root is not held back by permission bits, so the failures expected below would not occur.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const fs::path unreadable = Write("unreadable.conf", "fullscreen = yes\n");
  fs::permissions(unreadable, fs::perms::none);
  fs::create_directories(dir_ / "closed");
  // Has to be written before the folder is closed, because afterwards the file could not be
  // created in it.
  const fs::path behind = Write("closed/vorna.conf", "fullscreen = yes\n");
  fs::permissions(dir_ / "closed", fs::perms::none);
  WindowOptions o;
  host::ConfigLoad load = host::LoadConfigFile(unreadable, "", o);
  EXPECT_FALSE(load.ok);
  EXPECT_EQ(load.error, unreadable.string() + ": Permission denied");
  load = host::LoadConfigFile(behind, "", o);
  EXPECT_TRUE(load.ok) << load.error;
  EXPECT_FALSE(load.found);
  // Without the right to search the folder, the loader cannot tell whether the file exists. That
  // is not an error, but hidden sets it apart from a file that is plainly absent.
  EXPECT_TRUE(load.hidden);
  EXPECT_FALSE(o.fullscreen);
  // remove_all has to list and empty this folder. The unreadable file needs no such step, since
  // deleting a file depends on the rights of the folder that holds it.
  fs::permissions(dir_ / "closed", fs::perms::owner_all);  // for TearDown
}

}  // namespace
