// Runs vorna-replay as a separate process, the way the end-to-end tests use it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace replay {

struct Result {
  int status = -1;
  std::string out;  // standard output: the program's text screen
  std::string err;  // standard error
};

// Runs vorna-replay with `args`; `script` is written to a file first and its
// path appended. `dir` is both the program's folder (--dir) unless args say
// otherwise.
Result Run(const std::vector<std::string>& args, const std::string& script,
           const std::filesystem::path& scratch);

std::string ReadFile(const std::filesystem::path& path);

// A PNG file's pixels as RGB, three bytes a pixel, rows from the top; empty
// (and width and height 0) when it cannot be read.
std::vector<uint8_t> ReadPng(const std::filesystem::path& path, int& width, int& height);

// A fresh scratch folder, removed with the object.
struct Scratch {
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  std::filesystem::path path;
};

// The ready-to-run folder of the build: the program's data files.
std::filesystem::path RunDir();

}  // namespace replay
