#!/usr/bin/env bash
# Builds the Debian package of a build tree and checks it as a distribution would: lintian finds no
# error in it, both AppStream validators pass its metainfo, and it depends on what the game loads.
# Then it unpacks it into a scratch folder the way dpkg would (dpkg -x) and runs the game from
# there: its version, and a short headless level that is won, with its resources read from the
# unpacked share folder.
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
for needed in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libopenal1 libbullet3.24 libssl3 fonts-dejavu-core libgl1 \
  libgl1-mesa-dri libegl1; do
  grep -qE "(^|, )$needed( |,|\$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

# lintian: no error (warnings and notes are printed for a look). Run as root it says so on
# standard error, which is no finding.
lintian --fail-on error --display-info "$deb" >"$scratch/lintian.log" 2>&1 ||
  { cat "$scratch/lintian.log" >&2; fail "lintian reports errors"; }
cat "$scratch/lintian.log"

root="$scratch/root"
dpkg -x "$deb" "$root"
for f in usr/games/barnfling usr/games/barnfling-save usr/games/barnfling-levels; do
  [ -x "$root/$f" ] || fail "$f missing or not executable"
done
id=io.github.barnfling.Barnfling
for f in usr/share/games/barnfling/LevelConfigs/levels.json usr/share/games/barnfling/Sounds/kick.wav \
  usr/share/games/barnfling/Sprites/hand.png usr/share/games/barnfling/Sprites/icon.png \
  usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
  usr/share/doc/barnfling/copyright usr/share/doc/barnfling/changelog.gz \
  usr/share/man/man6/barnfling.6.gz usr/share/man/man6/barnfling-save.6.gz \
  usr/share/man/man6/barnfling-levels.6.gz; do
  [ -f "$root/$f" ] || fail "$f missing from the package"
done
for size in 48 64 128 256 512; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$icon" ] || fail "no ${size}-pixel icon"
  file "$icon" | grep -q "$size x $size" || fail "the ${size}-pixel icon is $(file -b "$icon")"
done
grep -qx "Exec=/usr/games/barnfling" "$root/usr/share/applications/$id.desktop" ||
  fail "the menu entry does not start /usr/games/barnfling"

# AppStream: both validators (without the network: the screenshots' addresses are not fetched).
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$scratch/appstreamcli.log" 2>&1 ||
  { cat "$scratch/appstreamcli.log" >&2; fail "appstreamcli validate fails"; }
appstream-util validate --nonet "$metainfo" >"$scratch/appstream-util.log" 2>&1 ||
  { cat "$scratch/appstream-util.log" >&2; fail "appstream-util validate fails"; }
cat "$scratch/appstreamcli.log" "$scratch/appstream-util.log"

game="$root/usr/games/barnfling"
version="$("$game" --version)"
[ "$version" = "barnfling $(dpkg-deb -f "$deb" Version)" ] || fail "--version says \"$version\""
# The unpacked game reads the unpacked resources, not the build's.
"$game" --help | grep -qF "$root/usr/share/games/barnfling" ||
  fail "the unpacked game does not default to its own share folder"

"$game" --headless --scene Scenes/Level --data-dir "$scratch/data" --config-dir "$scratch/config" \
  --seed 1 --script "$source_dir/tests/e2e/level_cli/win_level0.json" --seconds 4 >"$scratch/play.log" 2>&1 ||
  { cat "$scratch/play.log" >&2; fail "the headless level ended with an error"; }
grep -q "Level goals complete!" "$scratch/play.log" || { cat "$scratch/play.log" >&2; fail "the level was not won"; }
if grep -q "\[error\]" "$scratch/play.log"; then
  cat "$scratch/play.log" >&2
  fail "errors in the headless level"
fi
"$root/usr/games/barnfling-levels" >"$scratch/levels.log" 2>&1 ||
  { cat "$scratch/levels.log" >&2; fail "barnfling-levels failed on the installed configuration"; }
echo "package test: $(basename "$deb") unpacks and plays"
