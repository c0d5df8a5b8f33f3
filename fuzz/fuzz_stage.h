// The stage both loader fuzzers play on: a stand-in PC with its video open,
// page 2 active, a scratch current folder, and checks that a load touched
// nothing but what it may.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "video/video.h"

namespace fuzz {

constexpr const char* kFileName = "input.dat";

// Sets the stage up once: the machine, the video system with pages 2 and 3,
// and a fresh scratch folder.
void SetUpStage();

// Writes the bytes to kFileName in the scratch folder.
void WriteInput(const uint8_t* data, size_t size);

// The scratch folder is the current one while the object lives: the loaders
// open their file by its bare name, and the fuzzer's own paths stay as given.
struct InScratch {
  InScratch();
  ~InScratch();
  InScratch(const InScratch&) = delete;
  InScratch& operator=(const InScratch&) = delete;
};

// Puts known bytes in page 2 (the active page), page 3, the screen and the DAC.
void FillPages(uint8_t pageValue);

// Everything a load must leave alone besides the page and the palette
// buffers, taken before a load and compared after it.
struct Snapshot {
  std::string screen;  // page 1: screen memory, all 65536 bytes
  std::string page3;
  std::string dac;
  video::VideoState video;
  size_t heapUsed = 0, heapBlocks = 0;
  int nextFd = -1;  // the descriptor the next open gets: a file left open would take it
};
Snapshot Take();
// Aborts with a message when anything of `before` has changed.
void ExpectUnchanged(const Snapshot& before, const char* loader);

// Ends the run with a message: a finding.
[[noreturn]] void Fail(const char* loader, const std::string& what);

uint8_t* Page2();

}  // namespace fuzz
