#!/usr/bin/env bash
# Runs every benchmark program of a build tree; the window frame needs an X server, so it runs
# under Xvfb.
set -euo pipefail
build="${1:-build}"
for bench in "$build"/bench/*; do
  # Programs only: the folder also holds CMake's own files.
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  case "$(basename "$bench")" in
    window_*) xvfb-run -a -s "-screen 0 1280x1024x24" "$bench" ;;
    *) "$bench" ;;
  esac
done
