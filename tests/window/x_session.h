// A private X display for tests: Xvfb on a free display number, programs
// started on it, xdotool commands and screenshots.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace xtest {

// Where a program of that name is on PATH, if anywhere.
std::optional<std::string> FindProgram(const std::string& name);

// A child process, killed when the object goes unless it has ended.
class Child {
 public:
  Child() = default;
  // Starts argv[0] with `env` added to the environment, in `dir`, its
  // standard output and error going to `log` (or /dev/null).
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
        const std::string& dir, const std::string& log);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;

  pid_t Pid() const { return pid_; }
  // The exit status once the child has ended within `timeout`; 128 + signal
  // for a killed one.
  std::optional<int> WaitFor(std::chrono::milliseconds timeout);
  void Kill();

 private:
  pid_t pid_ = -1;
  int fd_ = -1;  // -displayfd pipe, for Xvfb
  friend class Display;
};

struct Rgb {
  uint8_t r, g, b;
};

struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows from the top
  Rgb At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// Whether the X server of `display` (":N") still greets a client that
// connected while another one was its last: the first connects, the second
// connects and waits, the first leaves, then the second asks for its
// greeting. A server that resets when its last client leaves drops the
// second one. nullopt when greeted, else what went wrong.
std::optional<std::string> LateClientRefused(const std::string& display);

// Xvfb on a display number of its own choosing; ended with the object.
class Display {
 public:
  Display(int width, int height);  // throws std::runtime_error
  const std::string& Name() const { return name_; }

  // Runs a command on the display and returns its standard output; nullopt
  // when it fails or takes longer than `timeout`.
  std::optional<std::string> Run(const std::vector<std::string>& argv,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  std::optional<std::string> Xdotool(const std::vector<std::string>& args) const;
  std::optional<Geometry> WindowGeometry(const std::string& window) const;
  std::optional<std::pair<int, int>> PointerLocation() const;
  std::optional<Screenshot> Shoot(const std::string& scratchFile) const;
  // Openbox on the display, with `home` as its home, once it manages windows;
  // nullopt then, else why not. Ended before the display.
  std::optional<std::string> StartWindowManager(const std::string& home);

 private:
  Child server_;
  std::string name_;
  Child windowManager_;
};

}  // namespace xtest
