/*
 * Builds a folder of the build's five files and swaps one of them for a damaged form. FreshFolder
 * comes first, then Break on the folder it returns. Break takes its bytes from the build's run
 * folder, not from the copy, so one damage never builds on another. The mapping from palette to
 * picture decides which bytes are used, how the huge file is laid out and whether a short read is
 * expected.
 */
#include "tests/reliability/damaged_folder.h"

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/replay/replay_runner.h"

namespace reliability {

namespace fs = std::filesystem;
using Bytes = std::string;

namespace {

constexpr size_t kTrailer = 769;  // marker and 768 palette bytes
constexpr int64_t kHundredMegabytes = 100LL * 1024 * 1024;

// Names other than the two palettes come back unchanged, and IsPicture relies on that.
std::string PictureFor(const std::string& name) {
  if (name == "gfx_1.dat") return "gfx1.dat";
  if (name == "gfx_s.dat") return "gfxs.dat";
  return name;
}

bool IsPicture(const std::string& name) {
  return PictureFor(name) == name;
}

void Write(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushed here so that a failed write, on a full disk for instance, throws; the stream's
  // destructor would swallow it.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

const char* DamageName(Damage d) {
  switch (d) {
    case Damage::Missing:
      return "missing";
    case Damage::Empty:
      return "empty";
    case Damage::OneByte:
      return "1 byte";
    case Damage::TwoBytes:
      return "2 bytes";
    case Damage::Bytes896:
      return "896 bytes";
    case Damage::Version4:
      return "version 4";
    case Damage::NoMarker:
      return "no palette marker";
    case Damage::FarPast64000:
      return "decodes far past 64000";
    case Damage::HundredMegabytes:
      return "100 MB";
    case Damage::Directory:
      return "a directory";
    case Damage::Fifo:
      return "a FIFO";
    case Damage::Unreadable:
      return "unreadable";
    case Damage::DanglingLink:
      return "a dangling link";
  }
  return "?";
}

fs::path FreshFolder(const fs::path& scratch) {
  const fs::path dir = scratch / "magazine";
  // Clears whatever an earlier Break left under these names, be it a directory, FIFO or link.
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* n : kFileNames) fs::copy_file(replay::RunDir() / n, dir / n);
  const auto readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(scratch, readable);
  fs::permissions(dir, readable);
  return dir;
}

void Break(const fs::path& dir, const std::string& name, Damage d) {
  const fs::path path = dir / name;
  // The name must be free: mkfifo and create_symlink fail on an existing one. Removing a file that
  // is not there is no error.
  fs::remove(path);
  const Bytes own = replay::ReadFile(replay::RunDir() / name);
  const Bytes picture = replay::ReadFile(replay::RunDir() / PictureFor(name));
  // At least 897 bytes, so a picture cut to 896 really gets shorter and offset 1 lies before the
  // trailer.
  if (picture.size() < kTrailer + 128) throw std::runtime_error("the build's picture is too short");
  const Bytes data = picture.substr(0, picture.size() - kTrailer);
  const Bytes trailer = picture.substr(picture.size() - kTrailer);
  switch (d) {
    case Damage::Missing:
      return;
    case Damage::Empty:
      Write(path, "");
      return;
    case Damage::OneByte:
      Write(path, "\x0A");
      return;
    case Damage::TwoBytes:
      Write(path, "\x0A\x05");
      return;
    case Damage::Bytes896: {
      Bytes b = own;
      // Cuts a longer file and pads a shorter one with zeros.
      b.resize(896, '\0');
      Write(path, b);
      return;
    }
    case Damage::Version4: {
      Bytes b = picture;
      b[1] = 4;
      Write(path, b);
      return;
    }
    case Damage::NoMarker: {
      Bytes b = picture;
      // The first byte of the trailer is the marker; the 768 palette bytes after it stay as they
      // were.
      b[b.size() - kTrailer] = 0;
      Write(path, b);
      return;
    }
    case Damage::FarPast64000: {
      // The picture, then 200000 runs of 63 more pixels, then its trailer.
      Bytes runs;
      runs.reserve(400000);
      // The low six bits of 0xFF give the run length, 63, so the runs add 200000 * 63 = 12600000
      // pixels in 400000 bytes.
      for (int i = 0; i < 200000; ++i) runs += "\xFF\x55";
      Write(path, data + runs + trailer);
      return;
    }
    case Damage::HundredMegabytes: {
      // Sparse: for a picture the data grow by a hole of zero pixels and the
      // trailer stays at the end; a palette is followed by the hole.
      const Bytes head = IsPicture(name) ? data : own;
      const Bytes tail = IsPicture(name) ? trailer : Bytes(kTrailer, '\0');
      Write(path, head);
      // Opened for reading as well, because output alone would truncate the head just written.
      std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
      // Either way the file ends at exactly 104857600 bytes: the 769-byte tail starts at
      // 104856831. Seeking alone would not make the file grow, so a palette gets a tail of zeros.
      f.seekp(kHundredMegabytes - static_cast<int64_t>(tail.size()));
      f.write(tail.data(), static_cast<std::streamsize>(tail.size()));
      if (!f.flush()) throw std::runtime_error("cannot write " + path.string());
      return;
    }
    case Damage::Directory:
      fs::create_directory(path);
      return;
    case Damage::Fifo:
      // Opening a FIFO for reading normally blocks until a writer appears, so a program that
      // simply opens it hangs.
      if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo " + path.string());
      return;
    case Damage::Unreadable:
      Write(path, own);
      fs::permissions(path, fs::perms::none);
      return;
    case Damage::DanglingLink:
      fs::create_symlink("nowhere.dat", path);
      return;
  }
}

// Two bytes already fill the start, and a missing file is not a short one, so neither counts. An
// empty gfx1.dat gives true, an empty gfx_1.dat false.
bool EndsWithShortRead(const std::string& name, Damage d) {
  return IsPicture(name) && (d == Damage::Empty || d == Damage::OneByte);
}

}  // namespace reliability
