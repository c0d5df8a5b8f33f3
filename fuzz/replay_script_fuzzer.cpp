// libFuzzer target: ParseScript on arbitrary text. A script it accepts must
// give exactly the events that its lines say, line by line, in frame order;
// a script it refuses must name its first bad line, which fails on its own
// too, while the lines before it are a script of their own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless/replay_script.h"
#include "text_lines.h"

namespace {

using host::ParseScript;
using host::Script;
using host::ScriptError;
using host::ScriptEvent;
using Kind = ScriptEvent::Kind;

[[noreturn]] void Fail(const std::string& what, int line = 0) {
  std::fprintf(stderr, "vorna fuzz: ParseScript: %s", what.c_str());
  if (line > 0) std::fprintf(stderr, " (line %d)", line);
  std::fprintf(stderr, "\n");
  std::abort();
}

using fuzz::Lines;

// A line's words: blanks, tabs and carriage returns part them, '#' ends them.
std::vector<std::string> Words(std::string_view line) {
  // Without a '#', find gives npos and substr keeps the whole line. A '#' inside a word cuts it
  // there: "tap A#B" gives "tap" and "A".
  line = line.substr(0, line.find('#'));
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == '\r') {
      // The test for an empty word makes a run of separators count as one.
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Rebuilds a script from its first `count` lines, each closed by a newline even if the input's
// last one had none. A count of 0 gives an empty text.
std::string Join(const std::vector<std::string_view>& lines, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    text += lines[i];
    text += '\n';
  }
  return text;
}

// One event a line should give. Fields its kind has no use for keep zero or empty values, and
// CheckAccepted compares only those that matter to the kind.
struct Want {
  Kind kind;
  int64_t frame;
  int x = 0, y = 0, button = 0, status = 0;
  std::string key, name;
};

// What an accepted line stands for, from the commands' table; `frame` moves on
// by the line's waits and the two frames of a tap or a click.
std::vector<Want> Expected(const std::vector<std::string>& w, int64_t& frame, int line) {
  // The caller skips lines without words, so w[0] exists. With "wait 3", "tap Left" and "click 100
  // 50" the events fall at 3 and 5 for the key, then 5, 5 and 7 for move, press and release, and
  // frame ends at 7.
  const std::string& cmd = w[0];
  // A number is decimal digits, with a minus sign or none.
  auto number = [&](size_t i) {
    // at() throws std::out_of_range if the parser accepted a line with too few words. Nothing here
    // catches that, so it ends the run as a finding too.
    const std::string& s = w.at(i);
    const size_t digits = s.starts_with('-') ? 1 : 0;
    // The size test refuses a lone "-", the search anything like "10x" or "+5".
    if (s.size() == digits || s.find_first_not_of("0123456789", digits) != std::string::npos) {
      Fail("accepted '" + s + "' as a number", line);
    }
    return std::strtoll(s.c_str(), nullptr, 10);
  };
  auto button = [&]() -> int {
    // A bare press or release means the left button.
    if (w.size() == 1 || w[1] == "left") return 0;
    return w[1] == "right" ? 1 : 2;
  };
  std::vector<Want> out;
  if (cmd == "wait") {
    const long long n = number(1);
    if (n < 0) Fail("accepted a negative wait", line);
    frame += n;
  } else if (cmd == "key") {
    out.push_back(
        {w.at(1) == "down" ? Kind::KeyDown : Kind::KeyUp, frame, 0, 0, 0, 0, w.at(2), ""});
  } else if (cmd == "tap") {
    out.push_back({Kind::KeyDown, frame, 0, 0, 0, 0, w.at(1), ""});
    frame += 2;
    out.push_back({Kind::KeyUp, frame, 0, 0, 0, 0, w.at(1), ""});
  } else if (cmd == "move" || cmd == "click") {
    const int x = static_cast<int>(number(1)), y = static_cast<int>(number(2));
    // A click first moves the pointer, in the same frame as its press.
    out.push_back({Kind::Move, frame, x, y, 0, 0, "", ""});
    if (cmd == "click") {
      out.push_back({Kind::Press, frame, x, y, 0, 0, "", ""});
      frame += 2;
      out.push_back({Kind::Release, frame, x, y, 0, 0, "", ""});
    }
  } else if (cmd == "press" || cmd == "release") {
    out.push_back({cmd == "press" ? Kind::Press : Kind::Release, frame, 0, 0, button(), 0, "", ""});
  } else if (cmd == "shot") {
    out.push_back({Kind::Shot, frame, 0, 0, 0, 0, "", w.at(1)});
  } else if (cmd == "close") {
    out.push_back({Kind::Stop, frame, 0, 0, 0, 0, "", ""});
  } else if (cmd == "signal") {
    // 128 plus the signal's number: SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143.
    out.push_back({Kind::Stop, frame, 0, 0, 0, w.at(1) == "INT" ? 130 : 143, "", ""});
  } else {
    Fail("accepted the command '" + cmd + "'", line);
  }
  return out;
}

// Walks lines and events in step: `next` is the first event not yet matched and `frame` the time
// reached, both carried from line to line.
void CheckAccepted(const Script& script, const std::vector<std::string_view>& lines) {
  int64_t frame = 0;
  size_t next = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int line = static_cast<int>(i + 1);
    const std::vector<std::string> w = Words(lines[i]);
    // An empty or comment line asks for no event but still counts in the numbering.
    if (w.empty()) continue;
    // Expected runs once, before the first turn, and has then moved `frame` past the whole line;
    // the checks below therefore use want.frame.
    for (const Want& want : Expected(w, frame, line)) {
      if (next == script.events.size()) Fail("an event is missing", line);
      const ScriptEvent& e = script.events[next++];
      if (e.line != line) Fail("an event has line " + std::to_string(e.line), line);
      if (e.kind != want.kind) Fail("an event of the wrong kind", line);
      if (e.frame != want.frame) {
        Fail("an event at frame " + std::to_string(e.frame) + ", not " + std::to_string(want.frame),
             line);
      }
      switch (e.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp: {
          const auto key = host::KeyByName(want.key);
          if (!key || e.key.make != key->make || e.key.extended != key->extended) {
            Fail("the wrong key", line);
          }
          break;
        }
        case Kind::Move:
          if (e.x != want.x || e.y != want.y) Fail("the wrong place", line);
          // Needed besides the comparison above, which passes when script and event agree on a
          // number such as 40000.
          if (e.x < -32768 || e.x > 32767 || e.y < -32768 || e.y > 32767) {
            Fail("a place out of range", line);
          }
          break;
        case Kind::Press:
        case Kind::Release:
          if (e.button != want.button) Fail("the wrong button", line);
          break;
        case Kind::Shot:
          if (e.name != want.name) Fail("the wrong shot name", line);
          // A slash is not in the permitted set, so with "." and ".." excluded a name can't lead
          // to another folder.
          if (e.name.empty() || e.name == "." || e.name == ".." ||
              e.name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                       "0123456789-_.") != std::string::npos) {
            Fail("a shot name that leaves the folder", line);
          }
          break;
        case Kind::Stop:
          if (e.status != want.status) Fail("the wrong status", line);
          break;
      }
    }
  }
  if (next != script.events.size()) Fail("events that no line asked for");
  // Waits after the last event count as well: "shot end" followed by "wait 70" ends at 70, not at
  // 0.
  if (script.endFrame != frame) {
    Fail("the script ends at frame " + std::to_string(script.endFrame) + ", not " +
         std::to_string(frame));
  }
  // Equal frames are in order, as a click's move and press share one.
  for (size_t i = 1; i < script.events.size(); ++i) {
    if (script.events[i].frame < script.events[i - 1].frame) Fail("events out of frame order");
  }
}

