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
#   shift A B X Y W           the k (1 … 9) for which the near-white text of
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
    best = min((sum(p != q for p, q in zip(first, band(a, k))), k) for k in range(1, 10))
    print(best[1], best[0])
PY
}
hex() { pixels hex "$@"; }
text_pixels() { pixels text "$@"; }
differ() { pixels differ "$@"; }
start_viewer() {
  (cd "$folder" && exec "$BUILD/viewer") >"$WORK/viewer.out" 2>"$WORK/viewer.err" &
  viewer_pid=$!
  STARTED_PIDS+=("$viewer_pid")
  viewer_id=$(window_of GTWN)
  sleep 0.6  # a few ticks: the first presents the desktop
}
# Moves the pointer (twice, so the window sees motion even if it was just mapped).
point() { xdotool mousemove "$(($1 + 1))" "$2" mousemove "$1" "$2"; sleep 0.35; }
ends_with_zero() {
  local i
  for ((i = 0; i < 60; ++i)); do
    if ! kill -0 "$viewer_pid" 2>/dev/null; then
      wait "$viewer_pid"
      local code=$?
      ((code == 0)) || fail "$1: exit code $code"
      return 0
    fi
    sleep 0.05
  done
  fail "$1: the viewer is still running"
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
seen=""
for ((i = 0; i < 8; ++i)); do
  import -window "$viewer_id" -crop 1x1+14+36 -depth 8 "ppm:$WORK/blink.ppm" 2>/dev/null
  seen+=" $(hex blink 0 0)"
  sleep 0.06
done
[[ $seen == *D70000* && $seen == *DEDEDE* ]] || fail "hovered button does not blink:$seen"

# "Word Map": the opcode map appears in the panel.
xdotool click 1
sleep 0.4
shot wordmap
(($(text_pixels wordmap 170 11 380 400) > 1500)) || fail "no OpMap text in the panel"

# Up held for about a second: the text moves up by several lines (one line
# every second tick). Find how far by matching the text of the first band.
point 300 300  # focus on the panel: no button blinks from here on
shot before_up
xdotool keydown Up
sleep 1.15
xdotool keyup Up
sleep 0.3
shot after_up
read -r shift mismatch <<<"$(pixels shift before_up after_up 170 11 380)"
((shift >= 2 && shift <= 8 && mismatch < 40)) || fail "Up held ~1 s moved the text by $shift lines (mismatch $mismatch)"

# "File Analyze" with an editor showing a two-line file.
EDITOR="tail -f" "$SOURCE/tools/morvek-edit" "$folder/edited.asm" >"$WORK/editor.out" 2>&1 &
STARTED_PIDS+=($!)
editor_id=$(window_of TMorvekClassTE)
xdotool windowmove "$editor_id" 620 0  # no window manager: keep it off the viewer
sleep 0.2
point 60 80
xdotool click 1
sleep 0.4
shot editor
(($(text_pixels editor 170 11 380 42) > 30)) || fail "no editor text in the panel"
(($(text_pixels editor 170 60 380 340) == 0)) || fail "more than the editor's two lines in the panel"

# Right-click: the OpenGL view replaces the desktop in the window.
point 300 300
shot desktop_before_gl
xdotool click 3
sleep 0.5
shot gl_1
want gl_1 60 60 000000 "OpenGL view: cleared background where the button was"
scene=$(pixels lit gl_1 150 90 300 300)
((scene > 10000)) || fail "OpenGL view: only $scene scene pixels around the centre"
# D turns the body (and renders a frame); the spin then keeps it turning.
xdotool key --delay 20 d d d d d d d d d d d d d d d d d d d d
sleep 0.3
shot gl_2
sleep 0.3
shot gl_3
(($(differ gl_1 gl_2) > 200)) || fail "D did not change the OpenGL view"
(($(differ gl_2 gl_3) > 200)) || fail "the spin does not keep turning the scene"

# Right-click again: the desktop exactly as it was.
xdotool click 3
sleep 0.5
shot desktop_after_gl
d=$(differ desktop_before_gl desktop_after_gl)
((d == 0)) || fail "the desktop changed across the OpenGL view ($d pixels)"

# Moved and resized: the desktop is still drawn from the window's origin.
xdotool windowmove "$viewer_id" 40 30 windowsize "$viewer_id" 500 400
sleep 0.5
shot moved
want moved 60 60 870000 "Word Map button after a move and a resize"

# "Exit" ends the program with code 0 …
xdotool mousemove --window "$viewer_id" 61 110 mousemove --window "$viewer_id" 60 110
sleep 0.35
xdotool click 1
ends_with_zero "Exit"

# … and so does the close box.
start_viewer
"$BUILD/x11_xtool" close "$viewer_id"
ends_with_zero "close box"
[[ ! -s $WORK/viewer.err ]] || fail "the viewer wrote to standard error"
echo "ok: viewer scenario"
