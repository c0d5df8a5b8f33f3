#!/usr/bin/env bash
# Without a display, vorna says why in one line and ends with status 1.
set -u
vorna=$1
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=/nonexistent "$vorna" 2>&1 >/dev/null)
status=$?
if [[ $status -ne 1 ]]; then echo "status $status, expected 1"; exit 1; fi
line=$(grep -c "vorna: no display" <<<"$err")
if [[ $line -ne 1 ]]; then echo "expected one 'no display' line, got: $err"; exit 1; fi
echo "ok: $err"
