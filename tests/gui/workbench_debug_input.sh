#!/usr/bin/env bash
# The debug view under Xvfb, as a user drives it: a program that reads a
# line (INT 21h AH=0A) waits for it while the pointer rests on Run, and the
# keys typed then are its input; a breakpoint set on a listing row is there
# again after the source is loaded and compiled anew; a compile that fails
# on line 60 scrolls the source view to that line.
source "$(dirname "$0")/x11_lib/xvfb.bash"
start_xvfb

source "$(dirname "$0")/x11_lib/workbench.bash"
SOURCE_FILE=$WORK/echo.asm
ECHO_SOURCE='[ORG 100]\r\n        MOV DX,BUF\r\n        MOV AH,0A\r\n        INT 21\r\n        MOV DL,0A\r\n        MOV AH,2\r\n        INT 21\r\n        MOV DX,BUF+2\r\n        MOV AH,9\r\n        INT 21\r\n        RET\r\nBUF     DB 20,0\r\n        TIMES 22 DB 24\r\n'
printf "$ECHO_SOURCE" >"$SOURCE_FILE"
open_workbench "$SOURCE_FILE"
park() { xdotool mousemove --window "$WIN" 600 560; }
recompile() {
  click 50 20   # Load File
  click 50 50   # the views
  until_within 10 "the views again" pixel_is 590 15 ffffff
  click 650 20  # Compile
}

until_within 10 "the source view after the editor appeared" pixel_is 400 15 00af00
click 650 20  # Compile
until_within 10 "echo.com after Compile" test -s "$WORK/echo.com"
click 50 80   # Debug
until_within 10 "the listing" pixel_is 335 15 00af00
xdotool mousemove --window "$WIN" 200 480  # rest on Run
until_within 10 "the read waiting for a key" shows "355,405,Waiting for input at line 4"
xdotool type --delay 30 "hi"
xdotool key Return
until_within 20 "the line echoed and printed, then the end" \
  shows "355,375,hi" "355,390,hi" "355,405,Stopped: exit code 0"
until_within 5 "the segment registers beside the first rows" shows "620,110,CS 1000" "620,155,SS 1000"

# A breakpoint on line 3's row, kept by a compile of the source loaded anew.
park
recompile
click 50 80   # Debug
until_within 10 "the listing after the compile" pixel_is 335 15 00af00
click 200 85  # line 3's row
until_within 10 "the breakpoint mark on line 3" pixel_is 155 87 ff0000
park
recompile
click 50 80
until_within 10 "the listing after the next compile" pixel_is 335 15 00af00
until_within 10 "the breakpoint mark still on line 3" pixel_is 155 87 ff0000

# Line 60 fails: the source view shows it, marked, as its first row.
{
  printf '[ORG 100]\r\n'
  for ((i = 2; i < 60; ++i)); do printf '        NOP\r\n'; done
  printf '        MOVX AX,1\r\n'
  for ((i = 61; i <= 70; ++i)); do printf '        NOP\r\n'; done
} >"$SOURCE_FILE"
park
recompile
until_within 10 "the failing line 60 at the top of the source view" pixel_is 400 15 ff0000
until_within 5 "its text there" shows "405,15,MOVX AX,1"
quiet_stderr
echo "PASS"
