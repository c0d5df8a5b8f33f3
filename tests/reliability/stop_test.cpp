// Faults from outside on the headless host: a closed window, SIGINT and SIGTERM
// at a chosen moment of the title, a fade, a menu, an article and the exit
// screen end the run at once, through the exit steps, with the chosen status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>

#include "host/headless/headless_host.h"
#include "host/headless/replay_script.h"
#include "input/keyboard.h"
#include "input/timer.h"
#include "pc/machine.h"
#include "shell/main_program.h"
#include "shell/shell_state.h"
#include "tests/replay/replay_runner.h"
#include "tests/support/test_machine.h"
#include "video/pcx.h"

namespace {

namespace fs = std::filesystem;
using host::ParseScript;
using host::ScriptError;

// --- The script commands --------------------------------------------------------

TEST(StopCommandTest, SignalsAndCloseBecomeStopEventsWithTheirStatus) {
  const host::Script s = ParseScript("wait 5\nsignal INT\nwait 1\nsignal TERM\nclose\n");
  ASSERT_EQ(s.events.size(), 3u);
  const int statuses[] = {130, 143, 0};
  const int64_t frames[] = {5, 6, 6};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(s.events[i].kind, host::ScriptEvent::Kind::Stop) << i;
    EXPECT_EQ(s.events[i].status, statuses[i]) << i;
    EXPECT_EQ(s.events[i].frame, frames[i]) << i;
  }
}

TEST(StopCommandTest, BadStopLinesAreRefused) {
  for (const char* text :
       {"signal\n", "signal HUP\n", "signal INT TERM\n", "close now\n", "signal int\n"}) {
    EXPECT_THROW(ParseScript(text), ScriptError) << text;
  }
}

// --- Where the program is stopped ---------------------------------------------

// The same reading up to the moment of the fault. The frames were read off
// shots of a plain run: the title's fade runs from about frame 54 to 255, the
// main menu waits from about 258, the exit screen's fade lasts 101 frames.
struct Moment {
  const char* name;
  std::string script;  // before the fault
  int64_t frame;       // the fault's frame
};

const Moment kMoments[] = {
    {"title", "wait 30\n", 30},
    {"title fade", "wait 35\ntap Space\nwait 98\n", 135},
    {"main menu", "wait 35\ntap Space\nwait 263\n", 300},
    {"article", "wait 35\ntap Space\nwait 263\nclick 237 70\nwait 28\n", 330},
    {"exit screen fade", "wait 35\ntap Space\nwait 263\ntap Esc\nwait 38\n", 340},
};

struct Fault {
  const char* command;
  int status;
};

const Fault kFaults[] = {{"signal INT", 130}, {"signal TERM", 143}, {"close", 0}};

int Sum(const video::Palette& p) {
  return std::accumulate(p.begin(), p.end(), 0);
}

