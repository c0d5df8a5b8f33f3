#!/usr/bin/env bash
# The real vorna in a window under Xvfb: the configuration file's window size
# is taken, the command line's wins over it, and --verbose names the
# configuration file, the data folder and the way frames are drawn, for
# each drawing path.
set -u
vorna=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
scratch=$(mktemp -d)
source "$here/../install/x_display.sh"
pid=""
cleanup() { [[ -n $pid ]] && kill -9 "$pid" 2>/dev/null; stop_xvfb; rm -rf "$scratch"; }
trap cleanup EXIT
start_xvfb "$scratch" || exit 1

export XDG_CONFIG_HOME=$scratch/config XDG_STATE_HOME=$scratch/state
conf=$XDG_CONFIG_HOME/vorna/vorna.conf
mkdir -p "${conf%/*}"
printf '# a smaller window\nwindow = 640x480\n' >"$conf"
data=$(dirname "$vorna")

while IFS='|' read -r draw args size line; do
  read -ra words <<<"$args"
  VORNA_DRAW=$draw SDL_VIDEODRIVER=x11 "$vorna" --verbose "${words[@]}" "$data" >/dev/null 2>"$scratch/err" &
  pid=$!
  win=$(wait_window "$pid" "VORNA #0") || fail "$draw $args: no window; standard error: $(<"$scratch/err")"
  geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/^ *Geometry: //p')
  [[ $geometry == "$size" ]] || fail "$draw $args: window $geometry, not $size"
  kill -TERM "$pid"
  wait "$pid"
  pid=""
  err=$(<"$scratch/err")
  grep -qxF "vorna: configuration file: $conf" <<<"$err" || fail "$draw: no configuration file line: $err"
  grep -qxF "vorna: data folder: $data" <<<"$err" || fail "$draw: no data folder line: $err"
  drawing=$(grep '^vorna: drawing: ' <<<"$err")
  [[ $(wc -l <<<"$drawing") -eq 1 && $drawing == "vorna: drawing: $line"* && $drawing == *", video driver x11" ]] ||
    fail "$draw: drawing line '$drawing'"
done <<'CASES'
host||640x480|the host scales each frame into the window's surface (VORNA_DRAW=host)
renderer|--window 800x600|800x600|SDL's renderer 
CASES
echo ok
