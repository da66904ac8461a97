#!/usr/bin/env bash
# quenvarra-tune.exe under Wine: started held at --from, a knob moved from the keyboard,
# Esc: the tune reports the held frame of --from (and again after each knob step, which
# redraws it), exits with 0, and the export line is exactly the one a controller would
# have made for that value, both on the clipboard (caught by a watcher while the tune
# exits, as in knobs_clipboard.sh) and in --knobs-out. A tuning loaded with --knobs is
# exported unchanged alongside.
source "$QUENVARRA_SOURCE_DIR/tests/win32/e2e/lib.bash"
e2e_scratch win-tune
work=$WORK
TUNE_EXE=$QUENVARRA_BUILD_DIR/quenvarra-tune.exe
DATA=${QUENVARRA_LINUX_BUILD_DIR:-$QUENVARRA_SOURCE_DIR/build}/data
[ -f "$DATA/Pellimoor.mp3" ] || give_up "no soundtrack in $DATA (cmake --build build --target data)"
# The tune reads its data from the folder it starts in, and writes --knobs-out there.
ln -s "$DATA/Pellimoor.mp3" "$DATA/bunny.tga" "$DATA/TEX.tga" "$work/"

watched() { tr -d '\r' <"$work/watch.crlf" >"$work/watch"; }
tune_out() { tr -d '\r' <"$work/tune.crlf"; }
held_lines() { tune_out | grep -c '^paused at frame'; }
last_held() { tune_out | grep '^paused at frame' | tail -1 | cut -d' ' -f4; }
wait_held() {  # wait_held COUNT: until the tune has reported that many held frames
  for _ in $(seq 600); do
    [ "$(held_lines)" -ge "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# Refused command lines: exit 2 with one line, no window.
for args in "--from x" "--knobs 3:0.10(12)q" "--bogus"; do
  # shellcheck disable=SC2086
  (cd "$work" && wine "$TUNE_EXE" $args) >"$work/refused.out" 2>"$work/refused.err"
  status=$?
  lines=$(tr -d '\r' <"$work/refused.err" | grep -c .)
  check "'$args' is refused with exit 2 ($status) and one line ($lines)" [ "$status.$lines" = 2.1 ]
done
probe window >/dev/null && fail "a refused command line left a window"

probe clipset 'before the tune' >/dev/null || fail "could not set the clipboard"
wine "$PROBE_EXE" clipwatch 90 >"$work/watch.crlf" 2>/dev/null &
e2e_track $!
for _ in $(seq 40); do watched; grep -q watching "$work/watch" && break; sleep 0.25; done

# Started by hand rather than with start_windows_show, which sends the output nowhere:
# the held frames are read from it.
(cd "$work" && exec wine "$TUNE_EXE" --from 20s --paused --size 480x270 --knobs '3:0.10(13) ' \
  --knobs-out knobs.txt) >"$work/tune.crlf" 2>"$work/tune.err" &
pid=$!
e2e_track "$pid"
wait_for_probe 90 window >/dev/null || give_up "no tune window" "$work/tune.err"
for _ in $(seq 40); do
  window=$(x_show_window)
  [ -n "$window" ] && break
  sleep 0.25
done
[ -n "$window" ] || give_up "no X window named Quenvarra!" "$work/tune.err"
wait_held 1 || give_up "no held frame reported" "$work/tune.err"
check "--from 20s --paused holds frame 1200" [ "$(last_held)" = 1200 ]

# Branch 2, green (knob 6, 0.16 by default: count 20): up once, then eight up with
# Shift; each step redraws the held frame and reports it again.
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key 2 g Up
wait_held 2 || fail "no redraw after the first knob step"
xdotool key shift+Up
wait_held 3 || fail "no redraw after the second knob step"
check "the knob steps keep the frame held at 1200" [ "$(last_held)" = 1200 ]

end_with_escape "$window" "$pid" 30
check "Esc ends the tune with exit 0 ($EXIT_STATUS)" [ "$EXIT_STATUS" = 0 ]
expected='3:0.10(13) 6:0.23(29) '
for _ in $(seq 20); do watched; grep -qF "clipboard [$expected]" "$work/watch" && break; sleep 0.25; done
if grep -qxF "clipboard [$expected]" "$work/watch"; then pass "the clipboard has [$expected]"; else
  fail "the watcher saw [$(sed -n 's/^clipboard //p' "$work/watch" | tr '\n' ' ')], expected [$expected]"; fi
check "--knobs-out has the same line ($(tr -d '\r' <"$work/knobs.txt" 2>/dev/null))" \
  [ "$(tr -d '\r' <"$work/knobs.txt" 2>/dev/null)" = "$expected" ]

finish
