#!/usr/bin/env bash
# The real vorna's command line, without a display: --help and --version on
# standard output with status 0; a bad option or value in two lines on
# standard error with status 2, quoted as typed; a bad configuration file
# line named by file and line with status 2; a folder without the files in
# one line with status 1; without a display only vorna's own lines. None of
# them waits for anything.
set -u
vorna=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# The reader's own configuration file stays out of it.
export XDG_CONFIG_HOME=$scratch/config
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
version=$out
run -V
[[ $status -eq 0 && $out == "$version" && -z $err ]] || fail "-V: $status $out $err"
run -h
[[ $status -eq 0 && $out == "Usage: vorna [OPTION]... [FOLDER]"* && -z $err ]] || fail "-h: $status $err"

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
-v|vorna: invalid option -- 'v'
CASES

# --list: every place of the issue, a line each, with neither files nor a display.
run --list
[[ $status -eq 0 && -z $err ]] || fail "--list: status $status, '$err'"
[[ $(wc -l <<<"$out") -eq 25 ]] || fail "--list: not 25 lines: $out"
[[ ${out%%$'\n'*} == "menu "* && $out == *$'\n2-4  3 pages    Programowanie VGA\n'* && $out == *$'\n2               Kącik kodera\n'* ]] ||
  fail "--list: $out"

# A place that is not in the issue: one line naming it, status 2, before any
# folder is looked for (this one has no files).
while IFS='|' read -r arg line; do
  run --open="$arg"
  [[ $status -eq 2 && -z $out && $err == "$line" ]] || fail "--open=$arg: status $status, '$err'"
done <<'CASES'
2-5|vorna: no place '2-5' in the issue (vorna --list names them)
2-4:4|vorna: no place '2-4:4' in the issue (vorna --list names them)
2-4/3|vorna: no place '2-4/3' in the issue (vorna --list names them)
7|vorna: no place '7' in the issue (vorna --list names them)
|vorna: no place '' in the issue (vorna --list names them)
2 4|vorna: no place '2 4' in the issue (vorna --list names them)
CASES
run --open=$'1\e[31m'
[[ $status -eq 2 && $err == "vorna: no place '1'\$'\\033''[31m' in the issue (vorna --list names them)" ]] ||
  fail "--open with an escape: status $status, '$err'"

# Control characters come back quoted, never raw on the terminal.
run --window=$'640x480\n\e[31mRED'
[[ $status -eq 2 ]] || fail "control characters: status $status"
[[ $err == "vorna: invalid window size '640x480'\$'\\n\\033''[31mRED' (WIDTHxHEIGHT, from 1 to 16384 each, as 1280x960)"$'\n'"Try 'vorna --help' for more information." ]] ||
  fail "control characters: got '$err'"
[[ $err != *$'\e'* ]] || fail "an escape character reached standard error"

# The configuration file: a bad line is named by file and line, status 2, and
# it keeps no window from --help; a good one is read.
conf=$XDG_CONFIG_HOME/vorna/vorna.conf
mkdir -p "${conf%/*}"
printf '# mine\nfullscreen = yes\nwindow = big\n' >"$conf"
run
[[ $status -eq 2 && $err == "vorna: $conf:3: invalid window size 'big' (WIDTHxHEIGHT, from 1 to 16384 each, as 1280x960)" ]] ||
  fail "a bad configuration line: status $status, '$err'"
run --help
[[ $status -eq 0 && -z $err ]] || fail "--help with a bad configuration file: $status $err"
printf 'fullscreen = sometimes\n' >"$conf"
run
[[ $status -eq 2 && $err == "vorna: $conf:1: invalid value 'sometimes' for fullscreen (true or false, yes or no, 1 or 0)" ]] ||
  fail "a bad boolean: status $status, '$err'"

# --verbose names the configuration file and the data folder; without a
# display, SDL's Wayland probe adds no unprefixed line of its own.
data=$(dirname "$vorna")
printf 'integer = true\n' >"$conf"
for runtime in unset /nonexistent relative; do
  settings=(-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR)
  [[ $runtime != unset ]] && settings+=("XDG_RUNTIME_DIR=$runtime")
  env "${settings[@]}" timeout 20 "$vorna" --verbose "$data" 2>"$scratch/err" >/dev/null
  status=$?
  err=$(<"$scratch/err")
  [[ $status -eq 1 ]] || fail "no display, XDG_RUNTIME_DIR $runtime: status $status"
  grep -qxF "vorna: configuration file: $conf" <<<"$err" || fail "--verbose names no configuration file: $err"
  grep -qxF "vorna: data folder: $data" <<<"$err" || fail "--verbose names no data folder: $err"
  [[ $(tail -n 1 <<<"$err") == "vorna: no display to open a window on ("* ]] || fail "no display: $err"
  ! grep -v '^vorna: ' <<<"$err" || fail "lines not vorna's own, XDG_RUNTIME_DIR $runtime"
  env "${settings[@]}" timeout 20 "$vorna" "$data" 2>"$scratch/err" >/dev/null
  [[ $(<"$scratch/err") == "vorna: no display to open a window on ("* && $(wc -l <"$scratch/err") -eq 1 ]] ||
    fail "without --verbose, XDG_RUNTIME_DIR $runtime: $(<"$scratch/err")"
done
rm "$conf"
run --verbose "$data"
grep -qxF "vorna: configuration file: $conf (not there)" <<<"$err" || fail "--verbose without a file: $err"

mkdir empty
for given in empty "--dir=$scratch/empty" nowhere; do
  run "$given"
  [[ $status -eq 1 ]] || fail "$given: status $status"
  [[ $err == "vorna: the magazine's files (gfx1.dat and the others) are not in "* ]] || fail "$given: '$err'"
  [[ $(wc -l <<<"$err") -eq 1 ]] || fail "$given: more than one line: $err"
done
echo ok
