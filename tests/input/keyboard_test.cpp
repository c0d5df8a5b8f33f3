// The keyboard handler, fed byte by byte through the stand-in keyboard
// controller and the interrupt controller.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "input/keyboard.h"
#include "pc/machine.h"
#include "tests/support/test_machine.h"

namespace {

using input::Keyboard;
using input::KeyboardState;
using testing_support::MachineTest;

// The names of every flag that is set, e.g. "PairKeys[4,1]" or "EscDown".
std::set<std::string> FlagsDown(const KeyboardState& k) {
  std::set<std::string> down;
  // Both indexes start at 1 because the entries at 0 are spares. The cases below show the layout:
  // the first index is the digit on the keypad, the second is 1 for the letter and 2 for the
  // keypad or grey key. A and keypad 4 are thus [4,1] and [4,2].
  for (int p = 1; p <= 9; ++p) {
    for (int c = 1; c <= 2; ++c) {
      if (k.PairKeys[static_cast<size_t>(p)][static_cast<size_t>(c)] != 0) {
        down.insert("PairKeys[" + std::to_string(p) + "," + std::to_string(c) + "]");
      }
    }
  }
  // Rows 1 to 3 are the letter rows, 4 the digits and 5 the function keys, with ten places in
  // each. The digit 0 stands after 9, so it is [4,10].
  for (int r = 1; r <= 5; ++r) {
    for (int c = 1; c <= 10; ++c) {
      if (k.RowKeys[static_cast<size_t>(r)][static_cast<size_t>(c)] != 0) {
        down.insert("RowKeys[" + std::to_string(r) + "," + std::to_string(c) + "]");
      }
    }
  }
  const struct {
    const char* name;
    uint8_t value;
  } singles[] = {
      {"PlusDown", k.PlusDown},       {"MinusDown", k.MinusDown},
      {"LeftShiftDown", k.LeftShiftDown}, {"RightShiftDown", k.RightShiftDown},
      {"SpaceDown", k.SpaceDown},     {"BackspaceDown", k.BackspaceDown},
      {"EscDown", k.EscDown},         {"EnterDown", k.EnterDown},
  };
  for (const auto& s : singles) {
    if (s.value != 0) down.insert(s.name);
  }
  // The spare entries 0 of the tables must never be touched.
  for (const auto& row : k.RowKeys) {
    // A name with "?" is in no test's expected set, so a single write to a spare entry makes the
    // comparison fail. Entry [0,0] is seen by this loop and the next, and gives two names.
    if (row[0] != 0) down.insert("RowKeys[?,0]");
  }
  for (size_t c = 0; c < 11; ++c) {
    if (k.RowKeys[0][c] != 0) down.insert("RowKeys[0,?]");
  }
  for (const auto& pair : k.PairKeys) {
    if (pair[0] != 0) down.insert("PairKeys[?,0]");
  }
  for (size_t c = 0; c < 3; ++c) {
    if (k.PairKeys[0][c] != 0) down.insert("PairKeys[0,?]");
  }
  return down;
}

class KeyboardTest : public MachineTest {
 protected:
  // Sends the bytes as the keyboard would; they reach the handler at the
  // next service point, one interrupt each.
  void Press(const std::vector<uint8_t>& bytes) {
    ForgetSeenInput();
    // All bytes are queued before the one service point. GetIntVec is called only to reach it, and
    // the vector it returns is dropped.
    for (uint8_t b : bytes) machine->keyboard.Send(b);
    (void)pc::GetIntVec(0);
  }
};

TEST_F(KeyboardTest, BytesSetTheFlagsAndLastKeyOfTheirTables) {
  const struct {
    const char* keys;
    // A release is the press code plus 80h: 1Eh goes down as A, 9Eh lets it up. The prefix E0h
    // changes no flag, so E0h 4Bh ends like a bare 4Bh.
    std::vector<uint8_t> bytes;
    // One key may raise a flag in both tables, as A does. Two keys may also share one flag: "="
    // and keypad "+" both use PlusDown, so releasing the keypad key clears it while "=" is still
    // held.
    std::set<std::string> down;
    // 1 is left by a release and by a key without a character here, such as Ctrl, but also by
    // pressing Esc.
    uint8_t lastKey;
    // Held flags alone do not make this true: with A held and then Ctrl pressed, A's flags stay
    // but the answer is false. Esc must give true although its LastKey is 1 as well.
    bool any;
  } cases[] = {
      {"A", {0x1E}, {"PairKeys[4,1]", "RowKeys[2,1]"}, 'A', true},
      {"A pressed and released", {0x1E, 0x9E}, {}, 1, false},
      {"A auto-repeating", {0x1E, 0x1E, 0x1E}, {"PairKeys[4,1]", "RowKeys[2,1]"}, 'A', true},
      {"grey Left", {0xE0, 0x4B}, {"PairKeys[4,2]"}, 0x4B, true},
      {"keypad 4", {0x4B}, {"PairKeys[4,2]"}, 0x4B, true},
      {"grey Left released", {0xE0, 0x4B, 0xE0, 0xCB}, {}, 1, false},
      {"E0h alone", {0xE0}, {}, 1, false},
      {"grey Right", {0xE0, 0x4D}, {"PairKeys[6,2]"}, 0x4D, true},
      {"grey Up", {0xE0, 0x48}, {"PairKeys[8,2]"}, 0x48, true},
      {"Esc", {0x01}, {"EscDown"}, 1, true},
      {"Esc released", {0x01, 0x81}, {}, 1, false},
      {"Ctrl alone", {0x1D}, {}, 1, false},
      {"A held, then Ctrl", {0x1E, 0x1D}, {"PairKeys[4,1]", "RowKeys[2,1]"}, 1, false},
      {"= held, keypad + pressed", {0x0D, 0x4E}, {"PlusDown"}, '+', true},
      {"= held, keypad + pressed and released", {0x0D, 0x4E, 0xCE}, {}, 1, false},
      {"- held, keypad - pressed and released", {0x0C, 0x4A, 0xCA}, {}, 1, false},
      {"F1", {0x3B}, {"RowKeys[5,1]"}, 59, true},
      {"F10", {0x44}, {"RowKeys[5,10]"}, 0x44, true},
      {"0", {0x0B}, {"RowKeys[4,10]"}, '0', true},
      {"1", {0x02}, {"RowKeys[4,1]"}, '1', true},
      {"9", {0x0A}, {"RowKeys[4,9]"}, '9', true},
      {"Q", {0x10}, {"PairKeys[7,1]", "RowKeys[1,1]"}, 'Q', true},
      {"P", {0x19}, {"RowKeys[1,10]"}, 'P', true},
      {";", {0x27}, {"RowKeys[2,10]"}, ';', true},
      {"Z", {0x2C}, {"PairKeys[1,1]", "RowKeys[3,1]"}, 'Z', true},
      {"/", {0x35}, {"RowKeys[3,10]"}, '/', true},
      {"keypad 9", {0x49}, {"PairKeys[9,2]"}, 0x49, true},
      {"Space", {0x39}, {"SpaceDown"}, ' ', true},
      {"Space released", {0x39, 0xB9}, {}, 1, false},
      {"Backspace", {0x0E}, {"BackspaceDown"}, 8, true},
      {"Enter", {0x1C}, {"EnterDown"}, 13, true},
      {"Enter released", {0x1C, 0x9C}, {}, 1, false},
      {"both Shifts", {0x2A, 0x36}, {"LeftShiftDown", "RightShiftDown"}, 1, false},
      {"both Shifts, left released", {0x2A, 0x36, 0xAA}, {"RightShiftDown"}, 1, false},
      {"Tab, Caps Lock, Alt, F11", {0x0F, 0x3A, 0x38, 0x57}, {}, 1, false},
      {"the keyboard's acknowledge", {0xFA}, {}, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // Keyboard is a global that outlives the program run, so each case starts from reset modules;
    // otherwise the A left down by the first case could count in the next.
    testing_support::ResetModules();
    std::set<std::string> down;
    // No case expects 0, so a program body that never ran cannot pass for a good result.
    uint8_t lastKey = 0;
    bool any = false;
    EXPECT_EQ(RunProgram([&] {
                input::KeyboardInit();
                Press(c.bytes);
                down = FlagsDown(Keyboard);
                lastKey = Keyboard.LastKey;
                any = input::AnyKeyPressed();
              }),
              0);
    EXPECT_EQ(down, c.down);
    EXPECT_EQ(lastKey, c.lastKey);
    EXPECT_EQ(any, c.any);
  }
}

TEST_F(KeyboardTest, BeforeAnyByteAnyKeyIsPressedAndTheResetAnswersEndThatAtOnce) {
  // Both start as the opposite of what is expected, so each must really be assigned inside the
  // program.
  bool beforeInit = false, afterInit = true;
  uint8_t lastKey = 0;
  // The log is opened before the program starts, so that its first entry is the reset command FFh
  // that KeyboardInit writes to port 60h.
  const testing_support::PortLog log(*machine);
  RunProgram([&] {
    beforeInit = input::AnyKeyPressed();
    input::KeyboardInit();
    // No service point in between: the answers FAh and AAh are already in.
    lastKey = Keyboard.LastKey;
    afterInit = input::AnyKeyPressed();
  });
  EXPECT_TRUE(beforeInit);
  // AAh is also the release code of the left Shift, and like any release it leaves 1 here.
  EXPECT_EQ(lastKey, 1);
  EXPECT_FALSE(afterInit);
  ASSERT_FALSE(log.writes.empty());
  EXPECT_EQ(log.writes.front(), (std::pair<uint16_t, uint8_t>{0x60, 0xFF}));
}

TEST_F(KeyboardTest, EachByteIsAcknowledgedThroughPort61AndEndsItsInterrupt) {
  // Optional, so that logging can begin after KeyboardInit, whose own port writes would otherwise
  // come before the expected ones, and so that the log outlives the program body.
  std::optional<testing_support::PortLog> log;
  RunProgram([&] {
    pc::Out(0x61, 0x03);  // the speaker bits must survive the acknowledge
    input::KeyboardInit();
    log.emplace(*machine);
    Press({0xE0, 0x4B, 0xE0, 0xCB});
  });
  const testing_support::PortWrites& writes = log->writes;
  // Bit 7 of port 61h is raised and dropped again: 03h becomes 83h, then 03h. The end of
  // interrupt, 20h to port 20h, comes last. Four bytes, prefixes included, make twelve writes.
  std::vector<std::pair<uint16_t, uint8_t>> perByte = {{0x61, 0x83}, {0x61, 0x03}, {0x20, 0x20}};
  std::vector<std::pair<uint16_t, uint8_t>> expected;
  for (int i = 0; i < 4; ++i) expected.insert(expected.end(), perByte.begin(), perByte.end());
  EXPECT_EQ(writes, expected);
  EXPECT_FALSE(machine->pic.InService(1));
}

TEST_F(KeyboardTest, InstallAndRestoreAreEachGuardedByTheMarker) {
  const pc::Vector bios = machine->vectors[9];
  pc::ExitStep before = nullptr;
  // Static so that the lambda below can set it without a capture. It is cleared again on the next
  // line because a static is initialised only once, even if the test is repeated.
  static bool earlierStepRan = false;
  earlierStepRan = false;
  RunProgram([&] {
    pc::SetExitProc([] { earlierStepRan = true; });
    before = pc::ExitProc();
    input::KeyboardInit();
    EXPECT_EQ(machine->vectors[9], &input::KeyboardInterrupt);
    EXPECT_EQ(Keyboard.NotInstalled, 0);
    EXPECT_EQ(Keyboard.SavedVector, bios);
    EXPECT_EQ(pc::ExitProc(), &input::KeyboardExit);
    input::InstallKeyboardInterrupt();  // already in place: nothing happens
    // Had the second call saved the vector again, SavedVector would now hold the program's own
    // handler, and the exit step could no longer bring the BIOS's back.
    EXPECT_EQ(Keyboard.SavedVector, bios);
  });
  EXPECT_EQ(machine->vectors[9], bios);
  EXPECT_EQ(Keyboard.NotInstalled, 1);
  EXPECT_TRUE(earlierStepRan);  // the chain went on with the entry found at start-up
  EXPECT_NE(before, nullptr);

  // A second exit step leaves vector 9 as it is.
  const pc::Vector other = [] { pc::Out(0x20, 0x20); };
  // NotInstalled is 1 by now, so the exit step must not write SavedVector over a handler that
  // someone else has put here since.
  machine->vectors[9] = other;
  RunProgram([] { input::KeyboardExit(); });
  EXPECT_EQ(machine->vectors[9], other);
}

TEST_F(KeyboardTest, AfterTheExitStepTheFlagsKeepTheirLastValues) {
  RunProgram([&] {
    input::KeyboardInit();
    Press({0x01, 0x1E});
    // The exit step is run early, by hand, in the middle of the program, so that the next bytes
    // arrive with the vector already given back.
    input::KeyboardExit();
    Press({0x81, 0x9E, 0x1C});  // now the BIOS's handler takes them
  });
  // Had the program's handler taken the last three bytes, Esc and A would be up and EnterDown set.
  EXPECT_EQ(FlagsDown(Keyboard), (std::set<std::string>{"EscDown", "PairKeys[4,1]", "RowKeys[2,1]"}));
  EXPECT_EQ(Keyboard.LastKey, 'A');
}

}  // namespace
