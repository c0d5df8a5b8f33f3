#!/usr/bin/env bash
# Runs a fuzzer.
#   run_fuzzer.sh replay FUZZER SEEDS                       every seed once
#   run_fuzzer.sh fuzz FUZZER SEEDS CORPUS FINDINGS SECONDS  fuzz for SECONDS from the seeds
# New inputs collect in CORPUS (kept between runs); an input that fails a check
# or trips a sanitizer is written to FINDINGS and the run fails.
set -euo pipefail
mode=$1 fuzzer=$2 seeds=$3
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
case $mode in
  replay)
    shopt -s nullglob
    files=("$seeds"/*)
    if ((${#files[@]} == 0)); then echo "no seeds in $seeds" >&2; exit 1; fi
    exec "$fuzzer" "${files[@]}"
    ;;
  fuzz)
    corpus=$4 findings=$5 seconds=$6
    mkdir -p "$corpus" "$findings"
    # Inputs up to 100000 bytes: past the 32767-byte chunk and a whole picture.
    exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=100000 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds"
    ;;
  *)
    echo "usage: $0 replay FUZZER SEEDS | fuzz FUZZER SEEDS CORPUS FINDINGS SECONDS" >&2
    exit 2
    ;;
esac
