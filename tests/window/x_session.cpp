// A private X display for tests.
#include "tests/window/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace xtest {

namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// Forks and execs; the child's standard output goes to `outFd` (or
// /dev/null when -1), its standard error to `errFd`; `keepFd` stays open.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& dir, int outFd, int errFd, int keepFd) {
  std::vector<std::string> args = argv;
  std::vector<std::string> envs;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const auto& add : env) {
      if (entry.substr(0, entry.find('=') + 1) == add.substr(0, add.find('=') + 1)) replaced = true;
    }
    if (!replaced) envs.push_back(entry);
  }
  envs.insert(envs.end(), env.begin(), env.end());
  auto argp = Pointers(args);
  auto envp = Pointers(envs);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The child: its own process group, so that nothing it starts outlives it.
  ::setpgid(0, 0);
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, 0);
  ::dup2(outFd >= 0 ? outFd : null, 1);
  ::dup2(errFd >= 0 ? errFd : null, 2);
  for (int fd = 3; fd < 256; ++fd) {
    if (fd != keepFd) ::close(fd);
  }
  if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
  ::execve(argp[0], argp.data(), envp.data());
  ::_exit(127);
}

std::optional<int> Reap(pid_t pid, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0) return std::nullopt;
    if (Clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

std::optional<std::string> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& dir, const std::string& log) {
  const int out = log.empty() ? -1 : ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_ = Spawn(argv, env, dir, out, out, -1);
  if (out >= 0) ::close(out);
}

Child::~Child() {
  Kill();
  if (fd_ >= 0) ::close(fd_);
}

Child::Child(Child&& other) noexcept : pid_(other.pid_), fd_(other.fd_) {
  other.pid_ = -1;
  other.fd_ = -1;
}

Child& Child::operator=(Child&& other) noexcept {
  if (this != &other) {
    Kill();
    if (fd_ >= 0) ::close(fd_);
    pid_ = other.pid_;
    fd_ = other.fd_;
    other.pid_ = -1;
    other.fd_ = -1;
  }
  return *this;
}

std::optional<int> Child::WaitFor(std::chrono::milliseconds timeout) {
  if (pid_ < 0) return std::nullopt;
  const auto status = Reap(pid_, timeout);
  if (status) pid_ = -1;
  return status;
}

void Child::Kill() {
  if (pid_ < 0) return;
  // SIGTERM first: an X server then removes its socket file in /tmp/.X11-unix.
  ::kill(pid_, SIGTERM);
  if (!Reap(pid_, std::chrono::seconds(3))) {
    ::kill(-pid_, SIGKILL);  // its own process group, started above
    ::kill(pid_, SIGKILL);
    (void)Reap(pid_, std::chrono::seconds(5));
  }
  pid_ = -1;
}

namespace {

// A connection to the display's socket, no X library: the greeting is asked
// for only when the caller says so.
class RawClient {
 public:
  explicit RawClient(const std::string& display) {
    const std::string number = display.substr(display.find(':') + 1);
    const std::string path = "/tmp/.X11-unix/X" + number.substr(0, number.find('.'));
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
      error_ = std::string("socket: ") + std::strerror(errno);
      return;
    }
    // The abstract name first, as libxcb tries it, then the socket file.
    for (const bool abstract : {true, false}) {
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      const size_t skip = abstract ? 1 : 0;
      std::memcpy(a.sun_path + skip, path.data(), std::min(path.size(), sizeof a.sun_path - 1 - skip));
      const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + skip + path.size());
      if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), len) == 0) return;
    }
    error_ = "cannot connect to " + path + ": " + std::strerror(errno);
  }
  ~RawClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  // Sends the connection setup (little-endian, protocol 11.0, no
  // authorization) and reads the server's first answer.
  std::optional<std::string> Greet() {
    if (!error_.empty()) return error_;
    const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (::send(fd_, setup, sizeof setup, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof setup)) {
      return std::string("setup not sent: ") + std::strerror(errno);
    }
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) return std::string("no answer to the setup in 10 s");
    unsigned char answer[8 + 256];
    const ssize_t n = ::recv(fd_, answer, sizeof answer, 0);
    if (n < 0) return std::string("connection dropped: ") + std::strerror(errno);
    if (n == 0) return std::string("connection closed without an answer");
    if (answer[0] == 1) return std::nullopt;
    const size_t reason = n >= 8 ? std::min<size_t>(answer[1], static_cast<size_t>(n) - 8) : 0;
    return "refused: " + std::string(reinterpret_cast<char*>(answer) + 8, reason);
  }

 private:
  int fd_ = -1;
  std::string error_;
};

}  // namespace

