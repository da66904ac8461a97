#!/usr/bin/env bash
# The knob export at exit on Windows: controller messages that reach the knob bank's
# MIDI callback while the show runs come out, after Esc, as exactly one CF_TEXT line on
# the clipboard, caught by a watcher listening for clipboard updates while the show
# exits (under Wine the text does not outlive the process; on Windows the clipboard
# owns it). With no MIDI input device and nothing touched the clipboard is left alone.
# The messages are handed to the callback by a thread of the test program, since Wine
# offers no MIDI input device here.
source "$QUENVARRA_SOURCE_DIR/tests/win32/e2e/lib.bash"
e2e_scratch win-knobs
work=$WORK

# The watcher's lines so far, in $work/watchN without Windows line ends.
watched() { tr -d '\r' <"$work/watch$1.crlf" >"$work/watch$1"; }

# 1. Touched knobs: the export line.
probe clipset 'before the show' >/dev/null || fail "could not set the clipboard"
wine "$PROBE_EXE" clipwatch 60 >"$work/watch1.crlf" 2>/dev/null &
watcher=$!
e2e_track "$watcher"
for _ in $(seq 40); do watched 1; grep -q watching "$work/watch1" && break; sleep 0.25; done
# knob 2 at 45, 12 at 64, 5 at 10 then 80 (the last wins), note-on 16 at 16 (a tie that
# rounds up), a clock byte (knob 0 at 0), an index and a value of 128 or more (dropped),
# knob 7 at 127.
start_windows_show "$work" "$work/stderr1" 60 wine "$QUENVARRA_WIN_TESTS_DIR/show_with_knob_messages.exe" \
  2d02b0 400cb0 0a05b0 5005b5 101090 f8 0583b0 9006b0 7f07b0 || fail "no show window"
pid=$STARTED_PID
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the show ended before Esc"
end_with_escape "$STARTED_WINDOW" "$pid" 30
[ "$EXIT_STATUS" = 0 ] || fail "exit code $EXIT_STATUS"
expected='0:0.00(0) 2:0.35(45) 5:0.63(80) 7:0.99(127) 12:0.50(64) 16:0.13(16) '
for _ in $(seq 20); do watched 1; grep -q "^clipboard \[$expected\]$" "$work/watch1" && break; sleep 0.25; done
grep -q "^clipboard \[$expected\]$" "$work/watch1" ||
  fail "the watcher saw [$(sed -n 's/^clipboard //p' "$work/watch1" | tr '\n' ' ')], expected [[$expected]]"
echo "watcher: $(grep '^clipboard' "$work/watch1" | tail -1)"
kill "$watcher" 2>/dev/null

# 2. No MIDI input device, nothing touched: the clipboard keeps its text.
probe clipset 'untouched' >/dev/null || fail "could not set the clipboard"
wine "$PROBE_EXE" clipwatch 60 >"$work/watch2.crlf" 2>/dev/null &
watcher=$!
e2e_track "$watcher"
for _ in $(seq 40); do watched 2; grep -q watching "$work/watch2" && break; sleep 0.25; done
start_windows_show "$work" "$work/stderr2" 60 wine "$SHOW_EXE" || fail "no show window"
pid=$STARTED_PID
sleep 1
end_with_escape "$STARTED_WINDOW" "$pid" 30
[ "$EXIT_STATUS" = 0 ] || fail "exit code $EXIT_STATUS without MIDI"
sleep 1
watched 2
grep -q '^clipboard' "$work/watch2" && fail "the clipboard changed: $(cat "$work/watch2")"
[ "$(probe clipget)" = "clipboard [untouched]" ] || fail "clipboard: $(probe clipget)"
kill "$watcher" 2>/dev/null

finish
