#!/usr/bin/env bash
# Builds the Debian package as `make package` does (dpkg-buildpackage -us -uc -b in a clean copy of
# the source tree) and checks it as a distribution would: lintian --pedantic finds no error or
# warning in the .changes, a second build gives the same files, both AppStream validators pass the
# metainfo, it depends on what the game loads (and no more), and its man pages list every option
# of each program. Then it unpacks it into a scratch folder the way dpkg would (dpkg -x) and runs
# the game from there: its version, and a short headless level that is won, with its resources
# read from the unpacked share folder.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
source_dir="$(cd "$2" && pwd)"
# The package is built below the build tree, always at the same place: the second build is
# compared with the first there.
out="$build/package-test"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

package() {
  "$source_dir/scripts/build-package.sh" "$out" >"$scratch/build-$1.log" 2>&1 ||
    { tail -60 "$scratch/build-$1.log" >&2; fail "dpkg-buildpackage failed (build $1)"; }
}
package 1
version="$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)"
arch="$(dpkg --print-architecture)"
changes="$out/barnfling_${version}_${arch}.changes"
deb="$out/barnfling_${version}_${arch}.deb"
[ -f "$changes" ] && [ -f "$deb" ] || fail "no .changes or .deb in $out"
sums() { (cd "$out" && sha256sum barnfling_*.deb barnfling-dbgsym_*.deb); }
first="$(sums)"

# lintian: nothing at error or warning level, pedantic checks included (the notes are printed for
# a look). Run as root it says so on standard error, which is no finding.
lintian --pedantic --display-info --fail-on error,warning "$changes" >"$scratch/lintian.log" 2>&1 ||
  { cat "$scratch/lintian.log" >&2; fail "lintian reports errors or warnings"; }
cat "$scratch/lintian.log"

depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libopenal1 libbullet3.24 libssl3 fonts-dejavu-core libgl1 libegl1; do
  grep -qE "(^|, )$needed( |,|\$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
# The GL driver is the system's choice (libgl1 brings one): not forced on every system.
! grep -q "libgl1-mesa-dri" <<<"$depends" || fail "Depends forces libgl1-mesa-dri: $depends"
grep -qE "(^|, )xdg-utils( |,|\$)" <<<"$(dpkg-deb -f "$deb" Recommends)" ||
  fail "xdg-utils (which opens the terms' links) is not recommended"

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
# The game's fonts are fonts-dejavu-core's, by links: no second copy of a font on the system.
for font in DejaVuSans DejaVuSans-Bold; do
  link="$root/usr/share/games/barnfling/fonts/$font.ttf"
  [ -L "$link" ] && [ "$(readlink -m "$link")" = "$root/usr/share/fonts/truetype/dejavu/$font.ttf" ] ||
    fail "fonts/$font.ttf is not a link to fonts-dejavu-core's: $(ls -l "$link" 2>&1)"
done
grep -qx "Exec=/usr/games/barnfling" "$root/usr/share/applications/$id.desktop" ||
  fail "the menu entry does not start /usr/games/barnfling"
# A licence that lets the package travel, in the package and in the metainfo.
grep -q "^License: Expat" "$root/usr/share/doc/barnfling/copyright" || fail "the copyright file names no Expat licence"
! grep -qi "proprietary\|may not be redistributed" "$root/usr/share/doc/barnfling/copyright" ||
  fail "the copyright file forbids redistribution"

# AppStream: both validators (without the network: the screenshots' addresses are not fetched);
# the store needs a contact for the metadata and screenshots at least 620 pixels wide, one 16:9.
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net --strict "$metainfo" >"$scratch/appstreamcli.log" 2>&1 ||
  { cat "$scratch/appstreamcli.log" >&2; fail "appstreamcli validate --strict fails"; }
appstream-util validate --nonet "$metainfo" >"$scratch/appstream-util.log" 2>&1 ||
  { cat "$scratch/appstream-util.log" >&2; fail "appstream-util validate fails"; }
cat "$scratch/appstreamcli.log" "$scratch/appstream-util.log"
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "the metainfo's licence is not MIT"
grep -q "<update_contact>[^<]*@[^<]*</update_contact>" "$metainfo" || fail "the metainfo has no update_contact"
python3 - "$metainfo" "$source_dir" <<'PY' || fail "the metainfo's screenshots"
import re, struct, sys
metainfo, source = sys.argv[1], sys.argv[2]
shots = re.findall(r'<image type="source" width="(\d+)" height="(\d+)">[^<]*/main/(docs/[^<]+)</image>',
                   open(metainfo).read())
assert shots, "no screenshots"
for w, h, path in shots:
    with open(f"{source}/{path}", "rb") as f:
        head = f.read(24)
    size = struct.unpack(">II", head[16:24])
    assert size == (int(w), int(h)), f"{path} is {size[0]}x{size[1]}, the metainfo says {w}x{h}"
    assert size[0] >= 620, f"{path} is {size[0]} pixels wide"
assert any(int(w) * 9 == int(h) * 16 for w, h, _ in shots), "no 16:9 screenshot"
PY

# The man pages list every option the programs take.
for program in barnfling barnfling-save barnfling-levels; do
  page="$(man -l "$root/usr/share/man/man6/$program.6.gz" 2>/dev/null)"
  options="$("$root/usr/games/$program" --help | grep -oE '^ +(-[a-z],)?--[a-z-]+' | sed 's/.*--/--/')"
  [ -n "$options" ] || fail "$program --help lists no options"
  for option in $options; do
    grep -qF -- "$option" <<<"$page" || fail "the man page of $program lacks $option"
  done
done

game="$root/usr/games/barnfling"
version_line="$("$game" --version)"
[ "$version_line" = "barnfling $(dpkg-deb -f "$deb" Version)" ] || fail "--version says \"$version_line\""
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

# A second build from scratch gives the same packages, byte for byte.
package 2
second="$(sums)"
[ "$first" = "$second" ] || fail "two builds differ:
$first
$second"
rm -rf "$out/barnfling-$version"
echo "package test: $(basename "$deb") builds twice the same, is lintian-clean, unpacks and plays"
