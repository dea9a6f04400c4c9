#!/usr/bin/env bash
# The X server goes away under a running program: it ends with one clear line
# on stderr and a non-zero exit code, without a crash or a sanitizer report.
source "$(dirname "$0")/x11_lib/xvfb.bash"
start_xvfb
out="$WORK/probe.out"
"$BUILD/x11_probe" MorvekLostClass "Lost" --timer 10 --redraw >"$out" 2>"$WORK/probe.err" &
pid=$!
STARTED_PIDS+=("$pid")
wait_for "$out" '^ready$'
sleep 0.3
stop_xvfb
code=0
timeout 10 tail --pid="$pid" -f /dev/null || fail "the program kept running without its display"
wait "$pid" || code=$?
((code != 0 && code < 128)) || fail "exit code $code, want a plain failure code"
lines=$(wc -l <"$WORK/probe.err")
((lines == 1)) || fail "stderr has $lines lines: $(cat "$WORK/probe.err")"
grep -q 'X display' "$WORK/probe.err" || fail "stderr: $(cat "$WORK/probe.err")"
echo "ok: exit $code, stderr: $(cat "$WORK/probe.err")"
