#!/usr/bin/env bash
# Fails when a file outside the window front end (src/host/window) includes an
# SDL header; the two yardsticks that measure against SDL are let through.
set -euo pipefail
root=$1
hits=$(grep -rnE '#[[:space:]]*include[[:space:]]*[<"](SDL2/)?SDL[A-Za-z0-9_]*\.h' \
  "$root/src" "$root/tools" "$root/bench" "$root/tests" "$root/fuzz" --include='*.cpp' --include='*.h' |
  grep -vE "^$root/(src/host/window/|bench/peer_yardsticks\.cpp:|tools/perf/minimal_sdl\.cpp:|tests/build/probe_sdl2?\.cpp:)" ||
  true)
if [[ -n $hits ]]; then
  echo "SDL included outside src/host/window:"
  echo "$hits"
  exit 1
fi
