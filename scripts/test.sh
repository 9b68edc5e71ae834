#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the whole suite, the
# fuzzer for a bounded time, then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${TESSARIN_BUILD_DIR:-$ROOT/build}
FUZZ_SECONDS=${TESSARIN_FUZZ_SECONDS:-60}
JOBS=$(nproc)

bash "$ROOT/scripts/setup.sh"

# The OpenGL tests draw on this X display: Xvfb with Mesa's software renderer. Without an
# X server there, they skip.
GL_DISPLAY=${TESSARIN_GL_DISPLAY:-:97}
XVFB_PID=""
stop_xvfb() { [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null || true; }
if [[ ! -S /tmp/.X11-unix/X${GL_DISPLAY#:} ]]; then
  Xvfb "$GL_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 50); do
    [[ -S /tmp/.X11-unix/X${GL_DISPLAY#:} ]] && break
    sleep 0.1
  done
fi
trap stop_xvfb EXIT

echo "== build and test =="
cmake -S "$ROOT" -B "$BUILD/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARIN_GL_DISPLAY="$GL_DISPLAY"
cmake --build "$BUILD/release"
ctest --test-dir "$BUILD/release" --output-on-failure -j"$JOBS"

echo "== fuzz the model file reader for ${FUZZ_SECONDS}s =="
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARIN_FUZZ=ON
cmake --build "$BUILD/fuzz"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"; stop_xvfb' EXIT
SEEDS=()
[[ -d "$ROOT/../shared/fixtures/ms3d" ]] && SEEDS+=("$ROOT/../shared/fixtures/ms3d")
# Half the time each for the two targets: whole-buffer reads and a device that gives a
# few bytes per read. One input that runs for a minute counts as a hang. Memory is capped
# far below what a count could make a careless reader take.
for TARGET in fuzz_ms3d fuzz_ms3d_trickle; do
  mkdir -p "$WORK/$TARGET"
  FUZZ_LOG="$WORK/$TARGET.log"
  set +e
  "$BUILD/fuzz/fuzz/$TARGET" "$WORK/$TARGET" "${SEEDS[@]}" \
    -max_total_time=$((FUZZ_SECONDS / 2)) -max_len=65536 -timeout=60 -rss_limit_mb=1024 -malloc_limit_mb=64 \
    -print_final_stats=1 >"$FUZZ_LOG" 2>&1
  FUZZ_RC=$?
  set -e
  grep -E "INITED|DONE|stat::number_of_executed_units|^Done" "$FUZZ_LOG" || true
  if [[ $FUZZ_RC -ne 0 ]]; then
    tail -60 "$FUZZ_LOG"
    echo "fuzzing $TARGET found a failing input (exit code $FUZZ_RC)"
    exit 1
  fi
done

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer =="
cmake -S "$ROOT" -B "$BUILD/sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSARIN_SANITIZE=ON -DTESSARIN_BENCH=OFF -DTESSARIN_GL_DISPLAY="$GL_DISPLAY"
cmake --build "$BUILD/sanitize"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$ROOT/tests/support/lsan.supp
ctest --test-dir "$BUILD/sanitize" --output-on-failure -j"$JOBS"
