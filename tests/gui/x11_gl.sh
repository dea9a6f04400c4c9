#!/usr/bin/env bash
# One OpenGL frame on a real window (Mesa renders in software under Xvfb):
# the pixel format, context and current binding succeed, glReadPixels sees
# the cleared colour and the red square, and the swapped frame is what the
# screen shows.
source "$(dirname "$0")/x11_lib/xvfb.bash"
start_xvfb
out="$WORK/probe.out"
"$BUILD/x11_probe" MorvekGlClass "GL" --gl >"$out" 2>"$WORK/probe.err" &
STARTED_PIDS+=($!)
wait_for "$out" '^ready$'
grep -q '^gl format 1 set 1 context 1 current 1$' "$out" || fail "GL binding: $(grep '^gl format' "$out")"
grep -q '^gl swap 1$' "$out" || fail "SwapBuffers failed"

near() {  # near VALUE WANTED: within one step of rounding
  (($1 >= $2 - 1 && $1 <= $2 + 1))
}
read -r _ _ cr cg cb _ kr kg kb <<<"$(grep '^gl centre' "$out")"
near "$cr" 255 && near "$cg" 0 && near "$cb" 0 || fail "centre pixel $cr $cg $cb, want the red square"
near "$kr" 64 && near "$kg" 128 && near "$kb" 191 || fail "corner pixel $kr $kg $kb, want the clear colour"

id=$(window_of MorvekGlClass)
pixel=$(pixel_at "$id" 160 120)
[[ $pixel == ff0000 ]] || fail "screen centre is '$pixel' after SwapBuffers"
pixel=$(pixel_at "$id" 3 3)
[[ $pixel =~ ^(3f|40|41)(7f|80|81)(be|bf|c0)$ ]] || fail "screen corner is '$pixel' after SwapBuffers"
echo "ok: GL frame read back and shown"

# A server without GLX: no pixel format is offered, and nothing breaks.
stop_xvfb
start_xvfb -extension GLX
"$BUILD/x11_probe" MorvekNoGlClass "no GL" --gl >"$WORK/nogl.out" 2>"$WORK/nogl.err" &
STARTED_PIDS+=($!)
wait_for "$WORK/nogl.out" '^ready$'
grep -q '^gl format 0 set 0 context 0 current 0$' "$WORK/nogl.out" ||
  fail "without GLX: $(grep '^gl format' "$WORK/nogl.out")"
[[ ! -s "$WORK/nogl.err" ]] || fail "without GLX: $(cat "$WORK/nogl.err")"
echo "ok: no pixel format without GLX"
