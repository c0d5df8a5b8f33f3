#!/usr/bin/env bash
# Sets up everything VORNA #0 needs on Debian 12 (the missing Debian packages,
# the build), then starts the magazine or runs every test.
#   ./setup.sh run    set up, build, and start the magazine in its window
#   ./setup.sh test   set up, build, and run all tests through CTest
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
if [[ $mode != run && $mode != test ]]; then
  echo "usage: $0 run|test" >&2
  exit 2
fi

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

build=build
jobs=$(nproc)
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j"$jobs"

if [[ $mode == run ]]; then
  cd "$build/run"
  exec ./vorna
fi
ctest --test-dir "$build" --output-on-failure -j"$jobs"
