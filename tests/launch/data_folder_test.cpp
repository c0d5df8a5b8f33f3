// Where the window program looks for its files, on real folders in a scratch tree.
#include "host/window/data_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/replay/replay_runner.h"

namespace {

namespace fs = std::filesystem;
using host::FindDataFolder;

// Checks which folder host::FindDataFolder picks for the five data files and what NotFoundMessage
// says when it picks none. Each test starts from a fresh scratch tree, puts or damages marker
// files in it, then passes a given folder, the current folder and the program's folder, in that
// order; an empty given folder asks for a search. The result carries found, empty when no folder
// fits, and tried, the folders looked at in order. Paths are compared by their spelling, so a
// leftover ".." or trailing slash in a result fails a test.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An install (prefix/bin, prefix/share/vorna), a build's run folder, a
    // folder the reader works in, and one with other files only.
    for (const char* d : {"prefix/bin", "prefix/share/vorna", "build/run", "home", "other"}) {
      fs::create_directories(root_ / d);
    }
    Put("other/readme.txt");
  }
  // The stream is a temporary closed at the end of the statement, so the file is written out
  // before the next call looks for it. The folder must exist already, as a stream makes files
  // only.
  void Put(const fs::path& file) { std::ofstream(root_ / file) << "x"; }
  void PutAll(const fs::path& folder) {
    for (const char* name : host::kDataFiles) Put(folder / name);
  }
  // fs::remove returns false for a missing name instead of throwing, so this also clears a folder
  // that holds only some of the files.
  void RemoveAll(const fs::path& folder) {
    for (const char* name : host::kDataFiles) fs::remove(At(folder) / name);
  }
  fs::path At(const fs::path& p) const { return root_ / p; }

  const replay::Scratch scratch_;
  // Bound to a member of scratch_, so scratch_ has to stay declared before it: members are
  // initialised in that order.
  const fs::path& root_ = scratch_.path;
};

TEST_F(DataFolderTest, TakesTheFirstFolderThatHoldsAllFiveFiles) {
  struct Case {
    const char* name;
    std::vector<const char*> markers;  // folders given the five files
    const char* current;
    const char* exe;
    const char* found;  // nullptr: none
    // Place of the found folder in the search, counted from 1, or the number of different folders
    // when none is found.
    size_t tried;
  };
  const std::vector<Case> cases = {
      {"the current folder comes first",
       {"home", "prefix/share/vorna", "build/run"},
       "home",
       "prefix/bin",
       "home",
       1},
      {"then the install beside bin",
       {"prefix/share/vorna", "build/run"},
       "home",
       "prefix/bin",
       "prefix/share/vorna",
       2},
      {"then the program's own folder", {"build/run"}, "home", "build/run", "build/run", 3},
      {"an install found from the build too",
       {"prefix/share/vorna"},
       "home",
       "prefix/bin",
       "prefix/share/vorna",
       2},
      {"none", {}, "home", "prefix/bin", nullptr, 3},
      {"other files are not the magazine's", {}, "other", "prefix/bin", nullptr, 3},
      {"started in its own folder: looked at once", {}, "build/run", "build/run", nullptr, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* m : c.markers) PutAll(m);
    const auto s = FindDataFolder({}, At(c.current), At(c.exe));
    if (c.found == nullptr) {
      EXPECT_FALSE(s.found);
    } else {
      ASSERT_TRUE(s.found);
      EXPECT_EQ(*s.found, At(c.found));
    }
    // In the last case the program's own folder is also the current one, so it is not tried again
    // and the count is 2, not 3.
    EXPECT_EQ(s.tried.size(), c.tried);
    EXPECT_EQ(s.tried.front(), At(c.current));
    // Later cases expect to find nothing, so no marker may outlive its own case.
    for (const char* m : c.markers) RemoveAll(m);
  }
}

TEST_F(DataFolderTest, TheOrderIsCurrentInstallThenOwnFolder) {
  const auto s =
      FindDataFolder({}, At("home"), At("prefix/bin/"));  // as SDL gives it, with a slash
  ASSERT_EQ(s.tried.size(), 3u);
  EXPECT_EQ(s.tried[0], At("home"));
  EXPECT_EQ(s.tried[1], At("prefix/share/vorna"));
  // std::filesystem holds "bin/" and "bin" to be different paths, and the parent of "bin/" is
  // "bin" itself. The slash has to go before the install folder is worked out, or that would land
  // under prefix/bin.
  EXPECT_EQ(s.tried[2], At("prefix/bin"));
  EXPECT_EQ(host::NotFoundMessage(s),
            "vorna: the magazine's files (gfx1.dat and the others) are not in " +
                At("home").string() + ", " + At("prefix/share/vorna").string() + " or " +
                At("prefix/bin").string());
}

