#!/usr/bin/env bash
# Pointer and keys typed with xdotool arrive as the matching messages: client
# coordinates for the pointer, virtual-key codes for the keys, and a held key
# as repeated key-downs followed by a single key-up.
source "$(dirname "$0")/x11_lib/xvfb.bash"
start_xvfb
out="$WORK/probe.out"
"$BUILD/x11_probe" MorvekInputClass "Input" >"$out" 2>"$WORK/probe.err" &
STARTED_PIDS+=($!)
wait_for "$out" '^ready$'
id=$(window_of MorvekInputClass)
xdotool windowmove --sync "$id" 30 40 windowfocus --sync "$id" 2>/dev/null

# Pointer: positions are relative to the client area, not the screen.
xdotool mousemove --sync --window "$id" 10 20 click 1 mousemove --sync --window "$id" 200 150 click 3
wait_for "$out" '^RBUTTONUP 200 150$'
expected=$'MOUSEMOVE 10 20\nLBUTTONDOWN 10 20\nLBUTTONUP 10 20\nMOUSEMOVE 200 150\nRBUTTONDOWN 200 150\nRBUTTONUP 200 150'
got=$(grep -E '^(MOUSEMOVE|[LR]BUTTON)' "$out")
[[ $got == "$expected" ]] || fail $'pointer messages:\n'"$got"$'\nwant:\n'"$expected"

# Keys: letters, digits, arrows, Return, Escape, space.
xdotool key a z A 0 9 Left Up Right Down Return Escape space
wait_for "$out" '^KEYUP 0x20$'
codes=(41 5A 41 30 39 25 26 27 28 0D 1B 20)
expected=""
for code in "${codes[@]}"; do expected+="KEYDOWN 0x$code repeat 0"$'\n'"KEYUP 0x$code"$'\n'; done
got=$(grep -E '^KEY' "$out" | grep -vE '^KEY(DOWN|UP) 0x10')$'\n'  # shift of "A"
[[ $got == "$expected" ]] || fail $'key messages:\n'"$got"$'want:\n'"$expected"
# The characters they type, and those of keys without a virtual-key code
# (':' '='), as WM_CHAR: Backspace and Return among them.
xdotool key colon equal BackSpace
wait_for "$out" '^CHAR 0x08$'
chars=$(grep -E '^CHAR' "$out" | tr '\n' ' ')
[[ $chars == "CHAR 0x61 CHAR 0x7A CHAR 0x41 CHAR 0x30 CHAR 0x39 CHAR 0x0D CHAR 0x1B CHAR 0x20 CHAR 0x3A CHAR 0x3D CHAR 0x08 " ]] ||
  fail "typed characters: $chars"

# A held key: the server repeats it; we see key-downs flagged as repeats and
# one key-up at the end.
xdotool keydown b
repeated() { (($(grep -c '^KEYDOWN 0x42 repeat 1$' "$out") >= 2)); }
poll_until 20 "a held key sent no repeated key-downs" repeated
xdotool keyup b
wait_for "$out" '^KEYUP 0x42$'
downs=$(grep -c '^KEYDOWN 0x42' "$out")
repeats=$(grep -c '^KEYDOWN 0x42 repeat 1$' "$out")
ups=$(grep -c '^KEYUP 0x42$' "$out")
last=$(grep -E '^KEY(DOWN|UP) 0x42' "$out" | tail -n 1)
((downs >= 3 && repeats == downs - 1)) || fail "held key: $downs key-downs, $repeats repeats"
((ups == 1)) || fail "held key: $ups key-ups, want 1"
[[ $last == "KEYUP 0x42" ]] || fail "held key: last message '$last'"
[[ ! -s "$WORK/probe.err" ]] || fail "probe wrote to stderr"
echo "ok: pointer, keys, held key ($downs key-downs, 1 key-up)"
