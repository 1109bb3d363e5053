#!/usr/bin/env bash
# Installs the build into a fresh prefix (which the end-to-end run then
# starts read-only) and checks what the desktop and a package manager see:
# the files in place, the desktop entry and the AppStream metadata valid,
# and the Debian package holding the same files.
set -euo pipefail
build=$1 prefix=$2
fail() { echo "INSTALL CHECK FAILED: $*" >&2; exit 1; }

id=jp.kwosoft.ichiji
files=(bin/ichiji share/ichiji/data/CDFD.dat share/ichiji/data/KwoData2.dat share/ichiji/sisuu.bmp
       share/ichiji/sisuu@2x.bmp share/ichiji/H_point.cur share/ichiji/H_point@2x.cur
       share/ichiji/Kwofile/F242_5_1.rtf share/ichiji/CDROM/data/DK242_5.dat
       share/applications/$id.desktop share/metainfo/$id.metainfo.xml
       share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png)

[ -d "$prefix" ] && chmod -R u+w "$prefix"   # a run that failed may have left it read-only
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in "${files[@]}"; do [ -e "$prefix/$f" ] || fail "$f not installed"; done
[ "$(find "$prefix/share/ichiji" -type f | wc -l)" = "$(find "$(dirname "$0")/../../content" -type f | wc -l)" ] ||
  fail "share/ichiji does not hold the whole installation data"

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry"
grep -qx "Name\[ja\]=中２数学 １次関数問題" "$prefix/share/applications/$id.desktop" || fail "desktop entry name in Japanese"
grep -qx "Name=Linear Functions Drill" "$prefix/share/applications/$id.desktop" || fail "desktop entry name in English"
grep -qx "Categories=Education;Math;" "$prefix/share/applications/$id.desktop" || fail "desktop entry categories"
appstreamcli validate "$prefix/share/metainfo/$id.metainfo.xml" || fail "AppStream metadata"
grep -q '<name xml:lang="ja">中２数学 １次関数問題</name>' "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "Japanese name in the metadata"
grep -q 'example\.' "$prefix/share/metainfo/$id.metainfo.xml" && fail "a placeholder address in the metadata"
# The manual page renders, and names every mode.
man=$(MANWIDTH=80 man -l "$prefix/share/man/man1/ichiji.1.gz" 2>&1) || fail "man -l: $man"
for mode in --report --check-content --print-text --check-practice --help --version; do
  grep -q -- "$mode" <<<"$man" || fail "the manual page does not describe $mode"
done
# The usage without a display lists every mode.
usage=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$prefix/bin/ichiji" --help) || fail "ichiji --help"
for mode in --report --check-content --print-text --check-practice --help --version; do
  grep -q -- "$mode" <<<"$usage" || fail "ichiji --help does not list $mode"
done
grep -q '<release version="1.1.176"' "$prefix/share/metainfo/$id.metainfo.xml" || fail "release in the metadata"

packages=$(mktemp -d)
trap 'rm -rf "$packages"' EXIT
(cd "$packages" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$packages" >cpack.log 2>&1) ||
  { cat "$packages/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$packages"/*.deb)
listing=$(dpkg-deb -c "$deb")
for f in "${files[@]}"; do
  grep -q " \./usr/$f\$" <<<"$listing" || fail "$f not in the Debian package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 qt6-qpa-plugins fonts-ipafont-mincho fonts-urw-base35; do
  grep -q "$d" <<<"$depends" || fail "the package does not depend on $d: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = 1.1.176 ] || fail "package version"
# What a distribution asks of a package: no error and no warning from lintian
# (its overrides carry their reasons), one paragraph of description.
if command -v lintian >/dev/null; then
  findings=$(lintian --no-tag-display-limit "$deb" 2>&1 | grep -E '^[EW]: ' || true)
  [ -z "$findings" ] || fail "lintian: $findings"
fi
dpkg-deb -f "$deb" Description | grep -q ';' && fail "stray ; in the package description"
echo "Install check passed: $(basename "$deb"), depends on $depends"
