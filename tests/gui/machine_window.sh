#!/usr/bin/env bash
# morvek-run --window under Xvfb: a text program and a mode 13h program are
# shown as --screenshot draws them (the window's pixels and the picture
# equal), keys typed with xdotool reach the program (its exit code is the
# key), and the close box ends a run with 130 and the stop's report.
source "$(dirname "$0")/x11_lib/xvfb.bash"
start_xvfb
XTOOL="$BUILD/x11_xtool"

# A program that draws, then waits for a key (INT 16h) and exits with it.
program() {
  printf 'org 0x100\n%s\nmov ah,0\nint 0x16\nmov ah,0x4C\nint 0x21\n' "$2" >"$WORK/$1.asm"
  nasm -f bin -o "$WORK/$1.com" "$WORK/$1.asm" || fail "nasm $1"
}
program text 'mov ah,1
mov cx,0x2000
int 0x10
mov ax,0x1300
mov bx,0x001E
mov cx,13
mov dx,0x0A20
push cs
pop es
mov bp,msg
int 0x10
jmp over
msg: db "Hello, window"
over:'
program bars 'mov ax,0x13
int 0x10
push 0xA000
pop es
xor di,di
xor bl,bl
row: mov cx,320
mov al,bl
rep stosb
inc bl
cmp bl,200
jb row'

# run_shown NAME X Y COLOUR: runs NAME in a window until the pixel (X, Y)
# shows COLOUR, compares the window with the run's --screenshot after a key.
run_shown() {
  local name=$1 x=$2 y=$3 colour=$4
  "$BUILD/morvek-run" --window --screenshot "$WORK/$name.png" "$WORK/$name.com" \
    >"$WORK/$name.out" 2>"$WORK/$name.err" &
  local pid=$!
  STARTED_PIDS+=("$pid")
  local id
  id=$(window_of MorvekScreen)
  poll_until 10 "$name: pixel ($x, $y) is not $colour" eval 'detail=$(pixel_at '"$id $x $y"'); [[ $detail == '"$colour"' ]]'
  import -window "$id" "$WORK/$name-window.png" 2>/dev/null || fail "$name: import"
  xdotool windowfocus --sync "$id" 2>/dev/null
  xdotool key q
  local code=0
  wait "$pid" || code=$?
  [[ $code -eq 113 ]] || fail "$name: exit code $code, want 113 ('q')"
  local differ
  differ=$(compare -metric AE "$WORK/$name-window.png" "$WORK/$name.png" null: 2>&1)
  [[ $differ == 0 ]] || fail "$name: the window and --screenshot differ in $differ pixels"
}

run_shown text 256 165 ffff55   # the H of the string, yellow on blue at row 10, column 32
run_shown bars 5 200 b6ffff     # mode 13h row 100 (colour 100, doubled) as the window shows it

# The close box: exit status 130 and the stop said.
"$BUILD/morvek-run" --window "$WORK/bars.com" >"$WORK/close.out" 2>"$WORK/close.err" &
pid=$!
STARTED_PIDS+=("$pid")
id=$(window_of MorvekScreen)
"$XTOOL" close "$id" || fail "close sender failed"
code=0
wait "$pid" || code=$?
[[ $code -eq 130 ]] || fail "close box: exit code $code, want 130"
grep -q "stopped: the window was closed" "$WORK/close.err" || fail "close box: no report"
echo "PASS"
