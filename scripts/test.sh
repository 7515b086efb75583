#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${ATT_BUILD_DIR:-$here/build}"
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh"
# A throwaway PostgreSQL cluster for the store suite and the multi-instance
# tests; they read its URL from ATT_TEST_PG_URL. No cluster, no green run.
pgdir="$(mktemp -d /tmp/att-test-pg.XXXXXX)"
trap 'bash "$here/scripts/pg-test-cluster.sh" stop "$pgdir"' EXIT
if ! ATT_TEST_PG_URL="$(bash "$here/scripts/pg-test-cluster.sh" start "$pgdir")"; then
  echo "[test] FAILED: the throwaway PostgreSQL cluster could not start (see above); the PostgreSQL tests cannot run" >&2
  exit 1
fi
export ATT_TEST_PG_URL
echo "[test] PostgreSQL for the tests: $ATT_TEST_PG_URL"
echo "[test] running the tests (offscreen)"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --timeout 600 -j 2
