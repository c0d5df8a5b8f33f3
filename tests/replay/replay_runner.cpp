/*
 * Starts the replay program in a child process and hands back its exit status and all it printed.
 * Run keeps the script and both output streams as files in the caller's scratch folder and reads
 * the streams back only once the child has ended. Scratch owns such a folder, so it must outlive
 * the calls that use it.
 */
#include "tests/replay/replay_runner.h"

#include <png.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace replay {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

Scratch::Scratch() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorna-e2e-XXXXXX").string();
  // mkdtemp fills in the six X's in place, so pattern holds the real folder name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path = pattern;
}

Scratch::~Scratch() {
  // Taking an error code, remove_all reports a failed removal instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

std::filesystem::path RunDir() { return VORNA_RUN_DIR; }

Result Run(const std::vector<std::string>& args, const std::string& script,
           const std::filesystem::path& scratch) {
  const auto scriptPath = scratch / "script.txt";
  std::ofstream(scriptPath) << script;
  const auto outPath = scratch / "stdout.txt", errPath = scratch / "stderr.txt";
  std::vector<std::string> argv = {VORNA_REPLAY};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(scriptPath.string());
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::FILE* o = std::freopen(outPath.c_str(), "wb", stdout);
    std::FILE* e = std::freopen(errPath.c_str(), "wb", stderr);
    // _exit skips the exit handlers and stdio buffers inherited from the test process.
    if (o == nullptr || e == nullptr) ::_exit(127);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  Result r;
  // An exit with 2 gives 2; death by signal 11 gives 128 + 11 = 139, as a shell reports it.
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.out = ReadFile(outPath);
  r.err = ReadFile(errPath);
  return r;
}

std::vector<uint8_t> ReadPng(const std::filesystem::path& path, int& width, int& height) {
  width = height = 0;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return rgb;
}

}  // namespace replay
