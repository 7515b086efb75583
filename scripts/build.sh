#!/usr/bin/env bash
# Configures and builds everything into build/ (or $ATT_BUILD_DIR).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${ATT_BUILD_DIR:-$here/build}"
gen=()
if command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "[build] configuring in $build"
  cmake -S "$here" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
echo "[build] building with $(nproc) jobs"
cmake --build "$build" -j "$(nproc)"
