#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${TESSARIN_BUILD_DIR:-$ROOT/build}

bash "$ROOT/scripts/setup.sh"
cmake -S "$ROOT" -B "$BUILD/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD/release" --target tessarin
exec "$BUILD/release/app/tessarin" "$@"
