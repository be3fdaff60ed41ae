#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the "fuzz" preset) and runs each for a short while.
#   fuzz/run.sh [seconds-per-target]     (default 20)
# Exits non-zero when a target finds a crash, a sanitizer error or a round-trip mismatch; the
# input that did it is left in build/fuzz as crash-* / leak-* / timeout-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
cmake --preset fuzz -DWB_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build build/fuzz --target fuzz_prefab_reader fuzz_archive_reader fuzz_anim_reader -j "$(nproc 2>/dev/null || echo 2)"
cd build/fuzz
ctest -L fuzz --output-on-failure
