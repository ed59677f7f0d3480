#!/usr/bin/env bash
# Builds the libraries the browser build links that emscripten does not bring (SDL2 with its own
# emscripten backend, FreeType, SDL2_ttf, Bullet) from Debian's source packages, and unpacks
# mbedTLS, whose AES and Base64 sources the game compiles itself. emscripten's own "ports" of SDL2
# and FreeType would download and so fail on a closed network.
#
#   scripts/build-web-deps.sh DIR     sources in DIR/src, builds in DIR/build, results in DIR/prefix
#
# Each library is built once: a stamp in DIR/stamps keeps it (SDL2's configure alone takes
# minutes). Remove DIR to start over.
set -euo pipefail

DIR=$(realpath -m "${1:?usage: build-web-deps.sh DIR}")
JOBS=${JOBS:-$(nproc)}
SRC=$DIR/src
BUILD=$DIR/build
PREFIX=$DIR/prefix
STAMPS=$DIR/stamps
mkdir -p "$SRC" "$BUILD" "$PREFIX" "$STAMPS"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# Source package -> the folder name its sources are unpacked under in $SRC.
PACKAGES=(libsdl2 freetype libsdl2-ttf bullet mbedtls)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

# apt-get source needs a deb-src entry; one of our own is added for the fetch and removed after it,
# so the machine's sources stay as they were.
fetch_sources() {
  local needed=()
  for p in "${PACKAGES[@]}"; do
    [ -d "$SRC/$p" ] || needed+=("$p")
  done
  [ ${#needed[@]} -eq 0 ] && return 0
  echo "build-web-deps: fetching Debian sources: ${needed[*]}"
  local list=/etc/apt/sources.list.d/barnfling-web-src.sources
  local suite
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  $SUDO tee "$list" >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  # The entry goes whatever happens below.
  trap '$SUDO rm -f '"$list"'' EXIT
  local tries=0
  until $SUDO apt-get update -q >/dev/null; do
    tries=$((tries + 1))
    [ $tries -ge 5 ] && { echo "build-web-deps: apt-get update failed" >&2; exit 1; }
    sleep 10
  done
  local tmp
  tmp=$(mktemp -d "$DIR/fetch.XXXXXX")
  chmod 777 "$tmp" # apt fetches as its own user where it may write
  for p in "${needed[@]}"; do
    # Unpacked with Debian's patches: the same sources the desktop build's libraries come from.
    (cd "$tmp" && apt-get source -q "$p" >/dev/null)
    mv "$tmp"/*/ "$SRC/$p"
    rm -rf "${tmp:?}"/*
  done
  rm -rf "$tmp"
  $SUDO rm -f "$list"
  trap - EXIT
}

# The results are looked for only in $PREFIX (emscripten's toolchain confines find_* to its
# sysroot otherwise).
cmake_lib() {
  local name=$1 srcdir=$2 targets=()
  shift 2
  # TARGETS="a b" builds only those (and leaves installing to the caller).
  [ -n "${TARGETS:-}" ] && read -r -a targets <<<"$TARGETS"
  [ -f "$STAMPS/$name" ] && return 0
  echo "build-web-deps: building $name"
  rm -rf "${BUILD:?}/$name"
  emcmake cmake -S "$srcdir" -B "$BUILD/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$BUILD/$name.configure.log" 2>&1 ||
    { tail -40 "$BUILD/$name.configure.log" >&2; exit 1; }
  cmake --build "$BUILD/$name" -j "$JOBS" ${targets[@]:+--target "${targets[@]}"} >"$BUILD/$name.build.log" 2>&1 ||
    { tail -40 "$BUILD/$name.build.log" >&2; exit 1; }
  if [ ${#targets[@]} -eq 0 ]; then
    cmake --install "$BUILD/$name" >/dev/null
    touch "$STAMPS/$name"
  fi
}

fetch_sources

cmake_lib sdl2 "$SRC/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
cmake_lib freetype "$SRC/freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_lib sdl2_ttf "$SRC/libsdl2-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2" \
  -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a"
# Of Bullet only the three libraries the game links (its other parts take as long again).
if [ ! -f "$STAMPS/bullet" ]; then
  TARGETS="BulletDynamics BulletCollision LinearMath" cmake_lib bullet "$SRC/bullet" -DBUILD_BULLET3=OFF -DBUILD_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
  -DINSTALL_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF \
  -DBUILD_CLSOCKET=OFF
  mkdir -p "$PREFIX/lib" "$PREFIX/include/bullet"
  find "$BUILD/bullet" -name 'lib*.a' -exec cp {} "$PREFIX/lib/" \;
  (cd "$SRC/bullet/src" && find . -name '*.h' -exec cp --parents {} "$PREFIX/include/bullet/" \;)
  touch "$STAMPS/bullet"
fi
echo "build-web-deps: libraries in $PREFIX, mbedTLS sources in $SRC/mbedtls"
