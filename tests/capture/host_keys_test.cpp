// The window's own keys: what the program sees of each sequence of events.
#include "host/common/host_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::HostCommand;
using host::HostKeys;
using host::KeyPass;

// Replays scripted key events through HostKeys and checks two results: the commands it returns and
// the key events it lets through to the program. Feed runs one script on a fresh HostKeys, so no
// state carries over between cases, and Describe turns the passed events into text for comparison.
// One table covers sequences that give commands, the other those that must give none. The last
// test calls HostKeys itself, since it needs a Reset in the middle of a sequence.
constexpr int kCtrl = HostKeys::kLeftCtrl, kAlt = HostKeys::kLeftAlt, kF5 = HostKeys::kF5;
constexpr int kEnter = HostKeys::kReturn, kShift = 225, kLeft = 80, kA = 4;

// The third value is left out for a first press or a release: {kF5, true} is a press, {kF5, true,
// true} its auto-repeat.
struct Event {
  int usage;
  bool down;
  bool repeat = false;
};

// Feeds events with the modifier state a keyboard would report, and gathers
// what passes and which commands come.
struct Outcome {
  std::vector<KeyPass> passed;
  std::vector<HostCommand> commands;
};

Outcome Feed(const std::vector<Event>& events) {
  HostKeys keys;
  Outcome run;
  bool ctrl = false, alt = false, shift = false;
  for (const Event& e : events) {
    // The flags change before HostKeys sees the event, so a modifier's own press arrives with its
    // flag already set and its release with the flag already cleared.
    if (e.usage == kCtrl || e.usage == HostKeys::kRightCtrl) ctrl = e.down;
    if (e.usage == kAlt || e.usage == HostKeys::kRightAlt) alt = e.down;
    if (e.usage == kShift) shift = e.down;
    // Every call gets the same vector, so the expected lists describe the passes of the whole
    // sequence in order.
    const HostCommand c = keys.Feed(e.usage, e.down, e.repeat, {ctrl, alt, shift}, run.passed);
    if (c != HostCommand::Nothing) run.commands.push_back(c);
  }
  return run;
}

// A press and release of kLeft reads "80v 80^ ". Order and repeated presses both show in the text,
// and a mismatch prints readably.
std::string Describe(const std::vector<KeyPass>& passed) {
  std::string s;
  for (const KeyPass& p : passed) s += std::to_string(p.usage) + (p.down ? "v " : "^ ");
  return s;
}

