// The monkey reader: seeded random reading runs through vorna-replay, in the
// intact folder and in damaged ones. Every run must end with status 0 (or the
// run-time error its damaged file calls for) within its virtual-time bound,
// with nothing on standard error. How many runs, and from which seed, can be
// set from the environment for a long run (see the README).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "host/headless/replay_script.h"
#include "host/common/scan_codes.h"
#include "tests/reliability/child_process.h"
#include "tests/reliability/damaged_folder.h"
#include "tests/reliability/monkey_script.h"
#include "tests/replay/replay_runner.h"

namespace {

namespace fs = std::filesystem;
using reliability::Damage;
using reliability::MakeMonkeyScript;
using reliability::MonkeyScript;

constexpr uint64_t kDefaultSeed = 1995;
// Half of these, 120, are odd and damaged, enough to cover the 65 pairs of file and damage at
// least once.
constexpr int kDefaultRuns = 240;
constexpr int kDefaultActions = 150;
constexpr int kShards = 8;  // separate tests, so that CTest runs them side by side

// The whole value must be a decimal number: "12x" gives the fallback, just as an unset or empty
// variable does.
int64_t FromEnvironment(const char* name, int64_t fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return fallback;
  char* end = nullptr;
  const long long n = std::strtoll(v, &end, 10);
  return end != v && *end == '\0' ? n : fallback;
}

// The initializers read the environment whenever a Settings is constructed, so each shard picks
// the values up by itself.
struct Settings {
  uint64_t seed = static_cast<uint64_t>(FromEnvironment("VORNA_MONKEY_SEED", kDefaultSeed));
  int64_t first = FromEnvironment("VORNA_MONKEY_FIRST", 0);
  int64_t runs = FromEnvironment("VORNA_MONKEY_RUNS", kDefaultRuns);
  int actions = static_cast<int>(FromEnvironment("VORNA_MONKEY_ACTIONS", kDefaultActions));
  const char* keep = std::getenv("VORNA_MONKEY_KEEP");  // a folder for the scripts of failed runs
};

// Run i of a seed: its script's seed, and the folder it reads in. Even runs
// read the intact folder; odd runs go through every damage of every file.
struct Plan {
  // `file` and `damage` mean something only when `damaged` is set.
  uint64_t scriptSeed;
  bool damaged;
  std::string file;
  Damage damage;
};

Plan PlanOf(uint64_t seed, int64_t run) {
  // The factor keeps the script seeds of neighbouring seeds apart for the first 1000003 runs. Seed
  // 1995, run 3 gives 1995005988; overflow wraps, as the type is unsigned.
  Plan p{seed * 1000003u + static_cast<uint64_t>(run), run % 2 == 1, "", Damage::Missing};
  if (p.damaged) {
    const auto j = static_cast<size_t>(run / 2);
    // 5 and 13 share no factor, so any 65 consecutive values of j meet each pair once. Run 27 has
    // j = 13: file 3, gfxs.dat, with damage 0, Missing.
    p.file = reliability::kFileNames[j % reliability::kFileNames.size()];
    p.damage = reliability::kAllDamages[j % reliability::kAllDamages.size()];
  }
  return p;
}

// --- The generator ----------------------------------------------------------------

TEST(MonkeyScriptTest, TheSameSeedGivesTheSameScript) {
  EXPECT_EQ(MakeMonkeyScript(7, 120).text, MakeMonkeyScript(7, 120).text);
  EXPECT_NE(MakeMonkeyScript(7, 120).text, MakeMonkeyScript(8, 120).text);
}

TEST(MonkeyScriptTest, EveryKeyNameIsOneTheRunnerKnows) {
  for (const std::string& k : reliability::MonkeyKeyNames()) EXPECT_TRUE(host::KeyByName(k)) << k;
  // 23 named keys, 10 function keys, 26 letters, 10 digits and 10 keypad digits.
  EXPECT_EQ(reliability::MonkeyKeyNames().size(), 79u);
  // MakeMonkeyScript draws its ordinary keys from index 1 up, so Esc stays rare only while it
  // comes first.
  EXPECT_EQ(reliability::MonkeyKeyNames().front(), "Esc");
}

TEST(MonkeyScriptTest, ScriptsParseAndEndWithTheWayOut) {
  for (int64_t run = 0; run < kDefaultRuns; ++run) {
    const MonkeyScript s = MakeMonkeyScript(PlanOf(kDefaultSeed, run).scriptSeed, kDefaultActions);
    SCOPED_TRACE(run);
    host::Script parsed;
    ASSERT_NO_THROW(parsed = host::ParseScript(s.text));
    // The generator keeps its own tally, such as two events and two frames for a tap; this and the
    // next check hold it to what the parser makes of the text.
    EXPECT_EQ(parsed.endFrame, s.frames);
    EXPECT_EQ(static_cast<int>(parsed.events.size()), s.events);
    EXPECT_TRUE(s.text.ends_with(reliability::kMonkeyWayOut));
    // Nothing is left held before the way out's click and Esc.
    const std::string out = s.text.substr(s.text.find("# the way out"));
    for (const std::string& k : reliability::MonkeyKeyNames()) {
      // The newline in the search keeps "key up F10" from passing for "key up F1".
      EXPECT_NE(out.find("key up " + k + "\n"), std::string::npos) << k;
    }
  }
}

// Uses the default seed, run count and script length, not the environment, so the outcome is
// fixed. A change to these or to the generator's odds can leave some key without a long hold.
TEST(MonkeyScriptTest, TheSuitesRunsTouchEveryKeyAndButton) {
  std::set<std::string> pressed, held, buttons, buttonsHeld;
  bool outside = false, burst = false;
  for (int64_t run = 0; run < kDefaultRuns; ++run) {
    const MonkeyScript s = MakeMonkeyScript(PlanOf(kDefaultSeed, run).scriptSeed, kDefaultActions);
    pressed.insert(s.keysPressed.begin(), s.keysPressed.end());
    held.insert(s.keysHeldLong.begin(), s.keysHeldLong.end());
    buttons.insert(s.buttonsPressed.begin(), s.buttonsPressed.end());
    buttonsHeld.insert(s.buttonsHeldLong.begin(), s.buttonsHeldLong.end());
    outside = outside || s.movesOutside;
    burst = burst || s.hasBurst;
  }
  for (const std::string& k : reliability::MonkeyKeyNames()) {
    EXPECT_TRUE(pressed.count(k)) << k << " is never pressed";
    EXPECT_TRUE(held.count(k)) << k << " is never held long";
  }
  EXPECT_EQ(buttons, (std::set<std::string>{"left", "middle", "right"}));
  EXPECT_EQ(buttonsHeld, (std::set<std::string>{"left", "middle", "right"}));
  EXPECT_TRUE(outside);
  EXPECT_TRUE(burst);
}

TEST(MonkeyScriptTest, TheOddRunsGoThroughEveryDamageOfEveryFile) {
  std::set<std::pair<std::string, Damage>> seen;
  // 130 runs hold 65 odd ones, just enough for 5 files times 13 damages.
  for (int64_t run = 0; run < 2 * 65; ++run) {
    const Plan p = PlanOf(kDefaultSeed, run);
    if (p.damaged) seen.insert({p.file, p.damage});
  }
  EXPECT_EQ(seen.size(), 65u);
}

// --- The runs -----------------------------------------------------------------------

const std::string& CreditsBox() {
  // Run once per process, on first use. The expected text comes from the runner itself, so no copy
  // of it has to be kept here.
  static const std::string box = [] {
    replay::Scratch s;
    const auto r = replay::Run({"--dir", replay::RunDir().string()},
                               "wait 30\ntap Space\nwait 300\ntap Esc\nwait 300\n", s.path);
    return r.out;
  }();
  return box;
}

class MonkeyTest : public ::testing::TestWithParam<int> {};

// Each shard plays its share of the runs one after another: build the folder, damage it if
// planned, write the script, run the child and judge how it ended. A bad run is recorded and the
// loop goes on, so one pass shows all the failures.
TEST_P(MonkeyTest, WildReadingEndsWell) {
  const Settings settings;
  const reliability::Unprivileged unprivileged = reliability::FindUnprivileged();
  // Without this check an unusable reference text would only show up later, as puzzling failures
  // of single runs.
  ASSERT_NE(CreditsBox().find("VORNA #0"), std::string::npos);
  replay::Scratch scratch;
  int runs = 0, skipped = 0, deep = 0;
  int64_t events = 0, frames = 0;
  double wall = 0;
  // With `first` 0, shard 3 takes runs 3, 11, 19 and so on. The step is even, so a shard stays
  // with either intact or damaged runs throughout.
  for (int64_t run = settings.first + GetParam(); run < settings.first + settings.runs;
       run += kShards) {
    const Plan plan = PlanOf(settings.seed, run);
    const MonkeyScript script = MakeMonkeyScript(plan.scriptSeed, settings.actions);
    const fs::path dir = reliability::FreshFolder(scratch.path);
    bool unreadable = false;
    std::string where = "the intact folder";
    if (plan.damaged) {
      if (plan.damage == Damage::Unreadable && !unprivileged.available) {
        // `where` keeps its first value, and the checks below then expect a normal end.
        ++skipped;  // read in the intact folder instead
      } else {
        reliability::Break(dir, plan.file, plan.damage);
        where = plan.file + " " + reliability::DamageName(plan.damage);
        unreadable = plan.damage == Damage::Unreadable;
      }
    }
    const fs::path scriptPath = scratch.path / "monkey.txt";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the child starts.
    std::ofstream(scriptPath) << script.text;
    const fs::path out = scratch.path / "out";
    fs::remove_all(out);  // shots of an earlier run may belong to another user
    fs::create_directories(out);
    // A run as nobody must be able to write its shots into a folder that root made.
    fs::permissions(out, fs::perms::all);
    const std::vector<std::string> args = {"--dir", dir.string(), "--out", out.string(),
                                           scriptPath.string()};
    std::vector<std::string> argv = {reliability::ReplayPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    // Only this damage needs the drop, as root would read a file of mode 000 anyway. For an
    // ordinary user the result is the same command as before.
    if (unreadable) argv = unprivileged.Replay(scratch.path, args);
    const reliability::ChildResult r = reliability::RunChild(argv, scratch.path, 600);
    ++runs;
    // The shot is scripted just before the way out, so its file proves that the run got that far.
    if (fs::exists(out / (std::string(reliability::kMonkeyDeepShot) + ".raw"))) ++deep;
    events += script.events;
    frames += script.frames;
    wall += r.seconds;

    // What this run may end with.
    const bool shortFile =
        where != "the intact folder" && reliability::EndsWithShortRead(plan.file, plan.damage);
    // For a short gfxs.dat both endings pass, status 0 and run-time error 100.
    const bool mustFail =
        shortFile && plan.file != "gfxs.dat";  // gfxs.dat only when the logo was clicked
    bool ok = !r.timedOut && !reliability::HasSanitizerReport(r.err);
    if (r.status == 0) {
      // The only output accepted from a normal end is the credits box, whole and once, or nothing.
      ok = ok && !mustFail && r.err.empty() && (r.out.empty() || r.out == CreditsBox());
    } else if (r.status == 100) {
      ok = ok && shortFile && r.err == "Runtime error 100\n" && r.out.empty();
    } else {
      ok = false;  // 124: still running 10 s after the way out
    }
    if (!ok) {
      // The printed settings repeat this run alone: with one run, shard 0 plays it and the other
      // shards have none. VORNA_MONKEY_ACTIONS must match too, as the script depends on it.
      std::ostringstream why;
      why << "monkey run " << run << " (VORNA_MONKEY_SEED=" << settings.seed
          << " VORNA_MONKEY_FIRST=" << run << " VORNA_MONKEY_RUNS=1) in " << where << ": status "
          << r.status << (r.timedOut ? ", killed after a wall-clock limit" : "")
          << "\nstderr: " << r.err.substr(0, 4000);
      if (settings.keep != nullptr) {
        const fs::path kept = fs::path(settings.keep) / ("monkey-" + std::to_string(settings.seed) +
                                                         "-" + std::to_string(run) + ".txt");
        // With an error code, a script that cannot be saved does not throw and the failure below
        // is still reported.
        std::error_code ec;
        fs::create_directories(kept.parent_path(), ec);
        fs::copy_file(scriptPath, kept, fs::copy_options::overwrite_existing, ec);
        why << "\nscript kept as " << kept.string();
      }
      ADD_FAILURE() << why.str();
    }
  }
  // Frames become seconds at 70.086 a second, so 70086 frames count as 1000 s.
  std::printf(
      "monkey shard %d: %d runs, %d of them to the way out (%d read intact instead of unreadable), "
      "%lld script events, %.0f s of scripted virtual time, %.1f s wall\n",
      GetParam(), runs, deep, skipped, static_cast<long long>(events),
      static_cast<double>(frames) / 70.086, wall);
}

// The upper end is excluded: the shards are 0 to 7.
INSTANTIATE_TEST_SUITE_P(Shard, MonkeyTest, ::testing::Range(0, kShards));

}  // namespace