TEST_F(DataFolderTest, AGivenFolderIsTheOnlyOneLookedAt) {
  PutAll("home");
  PutAll("prefix/share/vorna");
  // Resolved against home and tidied, home/../build/run becomes build/run. That folder is empty,
  // and the full sets in home and the install are not used in its place.
  auto s = FindDataFolder("../build/run", At("home"),
                          At("prefix/bin"));  // relative to the current folder
  EXPECT_FALSE(s.found);
  ASSERT_EQ(s.tried.size(), 1u);
  EXPECT_EQ(s.tried[0], At("build/run"));
  EXPECT_EQ(host::NotFoundMessage(s),
            "vorna: the magazine's files (gfx1.dat and the others) are not in " +
                At("build/run").string());

  PutAll("build/run");
  // An absolute folder is taken as it stands, so the current folder plays no part here.
  s = FindDataFolder(At("build/run/"), At("other"), At("prefix/bin"));
  ASSERT_TRUE(s.found);
  EXPECT_EQ(*s.found, At("build/run"));
  EXPECT_FALSE(FindDataFolder(At("missing"), At("home"), At("prefix/bin")).found);
}

TEST_F(DataFolderTest, DamagedFilesStillMarkTheFolder) {
  // The program reports the damage itself; another folder's copy would hide it.
  PutAll("build/run");
  for (const char* name : host::kDataFiles) {
    SCOPED_TRACE(name);
    PutAll("home");
    fs::remove(At("home") / name);
    // The name now exists but is no readable file. Home must still win, although build/run, later
    // in the order, has a full set.
    fs::create_directory(At("home") / name);
    EXPECT_EQ(FindDataFolder({}, At("home"), At("build/run")).found, At("home"));
    fs::remove(At("home") / name);
    // fs::exists follows links and would say no here, so the entry itself has to count, not its
    // target.
    fs::create_symlink(At("nowhere"), At("home") / name);  // dangling
    EXPECT_EQ(FindDataFolder({}, At("home"), At("build/run")).found, At("home"));
    // Left in place, the link would be written through by the next PutAll, which would create its
    // target, and later links would no longer dangle.
    fs::remove(At("home") / name);
  }
  PutAll("other/sub");
  fs::remove(At("other/sub/gfx1.dat"));
  fs::create_directories(At("other/sub/gfx1.dat.d"));  // a near name is not the name
  EXPECT_FALSE(FindDataFolder(At("other/sub"), At("home"), {}).found);
}

TEST_F(DataFolderTest, AFolderWithSomeOfTheFilesIsPassedOverAndNamed) {
  PutAll("prefix/share/vorna");
  struct Case {
    std::vector<const char*> present;  // in home
    std::string lacks;                 // as the message names them
  };
  const std::vector<Case> cases = {
      {{"gfx1.dat"}, "gfx2.dat, gfx_1.dat, gfxs.dat and gfx_s.dat"},  // a stray copy of one
      {{"gfx2.dat", "gfx1.dat", "gfx_1.dat", "gfxs.dat"}, "gfx_s.dat"},
      {{"gfx_1.dat", "gfx_s.dat"}, "gfx2.dat, gfx1.dat and gfxs.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lacks);
    for (const char* name : c.present) Put(fs::path("home") / name);
    // Looked past for the install's full set.
    auto s = FindDataFolder({}, At("home"), At("prefix/bin"));
    ASSERT_TRUE(s.found);
    EXPECT_EQ(*s.found, At("prefix/share/vorna"));
    // Given, it is not taken, and the message says what it lacks.
    s = FindDataFolder(At("home"), At("other"), At("prefix/bin"));
    EXPECT_FALSE(s.found);
    // Only a folder with some of the files gets a "lacks" part; the empty ones in the tests above
    // are just listed. The names keep a fixed order, whatever order the files were put in: with
    // gfx_1.dat and gfx_s.dat present, it lists gfx2.dat, gfx1.dat and gfxs.dat.
    EXPECT_EQ(host::NotFoundMessage(s), "vorna: the magazine's files (gfx1.dat and the others) are not in " +
                                            At("home").string() + "; " + At("home").string() + " lacks " + c.lacks);
    RemoveAll("home");
  }
}

TEST_F(DataFolderTest, WithoutAnExecutableFolderOnlyTheCurrentOneIsLookedAt) {
  // Both the install and the program's own folder come from the last argument, so an empty one
  // leaves a single candidate.
  const auto s = FindDataFolder({}, At("home"), {});
  EXPECT_FALSE(s.found);
  ASSERT_EQ(s.tried.size(), 1u);
}

}  // namespace
