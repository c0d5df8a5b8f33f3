// Folders of the magazine's five files with one of them damaged, missing or
// replaced by something that is no file: what the broken-folder tests and the
// monkey reader start the program in.
#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace reliability {

constexpr std::array<const char*, 5> kFileNames = {"gfx2.dat", "gfx1.dat", "gfx_1.dat", "gfxs.dat",
                                                   "gfx_s.dat"};

enum class Damage {
  Missing,
  Empty,
  OneByte,
  TwoBytes,
  Bytes896,
  Version4,
  NoMarker,
  FarPast64000,  // picture data that decode to far more than a page
  HundredMegabytes,
  Directory,
  Fifo,
  Unreadable,  // mode 000: only root reads it
  DanglingLink,
};

constexpr std::array<Damage, 13> kAllDamages = {
    Damage::Missing,          Damage::Empty,     Damage::OneByte,  Damage::TwoBytes,
    Damage::Bytes896,         Damage::Version4,  Damage::NoMarker, Damage::FarPast64000,
    Damage::HundredMegabytes, Damage::Directory, Damage::Fifo,     Damage::Unreadable,
    Damage::DanglingLink,
};

const char* DamageName(Damage d);

// A fresh folder `scratch`/magazine with the five files of the build; the
// folder and `scratch` can be entered and read by every user.
std::filesystem::path FreshFolder(const std::filesystem::path& scratch);

// Replaces `name` in `dir` with the damaged version, made from the build's
// own files. A palette file damaged like a picture (an old version, no
// marker, overlong data) is its picture's bytes copied over it.
void Break(const std::filesystem::path& dir, const std::string& name, Damage d);

// Whether a file of that name damaged so ends the program with run-time
// error 100 (a picture shorter than its 2-byte start) once it is loaded.
bool EndsWithShortRead(const std::string& name, Damage d);

}  // namespace reliability
