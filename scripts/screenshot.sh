#!/usr/bin/env bash
# Makes docs/screenshot.png again: the real window with a real model open, on a virtual X
# display (Debian's xvfb), captured with ImageMagick's import.
#   scripts/screenshot.sh [MODEL.ms3d [OUTPUT.png]]
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${TESSARIN_BUILD_DIR:-$ROOT/build}
MODEL=${1:-$ROOT/../shared/fixtures/ms3d/terra_dwarf.ms3d}
OUT=${2:-$ROOT/docs/screenshot.png}

[[ -f $MODEL ]] || { echo "no model file at $MODEL" >&2; exit 1; }
MODEL=$(cd "$(dirname "$MODEL")" && pwd)/$(basename "$MODEL")
mkdir -p "$(dirname "$OUT")"

cmake -S "$ROOT" -B "$BUILD/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD/release" --target tessarin_screenshot_driver

export DRIVER="$BUILD/release/ui/tessarin_screenshot_driver" MODEL OUT
xvfb-run -a -s "-screen 0 1600x900x24" bash -c '
  set -euo pipefail
  GEOMETRY_FILE=$(mktemp)
  QT_QPA_PLATFORM=xcb "$DRIVER" "$MODEL" >"$GEOMETRY_FILE" &
  DRIVER_PID=$!
  trap "kill $DRIVER_PID 2>/dev/null || true; rm -f $GEOMETRY_FILE" EXIT
  # The driver prints the window frame (WxH+X+Y) once the window has been painted.
  for _ in $(seq 1 100); do
    [[ -s $GEOMETRY_FILE ]] && break
    sleep 0.1
  done
  GEOMETRY=$(head -n1 "$GEOMETRY_FILE")
  [[ -n $GEOMETRY ]] || { echo "the window never appeared" >&2; exit 1; }
  import -window root -crop "$GEOMETRY" +repage "$OUT"
'
echo "wrote $OUT"
