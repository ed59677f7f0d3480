#!/usr/bin/env bash
# Installs the Debian packages the build, the test suites and the fuzz targets need (clang and its
# runtime libraries for libFuzzer and the sanitizers), then configures the build. (dpkg-dev and
# file: `make package` and its test find the package's dependencies with dpkg-shlibdeps, which
# reads the binaries with file.)
# Only Debian's package manager is used: nothing is fetched from anywhere else.
#
#   scripts/setup.sh          the desktop build and its tests
#   scripts/setup.sh --web    the browser build and its test: emscripten, Chromium, dpkg-dev for
#                             `apt-get source`, node and npm for the browser test's driver
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libbullet-dev libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core libgl-dev libgl1-mesa-dri libegl1
  libopenal-dev libstb-dev libglm-dev nlohmann-json3-dev libssl-dev openssl
  libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool
  dpkg-dev file
  clang libclang-rt-14-dev
)

if [ "${1:-}" = "--web" ]; then
  # emscripten's own ports would download; the libraries come from Debian's sources
  # (scripts/build-web-deps.sh). The header-only libraries and the font are Debian's as well.
  PACKAGES=(
    emscripten cmake ninja-build python3 dpkg-dev
    libglm-dev nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core
    chromium
  )
  # node and npm may come from elsewhere than Debian (a newer node brings its own npm).
  command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs)
  command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing missing Debian packages: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      SUDO="sudo"
    else
      echo "setup: not root and sudo is not available; install these packages by hand: ${missing[*]}" >&2
      exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "setup: all required Debian packages are installed"
fi
