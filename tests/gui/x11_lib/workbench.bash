# The workbench under Xvfb, driven as a user drives it. Source after
# xvfb.bash and start_xvfb; then `open_workbench FILE.asm` starts the
# workbench in its own run folder with the opcode table and an editor window
# titled FILE.asm, and sets WIN.

COMPILER=$BUILD/compiler
TEXT_PROBE=$BUILD/workbench_text_probe
PROBE=$BUILD/workbench_probe
[[ -x $COMPILER && -x $TEXT_PROBE && -x $PROBE ]] || fail "build compiler, workbench_probe and workbench_text_probe first"

open_workbench() {
  local run=$WORK/run
  mkdir -p "$run/compiler"
  cp "$SOURCE/data/compiler/OpCode.mvk" "$run/compiler/"
  (cd "$run" && exec "$COMPILER" >"$WORK/compiler.out" 2>"$WORK/compiler.err") &
  STARTED_PIDS+=($!)
  WIN=$(window_of MorvekClassEx)
  xterm -class TMorvekClassTE -T "$1" -geometry 40x5+830+0 -e sleep 300 &
  STARTED_PIDS+=($!)
}

click() { xdotool mousemove --window "$WIN" "$1" "$2" click 1; }

# until_within SECONDS WHAT CONDITION...: runs the condition until it holds,
# or fails with WHAT.
until_within() {
  local seconds=$1 what=$2 i
  shift 2
  for ((i = 0; i < seconds * 20; ++i)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  fail "$what"
}

pixel_is() { [[ $("$PROBE" "$WIN" "$1,$2") == "$3" ]]; }
# shows X,Y,TEXT...: the window shows these texts, drawn together.
shows() { "$TEXT_PROBE" "$WIN" "$@"; }

# The workbench writes nothing to stderr in a whole session.
quiet_stderr() { [[ -s $WORK/compiler.err ]] && fail "the workbench wrote to stderr"; return 0; }
