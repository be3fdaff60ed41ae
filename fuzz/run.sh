#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the "fuzz" preset) and runs each for a short while.
#   fuzz/run.sh [seconds-per-target] [target ...]     (default 20 s, every target)
# Exits non-zero when a target finds a crash, a sanitizer error or a round-trip mismatch; the
# input that did it is left in build/fuzz as crash-* / leak-* / timeout-*. See fuzz/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
shift || true
cmake --preset fuzz -DWB_FUZZ_SECONDS="$seconds" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build build/fuzz --target "$@" -j "$(nproc 2>/dev/null || echo 2)"
  cd build/fuzz
  ctest -L fuzz --output-on-failure -R "^($(IFS='|'; echo "$*"))\$"
else
  cmake --build build/fuzz --target fuzz_targets -j "$(nproc 2>/dev/null || echo 2)"
  cd build/fuzz
  ctest -L fuzz --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"
fi
