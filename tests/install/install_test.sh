#!/usr/bin/env bash
# `cmake --install` into a scratch DESTDIR: every file in its place, then the
# installed vorna started from an unrelated folder under Xvfb finds its data
# (the title shows) and its window carries the icon.
set -u
build=$1
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in Xvfb xdotool import convert xprop; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
scratch=$(mktemp -d)
source "$here/x_display.sh"
pid=""
cleanup() { [[ -n $pid ]] && kill -9 "$pid" 2>/dev/null; stop_xvfb; rm -rf "$scratch"; }
trap cleanup EXIT

root=$scratch/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1 || fail "install: $(<"$scratch/install.log")"
expected=(usr/bin/vorna usr/share/applications/vorna.desktop usr/share/metainfo/io.github.vorna.Vorna.metainfo.xml
  usr/share/man/man6/vorna.6.gz usr/share/doc/vorna/README usr/share/doc/vorna/copyright)
for f in gfx1.dat gfx2.dat gfxs.dat gfx_1.dat gfx_s.dat; do expected+=("usr/share/vorna/$f"); done
for s in 16 32 48 64 128 256; do expected+=("usr/share/icons/hicolor/${s}x$s/apps/vorna.png"); done
for f in "${expected[@]}"; do [[ -f $root/$f ]] || fail "not installed: $f"; done
for s in 16 32 48 64 128 256; do
  size=$(identify -format '%wx%h %[channels]' "$root/usr/share/icons/hicolor/${s}x$s/apps/vorna.png")
  [[ $size == "${s}x$s srgba" ]] || fail "icon ${s}x$s is $size"
done
man -l "$root/usr/share/man/man6/vorna.6.gz" 2>/dev/null | grep -q -- '--fullscreen' || fail "the manual page lacks --fullscreen"

# From a folder that has nothing to do with the magazine, with no configuration
# or remembered window of the machine's reader.
export XDG_CONFIG_HOME=$scratch/config XDG_STATE_HOME=$scratch/state
mkdir -p "$scratch/elsewhere"
cd "$scratch/elsewhere"
start_xvfb "$scratch" || exit 1
"$root/usr/bin/vorna" --window 640x480 >"$scratch/out" 2>"$scratch/err" &
pid=$!
win=$(wait_window "$pid" "VORNA #0") || fail "no window; standard error: $(<"$scratch/err")"
# The title fades in under its wave: wait until the picture has its colours.
colours=0
for _ in $(seq 1 100); do
  import -window "$win" "$scratch/shot.png" 2>/dev/null &&
    colours=$(convert "$scratch/shot.png" -format %k info: 2>/dev/null)
  ((colours > 40)) && break
  sleep 0.1
done
((colours > 40)) || fail "the title did not show ($colours colours); standard error: $(<"$scratch/err")"
xprop -id "$win" _NET_WM_ICON | grep -q 'Icon (64 x 64)' || fail "the window has no 64 x 64 icon"
kill -TERM "$pid"
wait "$pid"
status=$?
pid=""
[[ $status -eq 143 ]] || fail "status $status after SIGTERM"
! grep -q "^vorna:" "$scratch/err" || fail "standard error: $(<"$scratch/err")"
echo ok
