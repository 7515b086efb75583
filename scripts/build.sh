#!/usr/bin/env bash
# Configures and builds everything into build/ (or $ATT_BUILD_DIR).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${ATT_BUILD_DIR:-$here/build}"
gen=()
if command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi
# A compiler cache, when the machine has one, makes rebuilds of other work trees cheap.
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "[build] configuring in $build"
  cmake -S "$here" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
fi
echo "[build] building with $(nproc) jobs"
cmake --build "$build" -j "$(nproc)"