void CheckRefused(const ScriptError& error, const std::vector<std::string_view>& lines) {
  // Lines count from 1. An empty text has none, so refusing it always fails here.
  if (error.line < 1 || static_cast<size_t>(error.line) > lines.size()) {
    Fail("an error on line " + std::to_string(error.line) + " of " + std::to_string(lines.size()));
  }
  if (error.message.empty() || error.message.find('\n') != std::string::npos) {
    Fail("an error that is not one line", error.line);
  }
  const auto n = static_cast<size_t>(error.line);
  try {
    ParseScript(Join(lines, n - 1));
  } catch (const ScriptError& before) {
    Fail("refused on line " + std::to_string(error.line) + " but line " +
         std::to_string(before.line) + " is bad already");
  }
  try {
    // Only the line's own words may make it bad: a refusal that depends on earlier lines would be
    // accepted here and reported.
    ParseScript(Join({lines[n - 1]}, 1));
    Fail("the line named is a script on its own", error.line);
  } catch (const ScriptError& alone) {
    if (alone.line != 1) Fail("the line named fails elsewhere on its own", error.line);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The lines are views into `data`, which stays valid for the length of this call.
  const std::vector<std::string_view> lines = Lines(text);
  try {
    const Script script = ParseScript(text);
    CheckAccepted(script, lines);
  } catch (const ScriptError& error) {
    CheckRefused(error, lines);
  }
  return 0;
}
