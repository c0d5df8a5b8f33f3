#!/usr/bin/env bash
# The Debian package from cpack: its files, lintian with nothing above a note
# but the Polish words it takes for misspellings, and, as root, installed
# (over a vorna already there, which is put back afterwards), the installed
# vorna --version, removed. Another install running on the machine is waited
# for, not taken for a failure.
set -u
build=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
scratch=$(mktemp -d)
# apt waits for dpkg's lock (another install, an unattended upgrade) instead of failing.
apt=(apt-get -q -y --no-install-recommends -o DPkg::Lock::Timeout=240)
changed=0  # the machine's vorna is ours, not what was there
old=""     # the vorna that was installed, repacked, to put back
restore() {
  ((changed)) || return 0
  if [[ -n $old ]]; then
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" install --reinstall --allow-downgrades "$old" >"$scratch/restore.log" 2>&1
  else
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" remove vorna >"$scratch/restore.log" 2>&1
  fi
}
cleanup() {
  restore || echo "FAIL: could not put the machine's vorna back: $(<"$scratch/restore.log")" >&2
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
  ./usr/share/doc/vorna/README ./usr/share/doc/vorna/copyright ./usr/share/doc/vorna/changelog.gz)
for f in gfx1.dat gfx2.dat gfxs.dat gfx_1.dat gfx_s.dat; do expected+=("./usr/share/vorna/$f"); done
for s in 16 32 48 64 128 256; do expected+=("./usr/share/icons/hicolor/${s}x$s/apps/vorna.png"); done
for f in "${expected[@]}"; do grep -qxF "$f" <<<"$contents" || fail "not in the package: $f"; done
# The reader's README, not the build guide.
! grep -qxF ./usr/share/doc/vorna/README.md <<<"$contents" || fail "the build guide is in the package"
grep -q 'Ctrl+F5' <(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/vorna/README) ||
  fail "the README names no keys"
[[ -z $(dpkg-deb -f "$deb" Homepage) ]] || fail "a Homepage the project does not have: $(dpkg-deb -f "$deb" Homepage)"

if command -v lintian >/dev/null; then
  lintian --display-info --fail-on error "$deb" >"$scratch/lintian.log" 2>&1 || fail "lintian: $(<"$scratch/lintian.log")"
  grep -v '^running with root' "$scratch/lintian.log" || true
  # Errors and warnings fail; lintian's dictionary is English, so the Polish
  # words it takes for misspellings are let through.
  above=$(grep -E '^[EW]: ' "$scratch/lintian.log" | grep -v ' spelling-error-in-')
  [[ -z $above ]] || fail "lintian: $above"
  # A build configured with the package's hardening flags (./setup.sh does)
  # must show all of it; a plain by-hand build is only noted.
  hardening=$(grep -E ' hardening-no-' "$scratch/lintian.log")
  if grep -q '^CMAKE_EXE_LINKER_FLAGS:.*-z,now' "$build/CMakeCache.txt"; then
    [[ -z $hardening ]] || fail "hardening flags given, yet: $hardening"
  elif [[ -n $hardening ]]; then
    echo "note: this build has not the package's hardening flags (./setup.sh package gives them)"
  fi
else
  echo "note: lintian is missing, not run"
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: dpkg -i needs root (the package itself is checked)"
  exit 77
fi
# One run of this test at a time on this machine, whichever build it is from.
exec 9>/tmp/vorna-package-test.lock
flock -w 240 9 || fail "another run of this test held the machine for 240 s"
if dpkg-query -W -f='${Status}' vorna 2>/dev/null | grep -q "install ok installed"; then
  command -v dpkg-repack >/dev/null || { echo "skipped: a vorna is installed and dpkg-repack is missing"; exit 77; }
  before=$(dpkg-query -W -f='${Version}' vorna)
  mkdir "$scratch/old"
  (cd "$scratch/old" && dpkg-repack vorna) >"$scratch/repack.log" 2>&1 || fail "dpkg-repack: $(<"$scratch/repack.log")"
  old=$(ls "$scratch"/old/vorna_*.deb | head -1)
  [[ -n $old ]] || fail "dpkg-repack made no package: $(<"$scratch/repack.log")"
fi
changed=1
# Over an older, newer or the same version alike.
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install --reinstall --allow-downgrades "$deb" >"$scratch/dpkg.log" 2>&1 ||
  fail "install: $(<"$scratch/dpkg.log")"
[[ $(dpkg-query -W -f='${Version}' vorna) == "$(dpkg-deb -f "$deb" Version)" ]] || fail "not installed: $(<"$scratch/dpkg.log")"
cd /
exe=/usr/games/vorna
[[ -x $exe ]] || fail "no $exe"
version=$(env -u DISPLAY "$exe" --version) || fail "$exe --version failed"
[[ ${version%%$'\n'*} == "vorna (VORNA #0) $(dpkg-deb -f "$deb" Version)" ]] || fail "$exe --version: $version"
dpkg --verify vorna >"$scratch/verify.log" 2>&1 || fail "installed files differ: $(<"$scratch/verify.log")"
DEBIAN_FRONTEND=noninteractive "${apt[@]}" remove vorna >"$scratch/dpkg.log" 2>&1 || fail "remove: $(<"$scratch/dpkg.log")"
[[ ! -e $exe && ! -e /usr/share/vorna && ! -e /usr/share/doc/vorna ]] || fail "removing left files behind"
if [[ -n $old ]]; then
  restore || fail "the earlier vorna did not go back: $(<"$scratch/restore.log")"
  changed=0
  [[ $(dpkg-query -W -f='${Version}' vorna) == "$before" ]] || fail "the earlier vorna $before is not back"
  dpkg --verify vorna >"$scratch/verify.log" 2>&1 || fail "the earlier vorna came back changed: $(<"$scratch/verify.log")"
fi
changed=0
echo ok
