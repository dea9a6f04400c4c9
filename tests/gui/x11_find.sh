#!/usr/bin/env bash
# The editor launcher and the lookup: tools/morvek-edit opens an xterm of
# class TMorvekClassTE titled with the file's absolute path, which the program
# inside cannot change; FindWindowA finds it by class among hundreds of other
# windows and while windows of a searched class come and go; GetWindowTextA
# cuts the title to the buffer without splitting a UTF-8 character.
source "$(dirname "$0")/x11_lib/xvfb.bash"
FIND="$BUILD/x11_find"
start_xvfb

out="$WORK/find.out"
"$FIND" TMorvekClassTE >"$out" && fail "found an editor before one was started"
grep -qx none "$out" || fail "no-editor result: $(cat "$out")"

"$SOURCE/tools/morvek-edit" >/dev/null 2>&1
[[ $? -eq 2 ]] || fail "morvek-edit without a file should exit 2"

# The editor tries to retitle its window, as shells and editors do.
mkdir -p "$WORK/dir é"
cat >"$WORK/retitle" <<'SCRIPT'
#!/bin/sh
printf '\033]2;retitled\007\033]0;retitled\007'
echo started >"$0.started"
exec sleep 60
SCRIPT
chmod +x "$WORK/retitle"
(cd "$WORK/dir é" && EDITOR="$WORK/retitle" exec "$SOURCE/tools/morvek-edit" "../dir é/./source.asm") \
  >"$WORK/edit.out" 2>"$WORK/edit.err" &
STARTED_PIDS+=($!)
wait_for "$WORK/retitle.started" started
# Its id, read while it is the only window: a search of the crowd below may
# meet windows that vanish under it.
editor=$(window_of TMorvekClassTE)
path="$WORK/dir é/source.asm"
sleep 0.3  # let xterm act on the escape sequences it received
"$FIND" TMorvekClassTE >"$out" || fail "editor not found: $(cat "$out")"
want="found $(printf %s "$path" | wc -c) $path"
[[ $(cat "$out") == "$want" ]] || fail "title: '$(cat "$out")', want '$want'"

# Cut to the buffer: ROOM - 1 bytes, but never half a character.
prefix="$WORK/dir "
room=$(($(printf %s "$prefix" | wc -c) + 2))  # one byte short of the two-byte é
"$FIND" TMorvekClassTE "$room" >"$out"
[[ $(cat "$out") == "found $((room - 2)) $prefix" ]] || fail "cut title: '$(cat "$out")'"
"$FIND" TMorvekClassTE 1 >"$out"
[[ $(cat "$out") == "found 0 " ]] || fail "one-byte buffer: '$(cat "$out")'"

# A crowd of other windows, and windows of a searched class that vanish
# while the search runs (the crowd churns until the test ends).
"$BUILD/x11_xtool" crowd 300 MorvekChurn 60 >"$WORK/crowd.out" 2>"$WORK/crowd.err" &
crowd=$!
STARTED_PIDS+=("$crowd")
wait_for "$WORK/crowd.out" '^crowd ready$'
"$FIND" MorvekChurn 512 20 >"$out" 2>"$WORK/churn.err"
code=$?
((code <= 1)) || fail "search over vanishing windows ended with code $code"
[[ ! -s "$WORK/churn.err" ]] || fail "search over vanishing windows: $(cat "$WORK/churn.err")"
churn=$(head -n 1 "$out")
[[ $churn =~ ^searches\ 20\ found\ [0-9]+$ ]] || fail "churn search: $(cat "$out")"
"$FIND" TMorvekClassTE 512 10 >"$out" || fail "editor lost among the crowd: $(cat "$out")"
grep -qx 'searches 10 found 10' "$out" || fail "crowd search: $(cat "$out")"
grep -qx "$want" <(tail -n 1 "$out") || fail "title among the crowd: $(tail -n 1 "$out")"
kill -0 "$crowd" 2>/dev/null || fail "the crowd had stopped before the searches ended"

# With a window manager's client list, the search goes by the list alone.
"$BUILD/x11_xtool" clientlist "$editor" || fail "could not set the client list"
"$FIND" TMorvekClassTE >"$out" || fail "editor not found through the client list"
"$BUILD/x11_xtool" clientlist || fail "could not set the client list"
"$FIND" TMorvekClassTE >"$out" && fail "found a window missing from the client list"
echo "ok: editor found and read among 300 windows; churning class: $churn; client list honoured"
