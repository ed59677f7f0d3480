#!/usr/bin/env bash
# Builds the Debian package as a distribution does: `dpkg-buildpackage -us -uc -b` in a clean copy
# of this tree (its tracked and new files; no build folders, nothing left by an earlier build).
#
#   scripts/build-package.sh OUT    the copy in OUT/barnfling-VERSION; the .deb, its debug symbols'
#                                   package, the .buildinfo and the .changes in OUT
#
# JOBS=N sets the build's parallel jobs (default: one per core). The files' dates and the man
# pages' come from debian/changelog (SOURCE_DATE_EPOCH), so two builds give the same .deb.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:?usage: build-package.sh OUT}")
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
tree="$out/barnfling-$version"
rm -rf "$tree"
mkdir -p "$tree"
if [ "$(git -C "$src" rev-parse --show-toplevel 2>/dev/null)" = "$src" ]; then
  # A file deleted but not yet committed is left out (--ignore-failed-read).
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -C "$tree" -xf -
else
  # Not a checkout (an unpacked release): everything but build folders and OUT itself.
  inside=$(realpath -m --relative-base="$src" "$out")
  tar -C "$src" --exclude='./build*' --exclude='./obj-*' --exclude=./.git --exclude="./$inside" -cf - . |
    tar -C "$tree" -xf -
fi
rm -f "$out"/barnfling_"$version"_* "$out"/barnfling-dbgsym_"$version"_*
(cd "$tree" && dpkg-buildpackage -us -uc -b -J"${JOBS:-auto}")
echo "build-package: $(cd "$out" && ls barnfling_"$version"_*.deb) in $out"
