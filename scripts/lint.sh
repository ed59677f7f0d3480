#!/usr/bin/env bash
# The naming check of .clang-tidy over every source file of the game, its engine and its tools, as
# the native build compiles them (the compile database of BUILD_DIR). Fails on the first name out
# of style and says which, where, and what it should be.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
jobs=${JOBS:-$(nproc)}
if [ ! -f "$build_dir/compile_commands.json" ]; then
  echo "lint: $build_dir/compile_commands.json is missing: configure the build first (make configure)" >&2
  exit 2
fi
root=$(pwd)
# run-clang-tidy takes the files as a regular expression on their absolute paths.
if ! run-clang-tidy -p "$build_dir" -j "$jobs" -quiet "^$root/(engine|Scripts|content|app|_Packages)/" \
  >"$build_dir/lint.log" 2>&1; then
  sed "s/\x1b\[[0-9;]*m//g" "$build_dir/lint.log" | grep -E "(warning|error):" | sort -u >&2 || cat "$build_dir/lint.log" >&2
  echo "lint: names out of style (the rules are in .clang-tidy; the whole output is in $build_dir/lint.log)" >&2
  exit 1
fi
echo "lint: every name follows .clang-tidy"
