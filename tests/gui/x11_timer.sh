#!/usr/bin/env bash
# A 1 ms timer is raised to the 10 ms floor: over two seconds it ticks at no
# more than 100 Hz, and does tick steadily.
source "$(dirname "$0")/x11_lib/xvfb.bash"
start_xvfb
out="$WORK/probe.out"
"$BUILD/x11_probe" MorvekTimerClass "Timer" --timer 1 --seconds 2 >"$out" 2>"$WORK/probe.err"
line=$(grep '^ticks ' "$out") || fail "no tick count"
read -r _ ticks _ elapsed _ _ <<<"$line"
((elapsed >= 2000)) || fail "ran $elapsed ms"
((ticks <= elapsed / 10 + 1)) || fail "$ticks ticks in $elapsed ms: faster than 100 Hz"
((ticks >= elapsed / 40)) || fail "$ticks ticks in $elapsed ms: the timer hardly ran"
echo "ok: $ticks ticks in $elapsed ms"
