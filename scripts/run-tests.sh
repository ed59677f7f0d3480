#!/usr/bin/env bash
# Runs every test suite of a build tree; the window suite runs under its own X server (Xvfb).
set -euo pipefail
build="${1:-build}"
cd "$build"
# Every wait in the tests is bounded (a minute at most); a test that still hangs fails after five
# minutes instead of holding up the run.
ctest -LE window --output-on-failure --timeout 300 -j "$(nproc)"
if ctest -N -L window | grep -q 'Total Tests: [1-9]'; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest -L window --output-on-failure --timeout 300
fi
