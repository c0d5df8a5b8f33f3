#!/usr/bin/env bash
# The software-centre entry passes `appstreamcli validate`, the desktop entry
# `desktop-file-validate`, and both name the program, its icon and its category.
set -u
metainfo=$1 desktop=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in appstreamcli desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli: $out"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[[ -z $out ]] || fail "desktop-file-validate: $out"
grep -qx 'Exec=vorna' "$desktop" || fail "the desktop entry does not start vorna"
grep -qx 'Icon=vorna' "$desktop" || fail "the desktop entry has not the icon"
grep -q '^Categories=Game;' "$desktop" || fail "the desktop entry is not a game"
grep -q '<launchable type="desktop-id">vorna.desktop</launchable>' "$metainfo" || fail "no launchable"
grep -q '<release version="[0-9]' "$metainfo" || fail "the release has no version"
echo ok
