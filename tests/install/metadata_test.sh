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
# The content is Polish: said so, and a Polish summary and description beside
# the English; an address only where a real one is known.
out=$(python3 - "$metainfo" <<'PY' 2>&1
import sys
import xml.etree.ElementTree as ET
lang = "{http://www.w3.org/XML/1998/namespace}lang"
root = ET.parse(sys.argv[1]).getroot()
if "pl" not in [l.text for l in root.findall("languages/lang")]:
    sys.exit("no <lang>pl</lang> in <languages>")
for path in ("summary", "description/p"):
    found = {e.get(lang) for e in root.findall(path) if (e.text or "").strip()}
    if None not in found or "pl" not in found:
        sys.exit(f"{path}: not in English and Polish: {sorted(map(str, found))}")
for url in root.findall("url"):
    if not (url.text or "").startswith("https://") or "example" in url.text:
        sys.exit(f"a placeholder address: {url.text}")
PY
) || fail "metainfo: $out"
echo ok
