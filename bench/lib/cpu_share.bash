# Shared by the CPU-share benchmarks: a private Xvfb for the run, and the CPU
# time of a process. Sets WORK (a temp folder), XVFB (the server's pid),
# DISPLAY and TICKS (clock ticks a second); cleans up on exit.
WORK=$(mktemp -d)
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$WORK/display" 2>/dev/null &
XVFB=$!
trap 'kill $XVFB $(jobs -p) 2>/dev/null; rm -rf "$WORK"' EXIT
while [[ ! -s $WORK/display ]]; do sleep 0.05; done
export DISPLAY=":$(head -n 1 "$WORK/display")"
TICKS=$(getconf CLK_TCK)

cpu_ticks() {  # utime + stime of a process, in clock ticks
  awk '{print $14 + $15}' "/proc/$1/stat"
}
