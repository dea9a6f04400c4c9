#!/usr/bin/env bash
# CPU share of one core of the running viewer over 10 seconds under a private
# Xvfb: in view mode 0 (the desktop, a button blinking under the pointer) and
# in view mode 1 (the OpenGL view). The X server's share is shown beside it.
# Usage: bench/viewer-cpu.sh BUILD_DIR (a release build with the viewer).
set -euo pipefail
BUILD=$(cd "${1:?usage: viewer-cpu.sh BUILD_DIR}" && pwd)
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
source "$(dirname "$0")/lib/cpu_share.bash"

measure() {
  local label=$1 pid=$2 p0 x0 p1 x1
  p0=$(cpu_ticks "$pid"); x0=$(cpu_ticks $XVFB)
  sleep 10
  p1=$(cpu_ticks "$pid"); x1=$(cpu_ticks $XVFB)
  awk -v l="$label" -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v t="$TICKS" \
    'BEGIN { printf "%-34s viewer %5.2f%%  X server %5.2f%% of one core\n", l, 100*p/t/10, 100*x/t/10 }'
}

mkdir -p "$WORK/data"
cp "$SOURCE/data/OpMap.txt" "$WORK/data/"
(cd "$WORK/data" && exec "$BUILD/viewer") &
pid=$!
timeout 10 xdotool search --sync --onlyvisible --class '^GTWN$' >/dev/null
xdotool mousemove 61 45 mousemove 60 45 click 1  # "Word Map": text in the panel, the button blinking
sleep 1
measure "view mode 0 (desktop, 10 ticks/s)" "$pid"
xdotool mousemove 300 300 click 3
sleep 1
measure "view mode 1 (OpenGL, 10 frames/s)" "$pid"
kill "$pid"
wait "$pid" 2>/dev/null || true
