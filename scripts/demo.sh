#!/usr/bin/env bash
# Runs the sample game headless in the desktop client for a fixed number of frames with
# a fixed frame delta, so that it ends by itself, and keeps the frames and the logs. The
# development game server runs beside it on loopback for the game to log in to; it is
# stopped however the run ends.
# Before the game, two starts show the resource check against the development update
# server: the first start (the shipped packages are copied in), then an incremental
# update whose log deletes an entry, downloaded slowly so that the progress, the tips and
# the backgrounds' cross-fades show (these two run on the wall clock, as on a phone).
# Called by `./qn demo` after the Release build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QN_DEMO_BUILD:-$ROOT/build/release}"
OUT="${QN_DEMO_OUT:-$ROOT/out/demo}"
FRAMES="${QN_DEMO_FRAMES:-660}"
EVERY="${QN_DEMO_CAPTURE_EVERY:-15}"
PORT="${QN_DEMO_PORT:-0}" # 0: any free port
SCENARIO="$ROOT/tools/devserver/scenarios/demo.txt"
UPDATE_FRAMES="${QN_DEMO_UPDATE_FRAMES:-1000}" # frames of the update start (logos at 60 a second, then 30)
UPDATE_RATE="${QN_DEMO_UPDATE_RATE:-16}"      # bytes a second of the update's download

client="$BUILD/host/qnclient"
server="$BUILD/tools/devserver/qn_devserver"
package="$BUILD/sample/package"
[ -x "$client" ] || { echo "demo: $client is missing; run ./qn build" >&2; exit 1; }
[ -x "$server" ] || { echo "demo: $server is missing; run ./qn build" >&2; exit 1; }
[ -d "$package/assets" ] || { echo "demo: the sample package $package is missing" >&2; exit 1; }
updates="$BUILD/sample/updates"
[ -f "$updates/current" ] || { echo "demo: the sample updates $updates are missing" >&2; exit 1; }

rm -rf "$OUT"
mkdir -p "$OUT/frames" "$OUT/storage" "$OUT/update_first/frames" "$OUT/update_incremental/frames"
cp -r "$updates" "$OUT/updates"

# Both programs run in the background, so that a signal reaches the traps at once; the
# exit trap stops whichever still runs.
server_pid=""
update_pid=""
client_pid=""
stop() { # pid variable name
  local pid="${!1}"
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    printf -v "$1" ''
  fi
}
trap 'stop client_pid; stop server_pid; stop update_pid' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

"$server" --port "$PORT" --scenario "$SCENARIO" >"$OUT/server.log" 2>&1 &
server_pid=$!
# Its first line tells where it listens.
port=""
for _ in $(seq 100); do
  port="$(sed -n 's/^qn_devserver listening on [0-9.]*:\([0-9]*\)$/\1/p' "$OUT/server.log")"
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$port" ]; then
  echo "demo: the development server did not start; its log:" >&2
  cat "$OUT/server.log" >&2
  exit 1
fi
echo "demo: development server on 127.0.0.1:$port"

python3 "$ROOT/tools/updateserver/qn_updateserver.py" --root "$OUT/updates" \
  --fault "slow:$UPDATE_RATE" >"$OUT/update_server.log" 2>&1 &
update_pid=$!
update_port=""
for _ in $(seq 100); do
  update_port="$(sed -n 's/^qn_updateserver listening on [0-9.]*:\([0-9]*\)$/\1/p' "$OUT/update_server.log")"
  [ -n "$update_port" ] && break
  kill -0 "$update_pid" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$update_port" ]; then
  echo "demo: the development update server did not start; its log:" >&2
  cat "$OUT/update_server.log" >&2
  exit 1
fi
echo "demo: development update server on 127.0.0.1:$update_port"

# One start through the resource check, on the wall clock: run name, frames.
update_start() {
  QN_SERVER_HOST=127.0.0.1 QN_SERVER_PORT="$port" QN_UPDATE_URL="http://127.0.0.1:$update_port/" \
    "$client" --assets "$package" --storage "$OUT/storage" --size 800x480 --frames "$2" \
    --capture "$OUT/$1/frames" --capture-every "$EVERY" 2>"$OUT/$1/client.log" &
  client_pid=$!
  local status=0
  wait "$client_pid" || status=$?
  client_pid=""
  if [ "$status" -ne 0 ]; then
    echo "demo: the $1 start failed with status $status; the end of its log:" >&2
    tail -20 "$OUT/$1/client.log" >&2
    exit "$status"
  fi
  echo "demo: $1: $(ls "$OUT/$1/frames" | wc -l) frames in $OUT/$1/frames/"
}
update_start update_first 600
echo v2 >"$OUT/updates/current"
update_start update_incremental "$UPDATE_FRAMES"
stop update_pid

QN_SERVER_HOST=127.0.0.1 QN_SERVER_PORT="$port" \
  "$client" --assets "$package" --storage "$OUT/storage" --size 800x480 \
  --frames "$FRAMES" --dt 0.0333333 --capture "$OUT/frames" --capture-every "$EVERY" \
  --input "$ROOT/sample/demo_input.txt" --skip-update 2>"$OUT/client.log" &
client_pid=$!
status=0
wait "$client_pid" || status=$?
client_pid=""
stop server_pid

echo "demo: $(ls "$OUT/frames" | wc -l) frames in $OUT/frames/"
echo "demo: logs in $OUT/client.log and $OUT/server.log"
if [ "$status" -ne 0 ]; then
  echo "demo: the client failed with status $status; the end of the log:" >&2
  tail -20 "$OUT/client.log" >&2
fi
exit "$status"
