#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests and benchmarks.
#
#   scripts/pg-test-cluster.sh start DIR   initdb into DIR/data, start the server on a Unix socket in DIR
#                                          (no TCP port), print the connection URL on standard output
#   scripts/pg-test-cluster.sh stop DIR    stop it and delete DIR
#
# The server runs as the calling user, or as "postgres" when called as root
# (PostgreSQL refuses to run as root). Trust authentication is safe here: the
# socket lives in a private folder and nothing listens on the network.
# The cluster's locale is C unless ATT_PG_LOCALE names another (a production
# database usually has a language's collation: ATT_PG_LOCALE=en_US.UTF-8).
set -euo pipefail

cmd="${1:-}"
dir="${2:-}"
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi

bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "[pg] PostgreSQL is not installed (Debian package postgresql; scripts/setup.sh installs it)" >&2
  exit 1
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

case "$cmd" in
start)
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then
    if ! id postgres >/dev/null 2>&1; then
      echo "[pg] running as root and there is no unprivileged user \"postgres\" to run the server" >&2
      exit 1
    fi
    chown postgres: "$dir"
  fi
  chmod 700 "$dir"
  user="$(as_owner id -un)"
  if ! as_owner "$bindir/initdb" -D "$dir/data" -U "$user" -A trust -E UTF8 --locale="${ATT_PG_LOCALE:-C}" --no-sync \
        >"$dir/initdb.log" 2>&1; then
    echo "[pg] initdb failed:" >&2
    cat "$dir/initdb.log" >&2
    exit 1
  fi
  # Durability is not needed for throwaway data; many test services connect at once.
  if ! as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses='' -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
        start >/dev/null; then
    echo "[pg] the server did not start:" >&2
    cat "$dir/server.log" >&2 || true
    exit 1
  fi
  echo "postgresql:///postgres?host=$dir&user=$user"
  ;;
stop)
  if [ -d "$dir/data" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
