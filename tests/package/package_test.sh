#!/usr/bin/env bash
# Builds the Debian package of a build tree, unpacks it into a scratch folder the way dpkg would
# (dpkg -x) and runs the game from there: its version, and a short headless level that is won,
# with its resources read from the unpacked share folder.
set -euo pipefail
build="$(cd "$1" && pwd)"
source_dir="$(cd "$2" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
debs=("$scratch"/out/*.deb)
[ -f "${debs[0]}" ] || fail "no .deb written"
deb="${debs[0]}"

depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libsdl2 libsdl2-ttf libopenal libbullet fonts-dejavu-core; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
for f in usr/bin/barnfling usr/bin/barnfling-save usr/bin/barnfling-levels; do
  [ -x "$root/$f" ] || fail "$f missing or not executable"
done
for f in usr/share/barnfling/LevelConfigs/levels.json usr/share/barnfling/Sounds/kick.wav \
  usr/share/barnfling/Sprites/hand.png usr/share/applications/barnfling.desktop \
  usr/share/icons/hicolor/256x256/apps/barnfling.png \
  usr/share/metainfo/io.github.barnfling.Barnfling.metainfo.xml; do
  [ -f "$root/$f" ] || fail "$f missing from the package"
done

game="$root/usr/bin/barnfling"
version="$("$game" --version)"
[ "$version" = "barnfling $(dpkg-deb -f "$deb" Version)" ] || fail "--version says \"$version\""
# The unpacked game reads the unpacked resources, not the build's.
"$game" --help | grep -qF "(default $root/usr/share/barnfling)" ||
  fail "the unpacked game does not default to its own share folder"

"$game" --headless --scene Scenes/Level --data-dir "$scratch/data" --config-dir "$scratch/config" \
  --seed 1 --script "$source_dir/tests/e2e/level_cli/win_level0.json" --seconds 4 >"$scratch/play.log" 2>&1 ||
  { cat "$scratch/play.log" >&2; fail "the headless level ended with an error"; }
grep -q "Level goals complete!" "$scratch/play.log" || { cat "$scratch/play.log" >&2; fail "the level was not won"; }
if grep -q "\[error\]" "$scratch/play.log"; then
  cat "$scratch/play.log" >&2
  fail "errors in the headless level"
fi
"$root/usr/bin/barnfling-levels" >"$scratch/levels.log" 2>&1 ||
  { cat "$scratch/levels.log" >&2; fail "barnfling-levels failed on the installed configuration"; }
echo "package test: $(basename "$deb") unpacks and plays"
