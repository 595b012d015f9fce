#!/bin/sh
# Runs every fuzz target of a fuzz build for a given time, side by side, each
# on a fresh copy of its seed corpus (fuzz/corpus/<reader>), so new inputs
# never land in the repository. Fails when any target reports a crash, a
# sanitizer finding, a hang (an input taking over 5 s) or runs out of memory;
# the input that did it is kept under <build>/fuzz-run/<reader>/.
#   fuzz/run.sh BUILD_DIR SECONDS [RSS_LIMIT_MB]
set -u
build=$1
seconds=$2
rss=${3:-2048}
here=$(cd "$(dirname "$0")" && pwd)
run="$build/fuzz-run"
rm -rf "$run"
mkdir -p "$run"

pids=""
for program in "$build"/bin/fuzz_*Fuzz; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  reader=${name#fuzz_}
  reader=${reader%Fuzz}
  out="$run/$reader"
  mkdir -p "$out/corpus"
  if [ -d "$here/corpus/$reader" ]; then cp "$here/corpus/$reader"/* "$out/corpus/" 2>/dev/null; fi
  (
    "$program" "$out/corpus" -max_total_time="$seconds" -timeout=5 -rss_limit_mb="$rss" -close_fd_mask=1 \
      -artifact_prefix="$out/" -print_final_stats=1 >"$out/log" 2>&1
    echo $? >"$out/status"
  ) &
  pids="$pids $!"
done
if [ -z "$pids" ]; then
  echo "no fuzz targets in $build/bin" >&2
  exit 1
fi
wait $pids

failed=0
for out in "$run"/*/; do
  reader=$(basename "$out")
  status=$(cat "$out/status" 2>/dev/null || echo missing)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/log")
  findings=$(ls "$out" | grep -E '^(crash|leak|timeout|oom|slow-unit)-' || true)
  if [ "$status" = 0 ] && [ -z "$findings" ]; then
    echo "fuzz $reader: ok, ${runs:-?} inputs in ${seconds} s"
  else
    failed=1
    echo "fuzz $reader: FAILED (exit $status) $findings"
    tail -n 40 "$out/log"
  fi
done
exit $failed
