/*
 * Reads a replay script line by line into a list of events, each stamped with the frame it happens
 * on. A running frame count starts at 0; "wait" moves it on, and so do the two frames inside "tap"
 * and "click", while other commands happen on the current frame. Events therefore come out in time
 * order, which the headless host relies on. The first bad line throws ScriptError with its number,
 * so no half-read script is returned.
 */
#include "host/headless/replay_script.h"

#include <charconv>
#include <csignal>
#include <sstream>

namespace host {

namespace {

// The words are views into the line and are good only while its buffer stays unchanged. A carriage
// return counts as a blank, so files with CRLF line ends read the same.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

// Both limits are included. The whole word has to be the number: "12x", "+5" and a value too large
// for 64 bits all throw.
int64_t Number(std::string_view word, int line, int64_t low, int64_t high) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size() || value < low || value > high) {
    throw ScriptError{line, "expected a number from " + std::to_string(low) + " to " +
                                std::to_string(high) + ", found '" + std::string(word) + "'"};
  }
  return value;
}

// w[0] is the command itself, so one word means no button was named and left is taken. The result
// is a bit position: the host turns right, 1, into the mask 2.
int Button(const std::vector<std::string_view>& w, int line) {
  if (w.size() == 1) return 0;
  if (w.size() == 2) {
    if (w[1] == "left") return 0;
    if (w[1] == "right") return 1;
    if (w[1] == "middle") return 2;
  }
  throw ScriptError{line, "expected left, right or middle"};
}

// The name becomes part of a file path, so a slash is refused to keep the shot in its folder.
bool SafeShotName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

Script ParseScript(std::string_view text) {
  Script script;
  int64_t frame = 0;
  int line = 0;
  // Limits a single wait, not the sum of them.
  constexpr int64_t kMaxWait = 70LL * 60 * 60 * 24;  // a day of frames
  // Takes the event by value, so "tap" and "click" can change their copy and add it again. The
  // frame is read at the call: move it on before adding a later event.
  auto add = [&](ScriptEvent e) {
    e.frame = frame;
    e.line = line;
    script.events.push_back(std::move(e));
  };
  std::istringstream in{std::string(text)};
  std::string raw;
  while (std::getline(in, raw)) {
    ++line;
    std::string_view content = raw;
    // A '#' cuts the line even inside a word: "shot a#b" takes a shot named a.
    if (const size_t hash = content.find('#'); hash != std::string_view::npos) {
      content = content.substr(0, hash);
    }
    const auto w = Words(content);
    if (w.empty()) continue;
    const std::string_view cmd = w[0];
    // The count includes the command word.
    auto expect = [&](size_t n) {
      if (w.size() != n) throw ScriptError{line, "wrong number of words for '" + std::string(cmd) + "'"};
    };
    auto key = [&]() {
      // Three words stay three for "key down NAME"; any other count has to be two, as in "tap
      // NAME". The name is the last word in both.
      expect(w.size() == 3 ? 3 : 2);
      const std::string_view name = w.back();
      const auto code = KeyByName(name);
      if (!code) throw ScriptError{line, "unknown key '" + std::string(name) + "'"};
      return *code;
    };
    if (cmd == "wait") {
      expect(2);
      frame += Number(w[1], line, 0, kMaxWait);
    } else if (cmd == "key") {
      if (w.size() != 3 || (w[1] != "down" && w[1] != "up")) {
        throw ScriptError{line, "expected 'key down NAME' or 'key up NAME'"};
      }
      ScriptEvent e{};
      e.kind = w[1] == "down" ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
      e.key = key();
      add(e);
    } else if (cmd == "tap") {
      expect(2);
      ScriptEvent e{};
      e.key = key();
      e.kind = ScriptEvent::Kind::KeyDown;
      add(e);
      // A tap on frame 10 is released on frame 12, and the next line of the script also starts
      // from 12.
      frame += 2;
      e.kind = ScriptEvent::Kind::KeyUp;
      add(e);
    } else if (cmd == "move" || cmd == "click") {
      expect(3);
      ScriptEvent e{};
      e.kind = ScriptEvent::Kind::Move;
      e.x = static_cast<int>(Number(w[1], line, -32768, 32767));
      e.y = static_cast<int>(Number(w[2], line, -32768, 32767));
      add(e);
      if (cmd == "click") {
        // The press has the same frame as the move, but the host's Pump stops after a move, so the
        // program gets the press at a later service point.
        e.kind = ScriptEvent::Kind::Press;
        add(e);
        frame += 2;
        e.kind = ScriptEvent::Kind::Release;
        add(e);
      }
    } else if (cmd == "press" || cmd == "release") {
      ScriptEvent e{};
      e.kind = cmd == "press" ? ScriptEvent::Kind::Press : ScriptEvent::Kind::Release;
      e.button = Button(w, line);
      add(e);
    } else if (cmd == "shot") {
      expect(2);
      if (!SafeShotName(w[1])) {
        throw ScriptError{line, "a shot name is letters, digits, '-', '_' and '.' only"};
      }
      ScriptEvent e{};
      e.kind = ScriptEvent::Kind::Shot;
      e.name = std::string(w[1]);
      add(e);
    } else if (cmd == "signal" || cmd == "close") {
      // What the window host does on SIGINT, SIGTERM or a closed window.
      ScriptEvent e{};
      e.kind = ScriptEvent::Kind::Stop;
      if (cmd == "close") {
        expect(1);
        e.status = 0;
      } else {
        expect(2);
        if (w[1] == "INT") {
          // The shell's convention for a program ended by a signal, 128 plus its number: 130 for
          // INT, 143 for TERM.
          e.status = 128 + SIGINT;
        } else if (w[1] == "TERM") {
          e.status = 128 + SIGTERM;
        } else {
          throw ScriptError{line, "expected 'signal INT' or 'signal TERM'"};
        }
      }
      add(e);
    } else {
      throw ScriptError{line, "unknown command '" + std::string(cmd) + "'"};
    }
  }
  // A "wait" on the last line adds no event but still moves the end, and the host counts its grace
  // time from there.
  script.endFrame = frame;
  return script;
}

}  // namespace host
