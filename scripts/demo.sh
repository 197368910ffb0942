#!/usr/bin/env bash
# Runs the sample game headless in the desktop client for a fixed number of frames with
# a fixed frame delta, so that it ends by itself, and keeps the frames and the log.
# Called by `./qn demo` after the Release build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QN_DEMO_BUILD:-$ROOT/build/release}"
OUT="${QN_DEMO_OUT:-$ROOT/out/demo}"
FRAMES="${QN_DEMO_FRAMES:-330}"
EVERY="${QN_DEMO_CAPTURE_EVERY:-15}"

client="$BUILD/host/qnclient"
package="$BUILD/sample/package"
[ -x "$client" ] || { echo "demo: $client is missing; run ./qn build" >&2; exit 1; }
[ -d "$package/assets" ] || { echo "demo: the sample package $package is missing" >&2; exit 1; }

rm -rf "$OUT"
mkdir -p "$OUT/frames" "$OUT/storage"
status=0
"$client" --assets "$package" --storage "$OUT/storage" --size 800x480 \
  --frames "$FRAMES" --dt 0.0333333 --capture "$OUT/frames" --capture-every "$EVERY" \
  --input "$ROOT/sample/demo_input.txt" --skip-update 2>"$OUT/client.log" || status=$?

echo "demo: $(ls "$OUT/frames" | wc -l) frames in $OUT/frames/"
echo "demo: log in $OUT/client.log"
if [ "$status" -ne 0 ]; then
  echo "demo: the client failed with status $status; the end of the log:" >&2
  tail -20 "$OUT/client.log" >&2
fi
exit "$status"
