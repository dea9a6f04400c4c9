#!/usr/bin/env bash
# The debug view's listing under Xvfb: lines a macro call and an INCLUDE
# bring in are rows of their own under the line that brought them, each with
# its text after a '+' and its own bytes; a click on such a row sets no
# breakpoint, a click on an editor line's row does.
source "$(dirname "$0")/x11_lib/xvfb.bash"
start_xvfb

source "$(dirname "$0")/x11_lib/workbench.bash"
SOURCE_FILE=$WORK/prog.asm
printf 'MOV AX,1\r\nINC AX\r\n' >"$WORK/TWO.INC"
printf '[ORG 100]\r\nTWICE MACRO\r\n NOP\r\n NOP\r\nENDM\r\nTWICE\r\nINCLUDE TWO.INC\r\nRET\r\n' >"$SOURCE_FILE"
open_workbench "$SOURCE_FILE"
park() { xdotool mousemove --window "$WIN" 600 560; }

until_within 10 "the source view after the editor appeared" pixel_is 400 15 00af00
click 650 20  # Compile
until_within 10 "prog.com after Compile" test -s "$WORK/prog.com"
click 50 80   # Debug
park
# Rows from line 1: [ORG 100], the four macro lines, TWICE and its two NOPs,
# INCLUDE and the two lines of TWO.INC, RET.
until_within 10 "the brought lines under TWICE and INCLUDE, with their bytes" \
  shows "165,165,TWICE" "165,195,+NOP" "375,195,1" "550,195,90" "165,225,+NOP" \
  "165,255,INCLUDE TWO.IN" "165,285,+MOV AX,1" "375,285,3" "550,285,B8" "165,315,+INC AX" "165,345,RET"
click 200 295  # the brought MOV's row: no breakpoint
click 200 355  # RET's row: its breakpoint
park
# Clicks are taken in order: once RET's mark shows, the first click was seen.
until_within 10 "the breakpoint mark on RET's row" pixel_is 155 354 ff0000
pixel_is 155 294 ff0000 && fail "a brought line's row took a breakpoint"
quiet_stderr
echo "PASS"