std::optional<std::string> LateClientRefused(const std::string& display) {
  std::optional<RawClient> first;
  first.emplace(display);
  if (auto why = first->Greet()) return "the first client: " + *why;
  RawClient second(display);
  // Time for the server to take the second connection in, then for it to
  // see the first one go.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  first.reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  if (auto why = second.Greet()) return "the second client, after the first left: " + *why;
  return std::nullopt;
}

Display::Display(int width, int height) {
  const auto xvfb = FindProgram("Xvfb");
  if (!xvfb) throw std::runtime_error("Xvfb is not installed");
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe");
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // -displayfd: the server picks a free display number and writes it here,
  // once it listens; it binds the number's abstract socket first, which no
  // live server of anyone's can hold, so servers side by side never share
  // one. -noreset: a server that resets when its last client leaves drops
  // the clients it has taken in but not yet greeted.
  server_.pid_ = Spawn({*xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten",
                        "tcp", "-noreset"},
                       {}, "", -1, -1, fds[1]);
  ::close(fds[1]);
  server_.fd_ = fds[0];
  std::string number;
  const auto end = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < end) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) {
      char buf[32];
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
      if (number.find('\n') != std::string::npos) break;
    }
  }
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  name_ = ":" + number;
}

std::optional<std::string> Display::Run(const std::vector<std::string>& argv,
                                        std::chrono::milliseconds timeout) const {
  const auto program = FindProgram(argv.at(0));
  if (!program) return std::nullopt;
  std::vector<std::string> args = argv;
  args[0] = *program;
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  const pid_t pid = Spawn(args, {"DISPLAY=" + name_}, "", fds[1], -1, -1);
  ::close(fds[1]);
  std::string out;
  const auto end = Clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buf[4096];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  auto status = Reap(pid, std::chrono::milliseconds(std::max<int64_t>(
                              0, std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count())));
  if (!status) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    (void)Reap(pid, std::chrono::seconds(5));
    return std::nullopt;
  }
  if (*status != 0) return std::nullopt;
  return out;
}

std::optional<std::string> Display::Xdotool(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv);
}

namespace {

// Reads KEY=number lines as xdotool's --shell output prints them.
std::optional<int> ShellValue(const std::string& text, const std::string& key) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + "=", 0) == 0) return std::atoi(line.c_str() + key.size() + 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<Geometry> Display::WindowGeometry(const std::string& window) const {
  const auto out = Xdotool({"getwindowgeometry", "--shell", window});
  if (!out) return std::nullopt;
  const auto x = ShellValue(*out, "X"), y = ShellValue(*out, "Y");
  const auto w = ShellValue(*out, "WIDTH"), h = ShellValue(*out, "HEIGHT");
  if (!x || !y || !w || !h) return std::nullopt;
  return Geometry{*x, *y, *w, *h};
}

std::optional<std::pair<int, int>> Display::PointerLocation() const {
  const auto out = Xdotool({"getmouselocation", "--shell"});
  if (!out) return std::nullopt;
  const auto x = ShellValue(*out, "X"), y = ShellValue(*out, "Y");
  if (!x || !y) return std::nullopt;
  return std::make_pair(*x, *y);
}

std::optional<std::string> Display::StartWindowManager(const std::string& home) {
  const auto openbox = FindProgram("openbox");
  if (!openbox) return "openbox is not installed";
  // Its settings and caches in a home of its own: the reader's play no part.
  windowManager_ = Child({*openbox, "--sm-disable"},
                         {"DISPLAY=" + name_, "HOME=" + home, "XDG_CONFIG_HOME=" + home, "XDG_CACHE_HOME=" + home,
                          "XDG_DATA_HOME=" + home},
                         home, home + "/openbox.log");
  // It has taken the display once the root names its check window.
  for (const auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;) {
    const auto out = Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
    if (out && out->find("window id") != std::string::npos) return std::nullopt;
    if (windowManager_.WaitFor(std::chrono::milliseconds(100))) return "openbox ended at once";
  }
  return "openbox did not take the display";
}

std::optional<Screenshot> Display::Shoot(const std::string& scratchFile) const {
  // ImageMagick's import, written as binary PPM: a header and the bytes.
  if (!Run({"import", "-window", "root", "-depth", "8", "ppm:" + scratchFile}, std::chrono::seconds(20))) {
    return std::nullopt;
  }
  std::ifstream in(scratchFile, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  in.get();
  if (magic != "P6" || w <= 0 || h <= 0 || max != 255) return std::nullopt;
  Screenshot s;
  s.width = w;
  s.height = h;
  s.rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  in.read(reinterpret_cast<char*>(s.rgb.data()), static_cast<std::streamsize>(s.rgb.size()));
  if (!in) return std::nullopt;
  return s;
}

}  // namespace xtest
