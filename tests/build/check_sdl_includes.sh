#!/usr/bin/env bash
# Fails when a file outside src/host includes an SDL header.
set -euo pipefail
root=$1
hits=$(grep -rnE '#[[:space:]]*include[[:space:]]*[<"](SDL2/)?SDL[A-Za-z0-9_]*\.h' \
  "$root/src" "$root/tools" "$root/bench" --include='*.cpp' --include='*.h' | grep -v "^$root/src/host/" || true)
if [[ -n $hits ]]; then
  echo "SDL included outside src/host:"
  echo "$hits"
  exit 1
fi
