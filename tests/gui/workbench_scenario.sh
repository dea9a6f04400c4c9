#!/usr/bin/env bash
# The workbench under Xvfb, as a user drives it: the waiting figure, "Load
# File" before and after an editor window appears, compiling (the .com file
# and its bytes), a failing source (the red line and the error panel), Debug,
# Run (the register panel), the field dump, and both "Exit" and the close box
# ending the program with code 0.
source "$(dirname "$0")/x11_lib/xvfb.bash"
start_xvfb

COMPILER=$BUILD/compiler
XTOOL=$BUILD/x11_xtool
PROBE=$BUILD/workbench_probe
[[ -x $COMPILER && -x $XTOOL && -x $PROBE ]] || fail "build compiler, x11_xtool and workbench_probe first"
RUN=$WORK/run
mkdir -p "$RUN/compiler"
cp "$SOURCE/data/compiler/OpCode.mvk" "$RUN/compiler/"
SOURCE_FILE=$WORK/prog.asm
printf 'MOV AX,1234\r\nNOP\r\nINT 21\r\n' >"$SOURCE_FILE"

start_workbench() {
  (cd "$RUN" && exec "$COMPILER" >"$WORK/compiler.out" 2>"$WORK/compiler.err") &
  WB_PID=$!
  STARTED_PIDS+=("$WB_PID")
  WIN=$(window_of MorvekClassEx)
}

click() { xdotool mousemove --window "$WIN" "$1" "$2" click 1; }

# wait_pixel X Y RRGGBB WHAT: until the window shows that colour there.
wait_pixel() {
  local i got
  for ((i = 0; i < 100; ++i)); do
    got=$("$PROBE" "$WIN" "$1,$2")
    [[ $got == "$3" ]] && return 0
    sleep 0.05
  done
  fail "$4: pixel ($1, $2) is $got, expected $3"
}

# yellow_in X Y W H: how many pixels of the rectangle are text yellow.
yellow_in() { "$PROBE" "$WIN" "$1,$2,$3,$4"; }

# wait_exit WHAT: the workbench ends by itself within 5 s, with code 0.
wait_exit() {
  local i
  for ((i = 0; i < 100; ++i)); do
    kill -0 "$WB_PID" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$WB_PID" 2>/dev/null && fail "$1: the workbench is still running"
  wait "$WB_PID"
  local code=$?
  [[ $code -eq 0 ]] || fail "$1: exit code $code"
  [[ -s $WORK/compiler.err ]] && fail "$1: the workbench wrote to stderr"
  return 0
}

start_workbench
wait_pixel 265 95 ffff00 "waiting figure"
[[ $(yellow_in 160 30 580 18) -eq 0 ]] || fail "a message before Load File"

click 50 20  # "Load File" without an editor: the not-found text
for ((i = 0; i < 100; ++i)); do
  (($(yellow_in 160 30 580 18) > 50)) && break
  sleep 0.05
done
(($(yellow_in 160 30 580 18) > 50)) || fail "no not-found text after Load File"

xterm -class TMorvekClassTE -T "$SOURCE_FILE" -geometry 40x5+830+0 -e sleep 300 &
STARTED_PIDS+=($!)
wait_pixel 160 15 ffffff "table view after the editor appeared"
wait_pixel 265 95 000000 "figure gone in state 3"
wait_pixel 400 15 00af00 "source cell"

click 650 20  # Compile
for ((i = 0; i < 100; ++i)); do
  [[ -f $WORK/prog.com ]] && break
  sleep 0.05
done
[[ $(od -An -tx1 "$WORK/prog.com" | tr -s ' \n' ' ') == " b8 34 12 90 cd 21 " ]] ||
  fail "prog.com holds $(od -An -tx1 "$WORK/prog.com")"
wait_pixel 590 15 000000 "Compile button hidden after success"

printf 'NOP\r\nMOV FOO,1\r\nNOP\r\n' >"$SOURCE_FILE"
click 50 20  # reload the changed file
wait_pixel 590 15 ffffff "Compile button back after Load File"
click 650 20
wait_pixel 400 45 ff0000 "red outline of line 2"
(($(yellow_in 570 80 170 60) > 50)) || fail "no error panel"
cmp -s <(printf '\xb8\x34\x12\x90\xcd\x21') "$WORK/prog.com" || fail "the failed compile changed prog.com"

click 50 80  # Debug
wait_pixel 335 15 00af00 "listing header box"
wait_pixel 350 100 000000 "no register panel before Run"
xdotool mousemove --window "$WIN" 200 480  # rest on Run
wait_pixel 350 100 ff0000 "register panel while on Run"
xdotool mousemove --window "$WIN" 600 560
wait_pixel 350 100 000000 "register panel gone off Run"

click 130 300  # the bar: field dump
wait_pixel 400 15 000000 "listing gone"
(($(yellow_in 160 15 150 440) > 300)) || fail "no field names"
(($(yellow_in 450 15 120 440) > 200)) || fail "no field values"

click 50 110  # Exit
wait_exit "Exit"

start_workbench
wait_pixel 265 95 000000 "editor found at once"
"$XTOOL" close "$WIN" || fail "close sender failed"
wait_exit "close box"
echo "PASS"
