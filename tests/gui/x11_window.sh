#!/usr/bin/env bash
# A real window under Xvfb: its WM_CLASS and title as xprop reads them, its
# image on the screen (through MIT-SHM; through plain XPutImage when the
# server lacks it; on a 16-bit screen, where the GLX visual is 32 deep with
# alpha, and without GLX, where pixels are converted to 5-6-5), a size change,
# and the close box arriving as WM_CLOSE.
source "$(dirname "$0")/x11_lib/xvfb.bash"
PROBE="$BUILD/x11_probe"
XTOOL="$BUILD/x11_xtool"

run_case() {
  local label=$1 tolerance=$2; shift 2
  start_xvfb "$@"
  local out="$WORK/$label.out"
  "$PROBE" MorvekProbeClass "Probe Title é" --fill 3366cc >"$out" 2>"$WORK/$label.err" &
  local pid=$!
  STARTED_PIDS+=("$pid")
  wait_for "$out" '^ready$'
  local id
  id=$(window_of MorvekProbeClass)

  local props
  props=$(xprop -id "$id" WM_CLASS WM_NAME _NET_WM_NAME)
  grep -q 'WM_CLASS(STRING) = "x11_probe", "MorvekProbeClass"' <<<"$props" || fail "$label: WM_CLASS: $props"
  grep -q '_NET_WM_NAME(UTF8_STRING) = "Probe Title é"' <<<"$props" || fail "$label: _NET_WM_NAME: $props"
  grep -q '^WM_NAME' <<<"$props" || fail "$label: no WM_NAME: $props"

  local pixel
  for pixel in "5 5" "319 239"; do
    local got
    got=$(pixel_at "$id" $pixel)
    near_color "$got" 3366cc "$tolerance" || fail "$label: pixel ($pixel) is '$got', want 3366cc"
  done

  xdotool windowsize "$id" 400 300
  wait_for "$out" '^SIZE 400 300$'

  "$XTOOL" close "$id" || fail "$label: close sender failed"
  wait_for "$out" '^CLOSE$'
  local code=0
  wait "$pid" || code=$?
  [[ $code -eq 0 ]] || fail "$label: probe exit code $code after the close box"
  [[ $(grep -c '^CLOSE$' "$out") -eq 1 ]] || fail "$label: WM_CLOSE not exactly once"
  [[ ! -s "$WORK/$label.err" ]] || fail "$label: probe wrote to stderr"
  stop_xvfb
  echo "ok: $label"
}

run_case shm 0
run_case noshm 0 -extension MIT-SHM
run_case depth16 0 -screen 0 1024x768x16
run_case depth16-noglx 8 -screen 0 1024x768x16 -extension GLX
