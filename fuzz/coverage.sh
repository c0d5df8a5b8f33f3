#!/usr/bin/env bash
# Source coverage of the loaders reached by a corpus: builds the fuzzers with
# clang's coverage instrumentation into build-fuzz-coverage, runs every input
# of the seeds and the corpus once, and prints llvm-cov's report for
# src/video/pcx.cpp and src/pc/dos_file.cpp. Needs llvm-14 (llvm-profdata, llvm-cov).
#   fuzz/coverage.sh [FUZZ_BUILD]    (default build-fuzz, where seeds/ and corpus/ lie)
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz=${1:-build-fuzz}
out=build-fuzz-coverage
cmake -S fuzz -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DVORNA_FUZZ_COVERAGE=ON >/dev/null
cmake --build "$out" -j"$(nproc)" --target fuzz_pcx fuzz_palette >/dev/null
profiles=()
for target in pcx palette; do
  inputs=()
  for dir in "$fuzz/seeds/$target" "$fuzz/corpus/$target"; do
    [[ -d $dir ]] && inputs+=("$dir")
  done
  rm -f "$out/$target.profraw"
  LLVM_PROFILE_FILE="$out/$target.profraw" "$out/fuzz_$target" -runs=0 "${inputs[@]}" 2>&1 | grep -E "INITED|DONE" || true
  profiles+=("$out/$target.profraw")
done
llvm-profdata-14 merge -sparse "${profiles[@]}" -o "$out/loaders.profdata"
llvm-cov-14 report "$out/fuzz_pcx" -object "$out/fuzz_palette" -instr-profile="$out/loaders.profdata" \
  src/video/pcx.cpp src/pc/dos_file.cpp
