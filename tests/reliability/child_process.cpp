/*
 * Starts a command, polls it until it ends or passes its limit, and returns its status, time taken
 * and captured output. RunChild sends both output streams to fixed file names in the scratch
 * folder, so overlapping calls need a folder each. FindUnprivileged works out how a root run can
 * act as nobody, and Unprivileged::Replay turns that answer into an argument list for RunChild.
 */
#include "tests/reliability/child_process.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace reliability {

namespace {

// A file that cannot be opened reads as an empty string, not as an error.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

ChildResult RunChild(const std::vector<std::string>& argv, const std::filesystem::path& scratch,
                     double limitSeconds) {
  const auto outPath = scratch / "child-stdout.txt", errPath = scratch / "child-stderr.txt";
  // posix_spawn, not fork: the monkey runs children from several threads.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Files rather than pipes: the parent only polls, and a child that fills an unread pipe would
  // block.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<char*> raw;
  raw.reserve(argv.size() + 1);
  // The pointers borrow from `argv`, which must hold at least the program's path; posix_spawn
  // needs the closing null.
  for (const auto& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
  raw.push_back(nullptr);
  ChildResult r;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  // posix_spawn returns the error number itself, so strerror takes `spawned` and not errno. It
  // does not search PATH.
  const int spawned = ::posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    r.status = 127;
    r.err = std::string("cannot start ") + raw[0] + ": " + std::strerror(spawned);
    return r;
  }
  int wstatus = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &wstatus, WNOHANG);
    if (done == pid) break;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // After SIGKILL the blocking wait reaps the child, so no zombie is left behind.
    if (done < 0 || elapsed > limitSeconds) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &wstatus, 0);
      r.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Without WUNTRACED, waitpid reports only ended children, so one that did not exit was ended by
  // a signal: SIGKILL, 9, gives 137.
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.out = Slurp(outPath);
  r.err = Slurp(errPath);
  return r;
}

std::string ReplayPath() {
  return VORNA_REPLAY;
}

// Available with an empty prefix means that the runner can be started directly; Replay tells the
// two cases apart by that.
Unprivileged FindUnprivileged() {
  Unprivileged u;
  if (::geteuid() != 0) {
    u.available = true;  // an ordinary user cannot read a file of mode 000 either
    return u;
  }
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) {
    u.why = "the tests run as root and there is no user 'nobody' to read as";
    return u;
  }
  for (const char* setpriv : {"/usr/bin/setpriv", "/bin/setpriv"}) {
    if (::access(setpriv, X_OK) == 0) {
      u.available = true;
      // "--" ends setpriv's own options, so what follows is taken as the command.
      u.prefix = {setpriv, "--reuid=" + std::to_string(nobody->pw_uid),
                  "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", "--"};
      return u;
    }
  }
  u.why = "the tests run as root and setpriv is missing, so they cannot read as 'nobody'";
  return u;
}

std::vector<std::string> Unprivileged::Replay(const std::filesystem::path& scratch,
                                              const std::vector<std::string>& args) const {
  std::vector<std::string> argv;
  if (prefix.empty()) {
    argv.push_back(ReplayPath());
  } else {
    namespace fs = std::filesystem;
    const fs::path bin = scratch / "bin";
    fs::create_directories(bin);
    // Set explicitly, since the umask may have taken rights away from the new folder.
    fs::permissions(bin, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    const fs::path copy = bin / "vorna-replay";
    fs::copy_file(ReplayPath(), copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    argv = prefix;
    argv.insert(argv.end(), {"/usr/bin/env", "-u", "LSAN_OPTIONS", copy.string()});
  }
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// The match is case-sensitive: the program's own "Runtime error 100" does not count as a report.
bool HasSanitizerReport(const std::string& err) {
  return err.find("Sanitizer") != std::string::npos ||
         err.find("runtime error:") != std::string::npos;
}

}  // namespace reliability