TEST(HostKeysTest, HostKeysNeverReachTheProgram) {
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<HostCommand> commands;
    std::vector<KeyPass> passed;
  };
  // An empty last list means that even the modifiers are withheld, and that F5's release is
  // withheld too when Ctrl goes up before it. In the last case Left makes Ctrl the program's after
  // all: Ctrl's press comes out ahead of Left, with no trace of F5.
  const std::vector<Case> cases = {
      {"Ctrl+F5",
       {{kCtrl, true}, {kF5, true}, {kF5, false}, {kCtrl, false}},
       {HostCommand::Screenshot},
       {}},
      {"Ctrl+F5, Ctrl let go first",
       {{kCtrl, true}, {kF5, true}, {kCtrl, false}, {kF5, false}},
       {HostCommand::Screenshot},
       {}},
      {"Ctrl+Alt+F5",
       {{kCtrl, true}, {kAlt, true}, {kF5, true}, {kF5, false}, {kAlt, false}, {kCtrl, false}},
       {HostCommand::ToggleRecording},
       {}},
      {"Ctrl+Shift+F5",
       {{kCtrl, true}, {kShift, true}, {kF5, true}, {kF5, false}, {kShift, false}, {kCtrl, false}},
       {HostCommand::ToggleRecording},
       {}},
      {"Alt+Enter with repeats",
       {{kAlt, true}, {kEnter, true}, {kEnter, true, true}, {kEnter, false}, {kAlt, false}},
       {HostCommand::ToggleFullscreen},
       {}},
      {"Ctrl held, F5 twice",
       {{kCtrl, true}, {kF5, true}, {kF5, false}, {kF5, true}, {kF5, false}, {kCtrl, false}},
       {HostCommand::Screenshot, HostCommand::Screenshot},
       {}},
      {"Ctrl+F5 repeating makes one shot",
       {{kCtrl, true},
        {kF5, true},
        {kF5, true, true},
        {kF5, true, true},
        {kF5, false},
        {kCtrl, false}},
       {HostCommand::Screenshot},
       {}},
      {"a shot, then Ctrl+Left with the same Ctrl",
       {{kCtrl, true}, {kF5, true}, {kF5, false}, {kLeft, true}, {kLeft, false}, {kCtrl, false}},
       {HostCommand::Screenshot},
       {{kCtrl, true}, {kLeft, true}, {kLeft, false}, {kCtrl, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = Feed(c.events);
    EXPECT_EQ(run.commands, c.commands);
    EXPECT_EQ(Describe(run.passed), Describe(c.passed));
  }
}

TEST(HostKeysTest, OtherKeysPassInOrderWithTheirModifiers) {
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<KeyPass> passed;
  };
  // A held-back Ctrl swallows its repeats, so Ctrl alone gives just one press and one release.
  // Once A has brought Ctrl out, a later Ctrl repeat passes as another press. Enter with both Ctrl
  // and Alt down is no command.
  const std::vector<Case> cases = {
      {"a plain key",
       {{kLeft, true}, {kLeft, true, true}, {kLeft, false}},
       {{kLeft, true}, {kLeft, true}, {kLeft, false}}},
      {"F5 alone", {{kF5, true}, {kF5, false}}, {{kF5, true}, {kF5, false}}},
      {"Alt+F5 is the program's",
       {{kAlt, true}, {kF5, true}, {kF5, false}, {kAlt, false}},
       {{kAlt, true}, {kF5, true}, {kF5, false}, {kAlt, false}}},
      {"Shift+A: Shift goes first",
       {{kShift, true}, {kA, true}, {kA, false}, {kShift, false}},
       {{kShift, true}, {kA, true}, {kA, false}, {kShift, false}}},
      {"Ctrl alone comes as a tap on release",
       {{kCtrl, true}, {kCtrl, true, true}, {kCtrl, false}},
       {{kCtrl, true}, {kCtrl, false}}},
      {"Ctrl+A: Ctrl goes first",
       {{kCtrl, true}, {kA, true}, {kA, false}, {kCtrl, true, true}, {kCtrl, false}},
       {{kCtrl, true}, {kA, true}, {kA, false}, {kCtrl, true}, {kCtrl, false}}},
      {"Ctrl+Enter is the program's",
       {{kCtrl, true}, {kAlt, true}, {kEnter, true}, {kEnter, false}},
       {{kCtrl, true}, {kAlt, true}, {kEnter, true}, {kEnter, false}}},
      {"a release never seen going down passes", {{kA, false}}, {{kA, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = Feed(c.events);
    EXPECT_TRUE(run.commands.empty());
    EXPECT_EQ(Describe(run.passed), Describe(c.passed));
  }
}

TEST(HostKeysTest, FocusLossForgetsWhatWasHeldBack) {
  HostKeys keys;
  std::vector<KeyPass> passed;
  keys.Feed(kCtrl, true, false, {true, false, false}, passed);
  keys.Feed(kF5, true, false, {true, false, false}, passed);
  // Two things must be forgotten here: the Ctrl press not yet passed on, and the F5 press taken
  // for the command. A remembered Ctrl would come out as a press before its release.
  keys.Reset();
  // Back in the window: F5 alone is the program's again, and Ctrl's late
  // release is passed on for the window to drop, as any unknown release.
  keys.Feed(kCtrl, false, false, {}, passed);
  keys.Feed(kF5, true, false, {}, passed);
  // The vector was never emptied, so this also proves that the two presses before the Reset passed
  // nothing.
  EXPECT_EQ(Describe(passed), Describe({{kCtrl, false}, {kF5, true}}));
}

}  // namespace
