#!/usr/bin/env bash
# The debug run under Xvfb, as a user drives it: compile a program that sums
# 1 to 30 in a loop, rest the pointer on Run until the program has ended, and
# read EAX (465) and the reason in the register panel. Then a program that
# never ends: the workbench stays responsive while it runs, and the panel
# reports the step limit in the end.
source "$(dirname "$0")/x11_lib/xvfb.bash"
start_xvfb

source "$(dirname "$0")/x11_lib/workbench.bash"
SOURCE_FILE=$WORK/sum.asm
printf '[ORG 100]\r\n        MOV EAX,0\r\n        MOV CX,#30\r\nADD1:\r\n        ADD AX,CX\r\n        LOOP ADD1\r\n        RET\r\n' >"$SOURCE_FILE"
open_workbench "$SOURCE_FILE"

until_within 10 "the source view after the editor appeared" pixel_is 400 15 00af00
click 650 20  # Compile
until_within 10 "sum.com after Compile" test -s "$WORK/sum.com"
click 50 80   # Debug
until_within 10 "the listing" pixel_is 335 15 00af00
xdotool mousemove --window "$WIN" 200 480  # rest on Run: one source line a step
until_within 10 "the register panel" pixel_is 350 100 ff0000
until_within 30 "EAX 465 and the end of the run in the panel" \
  shows "355,110,EAX :" "405,110,465" "530,110,000001D1" "355,140,ECX :" "405,140,0" \
  "355,405,Stopped: exit code 0"
xdotool mousemove --window "$WIN" 600 560
until_within 10 "the panel gone off Run" pixel_is 350 100 000000

# A line that jumps to itself runs a capped number of instructions per step:
# the window keeps answering the pointer, and the step limit ends the run.
printf '[ORG 100]\r\n        MOV EBX,#5\r\n        DB EB,FE    ; JMP to itself\r\n' >"$SOURCE_FILE"
click 50 20   # Load File
click 50 50   # the views
until_within 10 "the views again" pixel_is 590 15 ffffff
click 650 20  # Compile
click 50 80   # Debug
until_within 10 "the listing again" pixel_is 335 15 00af00
xdotool mousemove --window "$WIN" 200 480
until_within 10 "the register panel for the endless loop" pixel_is 350 100 ff0000
xdotool mousemove --window "$WIN" 600 560
until_within 5 "the panel gone while the loop runs" pixel_is 350 100 000000
xdotool mousemove --window "$WIN" 200 480
until_within 120 "the step limit in the panel" \
  shows "355,125,EBX :" "405,125,5" "355,405,Stopped: stopped after 10000000"
quiet_stderr
echo "PASS"