// The program's folder is the current one while a whole program runs in the
// test process; the old one comes back afterwards.
class InFolder {
 public:
  explicit InFolder(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
  ~InFolder() { fs::current_path(previous_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path previous_;
};

struct Outcome {
  int status = -1;
  pc::Nanos endedAt = 0;
  std::string text;  // what reached the text screen
  testing_support::PortWrites ports;  // every port write, in order
};

// The file that the text screen goes to, opened before the host that writes it.
class TextFile {
 public:
  explicit TextFile(fs::path path) : path_(std::move(path)), file_(std::fopen(path_.c_str(), "w+b")) {
    if (file_ == nullptr) throw std::runtime_error("cannot open the text file");
  }
  ~TextFile() { std::fclose(file_); }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  int Fd() const { return ::fileno(file_); }
  std::string Read() const { return replay::ReadFile(path_); }

 private:
  fs::path path_;
  std::FILE* file_;
};

Outcome RunWhole(pc::Machine& machine, host::HeadlessHost& host, const TextFile& text) {
  testing_support::ResetModules();
  const testing_support::PortLog log(machine);
  Outcome o;
  {
    const InFolder in(replay::RunDir());
    o.status = machine.Run(shell::VornaMain);
  }
  o.endedAt = host.Now();
  o.ports = log.writes;
  o.text = text.Read();
  pc::MakeCurrent(nullptr);
  return o;
}

// Where the program stood when the fault came: the machine keeps the screen and
// the DAC as they were, since nothing of the exit steps touches the video.
void ExpectStoppedAt(const Moment& m, pc::Machine& machine) {
  const video::Palette& shown = machine.vga.Colours();
  const video::Palette& loaded = video::Pcx.LoadedPalette;
  EXPECT_EQ(machine.vga.Mode(), 0x13) << "still in mode 13h, as after a run-time error";
  const std::string name = m.name;
  if (name == "title") {
    EXPECT_GT(Sum(loaded), 0);
    EXPECT_EQ(shown, loaded) << "the title picture in its full colours";
    EXPECT_EQ(Sum(shell::Shell.MainPalette), 0) << "the main screen not loaded yet";
  } else if (name == "title fade") {
    EXPECT_GT(Sum(shown), 0);
    EXPECT_LT(Sum(shown), Sum(loaded)) << "part of the way to black";
    EXPECT_EQ(Sum(shell::Shell.MainPalette), 0);
  } else if (name == "main menu" || name == "article") {
    EXPECT_GT(Sum(shell::Shell.MainPalette), 0);
    EXPECT_EQ(shown, shell::Shell.MainPalette);
    EXPECT_EQ(shell::Shell.MenuChoice, name == "article" ? 1 : 0);
  } else {
    EXPECT_GT(Sum(shown), 0);
    EXPECT_LT(Sum(shown), Sum(loaded)) << "the exit screen's fade half done";
  }
}

void ExpectExitStepsRan(pc::Machine& machine, const testing_support::PortWrites& w) {
  EXPECT_EQ(machine.vectors[8], &pc::BiosTimerInterrupt) << "vector 8 given back";
  EXPECT_EQ(machine.vectors[9], &pc::BiosKeyboardInterrupt) << "vector 9 given back";
  EXPECT_EQ(machine.exitProc, nullptr) << "the whole exit chain ran";
  EXPECT_EQ(input::Keyboard.NotInstalled, 1);
  EXPECT_EQ(input::Timer.CurrentRate, input::kStandardRate);
  EXPECT_EQ(machine.pit.Divisor(), 0) << "the standard 18.2 Hz";
  // The timer's exit step programmed the standard rate: mode byte, then 0, 0.
  ASSERT_GE(w.size(), 3u);
  const auto last43 =
      std::find_if(w.rbegin(), w.rend(), [](const auto& p) { return p.first == 0x43; });
  ASSERT_NE(last43, w.rend()) << "the timer's mode was never written";
  EXPECT_EQ(last43->second, input::kTimerMode);
  const auto after = last43.base();  // the writes after the mode byte
  std::vector<uint8_t> counter;
  for (auto it = after; it != w.end(); ++it) {
    if (it->first == 0x40) counter.push_back(it->second);
  }
  EXPECT_EQ(counter, (std::vector<uint8_t>{0, 0}));
}

TEST(StopTest, EachFaultAtEachMomentEndsAtOnceThroughTheExitSteps) {
  replay::Scratch scratch;
  for (const Moment& m : kMoments) {
    for (const Fault& f : kFaults) {
      SCOPED_TRACE(std::string(m.name) + ", " + f.command);
      const TextFile text(scratch.path / "text.txt");
      host::HeadlessHost host(ParseScript(m.script + f.command + "\nwait 600\n"),
                              scratch.path.string(), ".", text.Fd());
      pc::Machine machine(host);
      const Outcome o = RunWhole(machine, host, text);
      EXPECT_EQ(o.status, f.status);
      EXPECT_EQ(o.text, "") << "no credits box: the program ended before it";
      // At the next service point: no frame passes after the fault.
      EXPECT_GE(o.endedAt, pc::FrameStart(m.frame));
      EXPECT_LT(o.endedAt, pc::FrameStart(m.frame) + pc::kMillisecond);
      ExpectStoppedAt(m, machine);
      ExpectExitStepsRan(machine, o.ports);
    }
  }
}

TEST(StopTest, TheSameReadingWithoutAFaultGoesOn) {
  // The moments are chosen so that only the fault ends the run there: without
  // it every reading is still running when the script's time is up.
  replay::Scratch scratch;
  for (const Moment& m : kMoments) {
    SCOPED_TRACE(m.name);
    const TextFile text(scratch.path / "text.txt");
    host::HeadlessHost host(ParseScript(m.script + "wait 1\n"), scratch.path.string(), ".", text.Fd());
    pc::Machine machine(host);
    const Outcome o = RunWhole(machine, host, text);
    const std::string name = m.name;
    if (name == "exit screen fade") {
      EXPECT_EQ(o.status, 0);
      EXPECT_NE(o.text.find("VORNA #0"), std::string::npos) << "the credits box came";
    } else {
      EXPECT_EQ(o.status, host::HeadlessHost::kTimeoutStatus);
    }
  }
}

// --- The same through vorna-replay ---------------------------------------------------

TEST(StopReplayTest, TheRunnerEndsWithTheFaultsStatusAndSaysNothing) {
  replay::Scratch scratch;
  for (const Moment& m : kMoments) {
    for (const Fault& f : kFaults) {
      SCOPED_TRACE(std::string(m.name) + ", " + f.command);
      const auto r =
          replay::Run({"--dir", replay::RunDir().string(), "--out", scratch.path.string()},
                      m.script + f.command + "\nwait 600\n", scratch.path);
      EXPECT_EQ(r.status, f.status);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "") << "no run-time error, no sanitizer report";
    }
  }
}

}  // namespace
