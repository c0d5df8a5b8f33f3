#!/usr/bin/env bash
# Sets up everything VORNA #0 needs on Debian 12 (the missing Debian packages,
# the build), then starts the magazine or runs every test.
#   ./setup.sh run    set up, build, and start the magazine in its window
#   ./setup.sh web    set up, build the web edition into build-web/ and serve
#                     it on 127.0.0.1 (VORNA_WEB_PORT, default 8080)
#   ./setup.sh test   set up, build, and run all tests through CTest: the
#                     normal build with the web edition's browser tests, the
#                     same again with the sanitizers, and bounded fuzzing of
#                     the parsers of outside input
#   ./setup.sh package  set up, build, and make the Debian package in
#                     build/package (checked with lintian)
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
if [[ $mode != run && $mode != test && $mode != web && $mode != package ]]; then
  echo "usage: $0 run|web|test|package" >&2
  exit 2
fi

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-image-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev libx11-dev
  xvfb xauth xdotool imagemagick procps openbox
  clang libclang-rt-14-dev
  libgif-dev
  dpkg-dev dpkg-repack file lintian appstream desktop-file-utils x11-utils python3
)
# The web edition: Emscripten (its optimiser needs acorn), node for the
# server and the build's site step. A node of another origin will do.
if [[ $mode == web || $mode == test ]]; then
  packages+=(emscripten node-acorn)
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi
# The browser tests' engines (Chromium, Firefox ESR, WebKitGTK's driver and
# MiniBrowser) and nginx, which serves the site in one of them.
[[ $mode == test ]] && packages+=(chromium firefox-esr webkit2gtk-driver nginx-light)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  # Another install running on the machine is waited for, not a failure.
  apt=(apt-get -o DPkg::Lock::Timeout=300)
  "${sudo[@]}" "${apt[@]}" update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi

build=build
web=build-web
jobs=$(nproc)
native_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
# The normal build, which the package is made from, gets the hardening that
# Debian's own packages get: fortified functions, the stack protector, and a
# read-only relocation table bound at start (-z relro -z now).
buildflag() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
native_options+=(
  -DCMAKE_CXX_FLAGS="$(buildflag CPPFLAGS) $(buildflag CXXFLAGS)"
  -DCMAKE_EXE_LINKER_FLAGS="$(buildflag LDFLAGS)"
  -DCMAKE_SHARED_LINKER_FLAGS="$(buildflag LDFLAGS)"
)
# The browser tests join the normal build's tests.
[[ $mode == test ]] && native_options+=(-DVORNA_WEB_SITE="$PWD/$web/site")
cmake -S . -B "$build" "${native_options[@]}"
cmake --build "$build" -j"$jobs"

if [[ $mode == run ]]; then
  cd "$build/run"
  exec ./vorna
fi
if [[ $mode == package ]]; then
  (cd "$build" && cpack -G DEB -B package)
  deb=$(ls "$build"/package/vorna_*.deb)
  # Warnings and errors fail the step; notes are shown.
  lintian --fail-on warning "$deb"
  echo "Package: $deb"
  exit 0
fi

# The web edition, with the native build's contentc, pictures and text edition.
if [[ ! -f $web/CMakeCache.txt ]]; then
  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B "$web" -DCMAKE_BUILD_TYPE=Release \
    -DVORNA_NATIVE_BUILD="$PWD/$build"
fi
NODE_PATH=/usr/share/nodejs cmake --build "$web" -j"$jobs"
if [[ $mode == web ]]; then
  exec node tests/web/static_server.js "$web/site" "${VORNA_WEB_PORT:-8080}"
fi
(cd tests/web && npm ci --no-audit --no-fund)

ctest --test-dir "$build" --output-on-failure -j"$jobs"

# The whole project again with AddressSanitizer and UndefinedBehaviorSanitizer,
# halting on the first report, and every test run in it.
sanitize=build-sanitize
if [[ ! -f $sanitize/CMakeCache.txt ]]; then
  cmake -S . -B "$sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNA_SANITIZE=ON
fi
cmake --build "$sanitize" -j"$jobs"
(
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/reliability/lsan.supp:print_suppressions=0
  # Mesa's GL driver, which SDL unloads before the leak check runs, would leave
  # leaks that name no library: here the real-window tests draw with SDL's
  # software renderer. The first pass covers the GL one.
  export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
  # The window manager's runs of the real-window cases test what openbox does
  # to the window, which the first pass covers; here their bare-display twins
  # run the same code under the sanitizers.
  ctest --test-dir "$sanitize" --output-on-failure -j"$jobs" -E '^window\.openbox\.'

)

# The parsers of outside input fuzzed with libFuzzer, built with clang: every
# seed once, then a bounded run of each target from the seeds.
fuzz=build-fuzz
if [[ ! -f $fuzz/CMakeCache.txt ]]; then
  cmake -S fuzz -B "$fuzz" -DCMAKE_CXX_COMPILER=clang++ -DVORNA_RUN_DIR="$PWD/$build/run"
fi
cmake --build "$fuzz" -j"$jobs"
ctest --test-dir "$fuzz" --output-on-failure -j"$jobs"
