#!/usr/bin/env bash
# The Command view under Xvfb, as a user drives it: type "B :6" and Enter,
# "G" and Enter; the console says where it stopped, the debug view shows line
# 6 as current with its breakpoint mark, and the register panel the values at
# that line. The run waits there while the pointer rests on Run, goes on when
# the pointer comes back, and stops at line 6 again. Backspace and Up edit
# the input line; a click on the listing row clears the breakpoint.
source "$(dirname "$0")/x11_lib/xvfb.bash"
start_xvfb

source "$(dirname "$0")/x11_lib/workbench.bash"
SOURCE_FILE=$WORK/loop.asm
printf '[ORG 100]\r\nSTART:  MOV EAX,5\r\n        MOV EBX,7\r\n        MOV CX,3\r\nAGAIN:  ADD EAX,EBX\r\n        LOOP AGAIN\r\n        MOV EDX,EAX\r\n        RET\r\n' >"$SOURCE_FILE"
open_workbench "$SOURCE_FILE"
park() { xdotool mousemove --window "$WIN" 600 560; }
type_line() {
  xdotool type --delay 30 "$1"
  xdotool key Return
}

until_within 10 "the source view after the editor appeared" pixel_is 400 15 00af00
click 650 20  # Compile
until_within 10 "loop.com after Compile" test -s "$WORK/loop.com"
click 50 130  # Command
until_within 10 "the Command view's input line" pixel_is 155 478 ff0000
xdotool type --delay 30 "B :7"
xdotool key BackSpace
type_line "6"
type_line "G"
until_within 10 "the breakpoint and the stop in the Command view" \
  shows "160,15,-B :6" "160,30,0  1000:0112  line 6" "160,45,-G" "160,60,Stopped: breakpoint at line 6"
xdotool key Up Up
until_within 10 "Up recalls the commands before" shows "160,482,-B :6"

click 50 80   # Debug
park
until_within 10 "line 6 current (the filled cell) with its breakpoint mark" pixel_is 152 18 ffff00
until_within 10 "the breakpoint mark on line 6" pixel_is 155 27 ff0000
xdotool mousemove --window "$WIN" 200 480  # rest on Run
until_within 10 "the values at line 6 in the panel" \
  shows "355,110,EAX :" "405,110,12" "530,110,0000000C" "355,140,ECX :" "405,140,3" \
  "355,405,Stopped: breakpoint at line 6"
sleep 1
shows "405,110,12" || fail "the run went on while the pointer rested on Run"
park
xdotool mousemove --window "$WIN" 200 480  # back on Run: the run goes on
until_within 10 "the second stop at line 6" shows "405,110,19" "405,140,2" "355,405,Stopped: breakpoint at line 6"

park
click 200 25  # line 6's row: the breakpoint goes
until_within 10 "the breakpoint mark gone" pixel_is 155 27 ffff00
xdotool mousemove --window "$WIN" 200 480
until_within 30 "the end of the run without the breakpoint" shows "405,110,26" "355,405,Stopped: exit code 0"
quiet_stderr
echo "PASS"
