#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build tree for a given number of seconds and prints one line per
# target: executions, new corpus entries and crashes. The seeds in fuzz/corpus/<target> stay as
# they are (the fuzzer grows a working copy in the build tree); an input that crashes lands in
# fuzz/crashes/<target>, where the regression test of `make test` picks it up.
#   scripts/run-fuzz.sh BUILD_DIR [SECONDS] [TARGET...]      (targets: save levels script settings replay)
set -uo pipefail
build="${1:-build-fuzz}"
seconds="${2:-60}"
shift 2 2>/dev/null || shift $#
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(save levels script settings replay)
root="$(cd "$(dirname "$0")/.." && pwd)"
status=0
summary=()
for target in "${targets[@]}"; do
  program="$build/fuzz/fuzz_$target"
  if [ ! -x "$program" ]; then
    echo "run-fuzz: $program is missing (make fuzz builds it)" >&2
    exit 2
  fi
  work="$build/fuzz-corpus/$target"
  crashes="$root/fuzz/crashes/$target"
  mkdir -p "$work" "$crashes"
  before=$(find "$crashes" -type f ! -name README | wc -l)
  log="$build/fuzz-$target.log"
  echo "== fuzz_$target for ${seconds}s (log: $log)"
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$work" "$root/fuzz/corpus/$target" >"$log" 2>&1
  rc=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  if [ -z "$execs" ]; then
    execs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
  fi
  after=$(find "$crashes" -type f ! -name README | wc -l)
  found=$((after - before))
  line="fuzz_$target: ${execs:-0} execs in ${seconds}s, corpus $(find "$work" -type f | wc -l) inputs, $found new crash(es), exit $rc"
  echo "$line"
  summary+=("$line")
  if [ "$rc" -ne 0 ] || [ "$found" -ne 0 ]; then
    grep -m 5 -E 'ERROR|SUMMARY|terminate|PropertyBroken' "$log" || true
    status=1
  fi
done
echo "== fuzz summary"
printf '%s\n' "${summary[@]}"
exit $status
