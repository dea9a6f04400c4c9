#!/usr/bin/env bash
# CPU share of one core, over 10 seconds under a private Xvfb, of an 800 x 600
# window that redraws and presents on a 10 ms timer, and of the same window
# with no timer (idle: it should be near 0). The X server's share is shown
# beside the program's, and the ticks over the whole run.
# Usage: bench/x11_cpu.sh BUILD_DIR (a release build with x11_probe, x11_xtool).
set -euo pipefail
BUILD=$(cd "${1:?usage: x11_cpu.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib/cpu_share.bash"

measure() {
  local label=$1; shift
  "$BUILD/x11_probe" MorvekCpu "cpu" --size 800 600 "$@" >"$WORK/probe.out" &
  local pid=$!
  sleep 1  # past start-up
  local p0 x0 p1 x1
  p0=$(cpu_ticks $pid); x0=$(cpu_ticks $XVFB)
  sleep 10
  p1=$(cpu_ticks $pid); x1=$(cpu_ticks $XVFB)
  "$BUILD/x11_xtool" close "$(xdotool search --class MorvekCpu | head -n 1)"
  wait $pid 2>/dev/null || true
  awk -v l="$label" -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v t="$TICKS" \
    'BEGIN { printf "%-28s program %5.2f%%  X server %5.2f%% of one core", l, 100*p/t/10, 100*x/t/10 }'
  grep -o ' ticks [0-9]* elapsed_ms [0-9]*' <(sed 's/^/ /' "$WORK/probe.out") || echo
}

measure "10 ms timer, redraw+present" --timer 10 --redraw
measure "no timer (idle)"
