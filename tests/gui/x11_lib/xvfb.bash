# Shared by the x11 GUI tests: a private Xvfb, cleanup, and waiting helpers.
# Source it, then call start_xvfb [extra Xvfb arguments].
set -uo pipefail

BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$2" && pwd)
WORK=$(mktemp -d)
XVFB_PID=
STARTED_PIDS=()

cleanup() {
  local pid
  for pid in "${STARTED_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for log in "$WORK"/*.out "$WORK"/*.err; do
    [[ -s $log ]] && { echo "--- $log" >&2; tail -n 40 "$log" >&2; }
  done
  exit 1
}

# Starts Xvfb on a free display (it writes the number it took to a file).
start_xvfb() {
  local numberFile="$WORK/display.$RANDOM"
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp "$@" 9>"$numberFile" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  local i
  for ((i = 0; i < 100; ++i)); do
    if [[ -s $numberFile ]]; then
      export DISPLAY=":$(head -n 1 "$numberFile")"
      return 0
    fi
    sleep 0.05
  done
  fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
}

stop_xvfb() {
  kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}

# wait_for FILE PATTERN [SECONDS]: waits until a line of FILE matches PATTERN.
wait_for() {
  local file=$1 pattern=$2 seconds=${3:-10} i
  for ((i = 0; i < seconds * 20; ++i)); do
    grep -qE "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.05
  done
  fail "timed out waiting for '$pattern' in $file"
}

# poll_until SECONDS WHAT COMMAND...: runs COMMAND until it succeeds, and
# fails with WHAT (and what COMMAND left in $detail) once SECONDS have passed.
# Checks wait for their condition, never for a guessed delay.
detail=
poll_until() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  detail=
  until "$@"; do
    ((SECONDS < deadline)) || fail "$what${detail:+: $detail}"
    sleep 0.05
  done
}

# window_of CLASS: the id of the first window with that WM_CLASS class.
window_of() {
  local id
  id=$(timeout 10 xdotool search --sync --onlyvisible --class "^$1\$" 2>/dev/null | head -n 1)
  [[ -n $id ]] || fail "no window of class $1"
  echo "$id"
}

# pixel_at WINDOW X Y: the window's pixel as rrggbb, read from the screen.
pixel_at() {
  import -window "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f' | tail -n 1
}

# near_color GOT WANT TOLERANCE: rrggbb colours within TOLERANCE per channel.
near_color() {
  local got=$1 want=$2 tolerance=$3 i
  [[ $got =~ ^[0-9a-f]{6}$ ]] || return 1
  for i in 0 2 4; do
    local a=$((16#${got:i:2})) b=$((16#${want:i:2}))
    ((a - b <= tolerance && b - a <= tolerance)) || return 1
  done
}

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
