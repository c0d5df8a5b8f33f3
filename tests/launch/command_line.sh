#!/usr/bin/env bash
# The real vorna's command line, without a display: --help and --version on
# standard output with status 0; a bad option or value in two lines on
# standard error with status 2; a folder without the files in one line with
# status 1. None of them waits for anything.
set -u
vorna=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

run() {  # run ARGS...: sets out, err, status; no display, bounded time
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR=/nonexistent timeout 20 "$vorna" "$@" 2>"$scratch/err")
  status=$?
  err=$(<"$scratch/err")
}

run --help
[[ $status -eq 0 ]] || fail "--help: status $status"
[[ $out == "Usage: vorna [OPTION]... [FOLDER]"* ]] || fail "--help: $out"
[[ -z $err ]] || fail "--help wrote on standard error: $err"

run --version
[[ $status -eq 0 && ${out%%$'\n'*} =~ ^vorna\ \(VORNA\ #0\)\ [0-9]+\.[0-9]+\.[0-9]+$ && $out == *"There is NO WARRANTY"* ]] || fail "--version: $status $out"

# A full standard output is a failure, not a quiet success.
if [[ -w /dev/full ]]; then
  env -u DISPLAY timeout 20 "$vorna" --help >/dev/full 2>/dev/null
  status=$?
  [[ $status -eq 1 ]] || fail "--help into a full output: status $status"
fi

while IFS='|' read -r args line; do
  read -ra words <<<"$args"
  run "${words[@]}"
  [[ $status -eq 2 ]] || fail "$args: status $status"
  [[ -z $out ]] || fail "$args wrote on standard output: $out"
  expected=$(printf '%s\n%s' "$line" "Try 'vorna --help' for more information.")
  [[ $err == "$expected" ]] || fail "$args: got '$err'"
done <<'CASES'
-x|vorna: invalid option -- 'x'
--frobnicate|vorna: unrecognized option '--frobnicate'
--window 640|vorna: invalid window size '640' (WIDTHxHEIGHT, from 1 to 16384 each, as 1280x960)
--window|vorna: option '--window' requires an argument
--fullscreen=1|vorna: option '--fullscreen' doesn't allow an argument
a b|vorna: more than one folder: 'a' and 'b'
CASES

mkdir empty
for given in empty "--dir=$scratch/empty" nowhere; do
  run "$given"
  [[ $status -eq 1 ]] || fail "$given: status $status"
  [[ $err == "vorna: the magazine's files (gfx1.dat and the others) are not in "* ]] || fail "$given: '$err'"
  [[ $(wc -l <<<"$err") -eq 1 ]] || fail "$given: more than one line: $err"
done
echo ok
