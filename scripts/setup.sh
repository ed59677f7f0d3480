#!/usr/bin/env bash
# Installs the Debian packages that are missing:
#   scripts/setup.sh             what the game's build needs (`make play`, `make install`)
#   scripts/setup.sh --package   and what `make package` needs: dpkg-buildpackage with debhelper,
#                                help2man for the man pages, file for dpkg-shlibdeps
#   scripts/setup.sh --tests     and the test tools (`make test`, `make test-asan`, `make fuzz`):
#                                GoogleTest and Google Benchmark, Xvfb and xdotool for the window
#                                suite, lintian and the AppStream validators for the package test,
#                                clang and its runtime libraries for libFuzzer and the sanitizers,
#                                clang-tidy for `make lint`, ccache for CI's repeated builds
#   scripts/setup.sh --web       only what the browser build and its test need: emscripten,
#                                Chromium, dpkg-dev for `apt-get source`, node and npm
# Only Debian's package manager is used: nothing is fetched from anywhere else.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libbullet-dev libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core libgl-dev libgl1-mesa-dri libegl1
  libopenal-dev libstb-dev libglm-dev nlohmann-json3-dev libssl-dev openssl
  libcli11-dev
)
PACKAGE_TOOLS=(dpkg-dev file debhelper help2man)
TEST_TOOLS=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool
  "${PACKAGE_TOOLS[@]}" lintian appstream appstream-util
  clang libclang-rt-14-dev clang-tidy
  ccache
  python3
)

# emscripten's own ports would download; the browser build's libraries come from Debian's sources
# (scripts/build-web-deps.sh). The header-only libraries and the font are Debian's as well; node and
# npm may come from elsewhere than Debian (a newer node brings its own npm).
WEB_TOOLS=(
  emscripten cmake ninja-build python3 dpkg-dev
  libglm-dev nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core fonttools vorbis-tools
  chromium
)
command -v node >/dev/null 2>&1 || WEB_TOOLS+=(nodejs)
command -v npm >/dev/null 2>&1 || WEB_TOOLS+=(npm)

for arg in "$@"; do
  case "$arg" in
    --tests) PACKAGES+=("${TEST_TOOLS[@]}") ;;
    --package) PACKAGES+=("${PACKAGE_TOOLS[@]}") ;;
    --web) PACKAGES=("${WEB_TOOLS[@]}") ;;
    *) echo "setup: unknown option $arg (expected --tests, --package or --web)" >&2; exit 2 ;;
  esac
done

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
