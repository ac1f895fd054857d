#!/usr/bin/env bash
# A private Firebird server for the database tests, touching no system configuration.
#
#   firebird-test-server.sh start DIR      start a server on 127.0.0.1 and a free port, with a
#                                          SYSDBA password of its own; its files live in DIR
#   firebird-test-server.sh run DIR CMD... run CMD with the server's address in
#                                          RUZ_TEST_FIREBIRD_SERVER and its login in the
#                                          program's settings file (XDG_CONFIG_HOME)
#   firebird-test-server.sh stop DIR       stop that server (by its process id) and remove DIR
#
# RUZ_TEST_SERVER_WIRECRYPT (Enabled by default, or Disabled) is the server's WireCrypt: the
# tests that watch the traffic through a relay start their server with Disabled.
set -euo pipefail

fb_lib=/usr/lib/$(uname -m)-linux-gnu/firebird/3.0
server_binary=/usr/sbin/firebird
system_security_db=/var/lib/firebird/3.0/system/security3.fdb

die() {
  echo "firebird-test-server: $*" >&2
  exit 1
}

port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

wait_for_port() {
  local port=$1 pid=$2
  for _ in $(seq 100); do
    port_in_use "$port" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

start() {
  local dir=$1
  [ -x "$server_binary" ] && [ -f "$system_security_db" ] ||
    die "Firebird server not installed; run scripts/setup.sh (package firebird3.0-server)"
  if [ -f "$dir/pid" ] && kill -0 "$(cat "$dir/pid")" 2>/dev/null; then
    die "a test server is already running from $dir"
  fi
  rm -rf "$dir"
  mkdir -p "$dir/intl" "$dir/lock" "$dir/config/ruziredazo"
  chmod 700 "$dir"
  dir=$(cd "$dir" && pwd)

  local port=""
  for _ in $(seq 50); do
    local candidate=$((20000 + RANDOM % 40000))
    if ! port_in_use "$candidate"; then
      port=$candidate
      break
    fi
  done
  [ -n "$port" ] || die "no free port found"

  ln -s "$fb_lib/firebird.msg" "$dir/firebird.msg"
  ln -s "$fb_lib/plugins.conf" "$dir/plugins.conf"
  ln -s "$fb_lib/plugins" "$dir/plugins"
  # Copies, not links: through links the server cannot load the WIN1252 character set.
  cp "$fb_lib/intl/libfbintl.so" "$dir/intl/"
  cp /etc/firebird/3.0/fbintl.conf "$dir/intl/"
  cp "$system_security_db" "$dir/security3.fdb"
  : >"$dir/databases.conf"
  cat >"$dir/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
AuthServer = Srp
AuthClient = Srp
UserManager = Srp
ServerMode = Super
WireCrypt = ${RUZ_TEST_SERVER_WIRECRYPT:-Enabled}
EOF

  local password
  password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
  printf "CREATE OR ALTER USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "$password" |
    FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" isql-fb -q -user SYSDBA "$dir/security3.fdb" >/dev/null ||
    die "could not set the SYSDBA password"
  (umask 077 && printf 'db_user=SYSDBA\ndb_password=%s\n' "$password" >"$dir/config/ruziredazo/ruziredazo.conf")

  FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" setsid "$server_binary" </dev/null >"$dir/server.out" 2>&1 &
  local pid=$!
  echo "$pid" >"$dir/pid"
  if ! wait_for_port "$port" "$pid"; then
    kill -TERM "$pid" 2>/dev/null || true
    die "the server did not start (see $dir/server.out and /var/log/firebird/firebird3.0.log)"
  fi
  echo "127.0.0.1/$port" >"$dir/address"
  echo "Firebird test server $pid on 127.0.0.1/$port" >&2
}

stop() {
  local dir=$1
  if [ -f "$dir/pid" ]; then
    local pid
    pid=$(cat "$dir/pid")
    if kill -TERM "$pid" 2>/dev/null; then
      for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null || true
    fi
  fi
  rm -rf "$dir"
}

run() {
  local dir=$1
  shift
  [ -f "$dir/address" ] || die "no test server started in $dir"
  RUZ_TEST_FIREBIRD_SERVER=$(cat "$dir/address") XDG_CONFIG_HOME="$dir/config" \
    RUZIREDAZO_DB_USER="" RUZIREDAZO_DB_PASSWORD="" exec "$@"
}

[ $# -ge 2 ] || die "usage: $0 start|stop DIR | run DIR COMMAND..."
command=$1
shift
case "$command" in
  start) start "$1" ;;
  stop) stop "$1" ;;
  run) run "$@" ;;
  *) die "unknown command $command" ;;
esac
