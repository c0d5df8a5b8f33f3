#!/usr/bin/env bash
# The Debian package from cpack: its files, lintian without errors, and, as
# root, dpkg -i, the installed vorna --version, dpkg -r.
set -u
build=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
scratch=$(mktemp -d)
installed=0
cleanup() {
  ((installed)) && dpkg -r vorna >/dev/null 2>&1
  rm -rf "$scratch"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$scratch") >"$scratch/cpack.log" 2>&1 || fail "cpack: $(<"$scratch/cpack.log")"
deb=$(ls "$scratch"/vorna_*_*.deb 2>/dev/null | head -1)
[[ -n $deb ]] || fail "no package: $(<"$scratch/cpack.log")"

[[ $(dpkg-deb -f "$deb" Package) == vorna ]] || fail "package name"
[[ $(dpkg-deb -f "$deb" Section) == games ]] || fail "section"
[[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "no maintainer"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libsdl2-2.0-0* && $depends == *libc6* ]] || fail "dependencies not from the binary: $depends"

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
expected=(./usr/games/vorna ./usr/share/applications/vorna.desktop
  ./usr/share/metainfo/io.github.vorna.Vorna.metainfo.xml ./usr/share/man/man6/vorna.6.gz
  ./usr/share/doc/vorna/README.md ./usr/share/doc/vorna/copyright ./usr/share/doc/vorna/changelog.gz)
for f in gfx1.dat gfx2.dat gfxs.dat gfx_1.dat gfx_s.dat; do expected+=("./usr/share/vorna/$f"); done
for s in 16 32 48 64 128 256; do expected+=("./usr/share/icons/hicolor/${s}x$s/apps/vorna.png"); done
for f in "${expected[@]}"; do grep -qxF "$f" <<<"$contents" || fail "not in the package: $f"; done

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >"$scratch/lintian.log" 2>&1 || fail "lintian: $(<"$scratch/lintian.log")"
  grep -v '^running with root' "$scratch/lintian.log" || true
else
  echo "note: lintian is missing, not run"
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: dpkg -i needs root (the package itself is checked)"
  exit 77
fi
if dpkg-query -W -f='${Status}' vorna 2>/dev/null | grep -q "install ok installed"; then
  echo "skipped: a vorna package is installed already; it is left alone"
  exit 77
fi
# One dpkg at a time on this machine, whoever else runs the test.
exec 9>/tmp/vorna-package-test.lock
flock -w 120 9 || fail "the dpkg lock of another run did not come free"
dpkg -i "$deb" >"$scratch/dpkg.log" 2>&1 || fail "dpkg -i: $(<"$scratch/dpkg.log")"
installed=1
cd /
for exe in /usr/games/vorna /usr/bin/vorna; do [[ -x $exe ]] && break; done
version=$(env -u DISPLAY "$exe" --version) || fail "$exe --version failed"
[[ ${version%%$'\n'*} == "vorna (VORNA #0) $(dpkg-deb -f "$deb" Version)" ]] || fail "$exe --version: $version"
dpkg -r vorna >"$scratch/dpkg.log" 2>&1 || fail "dpkg -r: $(<"$scratch/dpkg.log")"
installed=0
[[ ! -e $exe && ! -e /usr/share/vorna ]] || fail "dpkg -r left files behind"
echo ok
