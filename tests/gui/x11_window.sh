#!/usr/bin/env bash
# A real window under Xvfb: its WM_CLASS and title as xprop reads them, its
# image on the screen (through MIT-SHM, and through plain XPutImage when the
# server lacks it), a size change, and the close box arriving as WM_CLOSE.
source "$(dirname "$0")/x11_lib/xvfb.bash"
PROBE="$BUILD/x11_probe"
XTOOL="$BUILD/x11_xtool"

run_case() {
  local label=$1; shift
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
  pixel=$(pixel_at "$id" 5 5)
  [[ $pixel == 3366cc ]] || fail "$label: pixel (5,5) is '$pixel', want 3366cc"
  pixel=$(pixel_at "$id" 319 239)
  [[ $pixel == 3366cc ]] || fail "$label: pixel (319,239) is '$pixel', want 3366cc"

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

run_case shm
run_case noshm -extension MIT-SHM
