#!/usr/bin/env bash
# The AppStream screenshots (docs/screenshots/): the farm and the first level in a 720x1280 window
# and the level in a 1280x720 one (16:9), taken by the built game in a window under Xvfb.
#   scripts/metainfo-screenshots.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: metainfo-screenshots.sh BUILD_DIR}" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
out=$src/docs/screenshots
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$out" "$scratch/farm" "$scratch/level"
# A player who has accepted the terms and built some of the farm.
"$build/barnfling-save" encode "$src/tests/window/game/farm_state.json" >"$scratch/farm/stats.dat"
shot() {
  local name=$1 size=$2 data=$3
  shift 3
  xvfb-run -a -s "-screen 0 1920x1440x24" "$build/barnfling" --size "$size" --seconds 3 --seed 1 \
    --data-dir "$data" --config-dir "$scratch/config-$name" --screenshot "$out/$name.png" "$@" \
    >"$scratch/$name.log" 2>&1 || { cat "$scratch/$name.log" >&2; exit 1; }
  echo "metainfo-screenshots: $out/$name.png"
}
shot farm-720x1280 720x1280 "$scratch/farm"
shot level-720x1280 720x1280 "$scratch/level" --scene Scenes/Level
shot level-1280x720 1280x720 "$scratch/level" --scene Scenes/Level
