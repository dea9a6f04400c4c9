#!/usr/bin/env bash
# The viewer as a user meets it, under Xvfb: the desktop's buttons and
# background, the hovered button blinking, "Word Map" text in the panel, a held
# Up arrow scrolling it, "File Analyze" with an editor window, a right-click to
# the OpenGL view (a lit scene that the keys turn) and back to the unchanged
# desktop, and both ways out: "Exit" and the close box, each with code 0.
source "$(dirname "$0")/x11_lib/xvfb.bash"
start_xvfb
# The leak check cannot stop Mesa's render threads at exit; the suite's own
# runs switch it off too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

folder="$WORK/data"
mkdir -p "$folder"
cp "$SOURCE/data/OpMap.txt" "$folder/OpMap.txt"
printf 'MOV AX,1\r\nINT 20\r\n' >"$folder/edited.asm"

# shot NAME: the viewer window's client image as NAME.ppm.
shot() { import -window "$viewer_id" -depth 8 "ppm:$WORK/$1.ppm" 2>/dev/null || fail "no screenshot $1"; }
# pixels COMMAND ARGS…: questions about the shots, answered from their bytes.
#   hex NAME X Y              one pixel as RRGGBB
#   text NAME X Y W H         pixels whose three channels are all near white
#   lit NAME X Y W H          pixels that are not (nearly) black
#   differ A B                pixels that differ
#   shift A B X Y W           the k (1 … 17) for which the near-white text of
#                             band 0 in B best matches band k in A; prints k
#                             and the number of mismatching pixels
# The system's interpreter: a version manager's wrapper costs a second a call.
python=/usr/bin/python3
[[ -x $python ]] || python=python3
pixels() {
  "$python" - "$WORK" "$@" <<'PY'
import sys
work, command, *args = sys.argv[1:]
def load(name):
    data = open(f"{work}/{name}.ppm", "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace(): pos += 1
        start = pos
        while not data[pos:pos + 1].isspace(): pos += 1
        fields.append(data[start:pos])
    return int(fields[1]), int(fields[2]), data[pos + 1:]
def at(image, x, y):
    w, _, px = image
    i = 3 * (y * w + x)
    return px[i], px[i + 1], px[i + 2]
def triples(image, x, y, w, h):
    width, _, px = image
    for j in range(y, y + h):
        row = px[3 * (j * width + x):3 * (j * width + x + w)]
        yield from zip(row[0::3], row[1::3], row[2::3])
white = lambda p: p[0] >= 225 and p[1] >= 225 and p[2] >= 225
if command == "hex":
    print("%02X%02X%02X" % at(load(args[0]), int(args[1]), int(args[2])))
elif command == "text":
    x, y, w, h = map(int, args[1:5])
    print(sum(1 for p in triples(load(args[0]), x, y, w, h) if white(p)))
elif command == "lit":
    x, y, w, h = map(int, args[1:5])
    print(sum(1 for r, g, b in triples(load(args[0]), x, y, w, h) if r > 12 or g > 12 or b > 12))
elif command == "differ":
    a, b = load(args[0]), load(args[1])
    w, h = a[0], a[1]
    print(sum(1 for p, q in zip(triples(a, 0, 0, w, h), triples(b, 0, 0, w, h)) if p != q))
elif command == "shift":
    a, b = load(args[0]), load(args[1])
    x, y, w = map(int, args[2:5])
    band = lambda image, k: [white(p) for p in triples(image, x, y + 21 * k, w, 20)]
    first = band(b, 0)
    best = min((sum(p != q for p, q in zip(first, band(a, k))), k) for k in range(1, 18))
    print(best[1], best[0])
PY
}
hex() { pixels hex "$@"; }
text_pixels() { pixels text "$@"; }
differ() { pixels differ "$@"; }
# Every check waits for what it looks at: the viewer draws on its 100 ms
# ticks, and on two busy cores a tick may come late.
is_hex() {
  shot "$1"
  detail="pixel ($2, $3) is $(hex "$1" "$2" "$3"), want $4"
  [[ $(hex "$1" "$2" "$3") == "$4" ]]
}
# corner_hex X Y: one pixel of the window as RRGGBB, read on its own (fast).
corner_hex() {
  import -window "$viewer_id" -crop "1x1+$1+$2" -depth 8 "ppm:$WORK/corner.ppm" 2>/dev/null || fail "no screenshot"
  hex corner 0 0
}
corner_is() { [[ $(corner_hex "$1" "$2") == "$3" ]]; }
# focused X Y: the button whose disc corner is at (X, Y) blinks: its second
# frame, the grey disc, is drawn only for the button in focus.
focused() { poll_until 20 "the button at ($1, $2) never took the focus" corner_is "$1" "$2" DEDEDE; }
start_viewer() {
  (cd "$folder" && exec "$BUILD/viewer") >"$WORK/viewer.out" 2>"$WORK/viewer.err" &
  viewer_pid=$!
  STARTED_PIDS+=("$viewer_pid")
  viewer_id=$(window_of GTWN)
  poll_until 20 "the desktop was never presented" is_hex start 60 60 870000
}
# Moves the pointer (twice, so the window sees motion even if it was just mapped).
point() { xdotool mousemove "$(($1 + 1))" "$2" mousemove "$1" "$2"; }
ends_with_zero() {
  timeout 20 tail --pid="$viewer_pid" -f /dev/null || fail "$1: the viewer is still running"
  wait "$viewer_pid"
  local code=$?
  ((code == 0)) || fail "$1: exit code $code"
}

start_viewer
[[ $(xdotool getwindowname "$viewer_id") == "Grafik Test" ]] || fail "title"

# The desktop: buttons at their places over the grey gradient.
point 580 470
shot desktop
want() { [[ $(hex "$1" "$2" "$3") == "$4" ]] || fail "$5: pixel ($2, $3) is $(hex "$1" "$2" "$3"), want $4"; }
want desktop 60 60 870000 "Word Map button (red 127 + 127 x 2 / 30)"
want desktop 60 92 870000 "File Analyze button"
want desktop 60 124 008700 "Exit button"
want desktop 580 470 B1B1B1 "background gradient (128 + 128 x 297 / 768)"
want desktop 130 2 FFFFFF "background top rows"
(($(text_pixels desktop 20 33 60 16) > 10)) || fail "no caption on Word Map"

# Hover: the button alternates its frames every tick (frame 0 red disc, frame
# 1 grey disc at the corner).
point 60 45
blinked() {
  detail+=" $(corner_hex 14 36)"
  [[ $detail == *D70000* && $detail == *DEDEDE* ]]
}
poll_until 20 "hovered button does not blink" blinked

# "Word Map": the opcode map appears in the panel.
xdotool click 1
wordmap_shown() {
  shot wordmap
  (($(text_pixels wordmap 170 11 380 400) > 1500))
}
poll_until 20 "no OpMap text in the panel" wordmap_shown

# Up held: the text moves up, a line on every second tick. Find how far by
# matching the text of the first band.
point 300 300  # the panel takes the focus: no button blinks from here on
shot before_up
xdotool keydown Up
moved() {
  shot after_up
  read -r shift mismatch <<<"$(pixels shift before_up after_up 170 11 380)"
  ((shift >= 2 && mismatch < 40))
}
poll_until 20 "held Up never moved the text by two lines" moved
xdotool keyup Up

# Right-click: the OpenGL view replaces the desktop in the window. Reaching it
# also means the key-up before it has been handled.
xdotool click 3
gl_shown() {
  shot gl_1
  detail="pixel (60, 60) $(hex gl_1 60 60), $(pixels lit gl_1 150 90 300 300) scene pixels"
  [[ $(hex gl_1 60 60) == 000000 ]] && (($(pixels lit gl_1 150 90 300 300) > 10000))
}
poll_until 20 "OpenGL view: no cleared background and lit scene around the centre" gl_shown
# Right-click again: the desktop, now still, the text where the key left it.
xdotool click 3
poll_until 20 "no desktop after the OpenGL view" is_hex desktop_before_gl 60 60 870000
read -r shift mismatch <<<"$(pixels shift before_up desktop_before_gl 170 11 380)"
((shift >= 2 && mismatch < 40)) || fail "Up held moved the text by $shift lines (mismatch $mismatch)"

xdotool click 3
poll_until 20 "OpenGL view again" gl_shown
# D turns the body (and renders a frame); the spin then keeps it turning.
xdotool key --delay 20 d d d d d d d d d d d d d d d d d d d d
turned() {
  shot "$2"
  (($(differ "$1" "$2") > 200))
}
poll_until 20 "D did not change the OpenGL view" turned gl_1 gl_2
poll_until 20 "the spin does not keep turning the scene" turned gl_2 gl_3

# Right-click again: the desktop exactly as it was.
xdotool click 3
unchanged() {
  shot desktop_after_gl
  detail="$(differ desktop_before_gl desktop_after_gl) pixels differ"
  (($(differ desktop_before_gl desktop_after_gl) == 0))
}
poll_until 20 "the desktop changed across the OpenGL view" unchanged

# "File Analyze" with an editor showing a two-line file.
EDITOR="tail -f" "$SOURCE/tools/morvek-edit" "$folder/edited.asm" >"$WORK/editor.out" 2>&1 &
STARTED_PIDS+=($!)
editor_id=$(window_of TMorvekClassTE)
xdotool windowmove --sync "$editor_id" 620 0  # no window manager: keep it off the viewer
point 60 80
focused 14 68
xdotool click 1
editor_shown() {
  shot editor
  (($(text_pixels editor 170 11 380 42) > 30 && $(text_pixels editor 170 60 380 340) == 0))
}
poll_until 20 "not the editor's two lines (and nothing more) in the panel" editor_shown

# Moved and resized: the desktop is still drawn from the window's origin, as
# the focused button's blinking disc shows.
xdotool windowmove --sync "$viewer_id" 40 30 windowsize --sync "$viewer_id" 500 400
xdotool mousemove --window "$viewer_id" 61 45 mousemove --window "$viewer_id" 60 45
focused 14 36
poll_until 20 "Word Map button after a move and a resize" is_hex moved 60 60 870000

# "Exit" ends the program with code 0 …
xdotool mousemove --window "$viewer_id" 61 110 mousemove --window "$viewer_id" 60 110
focused 14 100
xdotool click 1
ends_with_zero "Exit"

# … and so does the close box.
start_viewer
"$BUILD/x11_xtool" close "$viewer_id"
ends_with_zero "close box"
[[ ! -s $WORK/viewer.err ]] || fail "the viewer wrote to standard error"
echo "ok: viewer scenario"
