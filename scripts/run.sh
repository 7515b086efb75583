#!/usr/bin/env bash
# Installs what is missing, builds, starts the local service with its demo
# company and then the client pointed at it. Stops the service when the
# client ends.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${ATT_BUILD_DIR:-$here/build}"
data="${ATT_DATA_DIR:-$HOME/.local/share/attendance-service}"
port="${ATT_PORT:-8080}"
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh"

svc_pid=""
cleanup() { if [ -n "$svc_pid" ]; then kill "$svc_pid" 2>/dev/null || true; wait "$svc_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT

service_url="http://127.0.0.1:$port/api/ATT_API/"
if [ -x "$build/service/attendance-service" ]; then
  mkdir -p "$data"
  echo "[run] starting the service on 127.0.0.1:$port with data in $data (demo company: see README)"
  "$build/service/attendance-service" --listen "127.0.0.1:$port" --data "$data" --seed-demo &
  svc_pid=$!
  for _ in $(seq 1 50); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
    sleep 0.1
  done
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "[run] no display found: starting the client under Xvfb"
  exec_cmd=(xvfb-run -a -s "-screen 0 1600x900x24")
else
  exec_cmd=()
fi
echo "[run] starting the client with service $service_url"
"${exec_cmd[@]}" "$build/client/attendance" --service "$service_url"
