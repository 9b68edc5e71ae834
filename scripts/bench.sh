#!/usr/bin/env bash
# Builds the benchmarks and runs each of them; every one prints its ratios at the end.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${TESSARIN_BUILD_DIR:-$ROOT/build}

bash "$ROOT/scripts/setup.sh"
cmake -S "$ROOT" -B "$BUILD/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD/release"
for Bench in "$BUILD"/release/bench/*/bench_*; do
  [[ -f "$Bench" && -x "$Bench" ]] || continue
  echo "== $(basename "$Bench") =="
  QT_QPA_PLATFORM=offscreen "$Bench" --benchmark_color=false
done
