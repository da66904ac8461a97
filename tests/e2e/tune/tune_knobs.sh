#!/usr/bin/env bash
# Keyboard knobs give the show's exact export line, on the clipboard after Esc and in
# --knobs-out; a tuning loaded with --knobs-file and left alone is exported unchanged and
# draws the capture tool's frame for the same --knobs-file.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/capture.bash"
: "${DISPLAY:?}"
TUNE=$BUILD/quenvarra-tune
DATA=$(show_data) || exit 1
SIZE=320x180
clipboard() { timeout 10 xclip -o -selection clipboard 2>/dev/null; }
wait_held() {
  for _ in $(seq 600); do grep -q '^paused at frame' "$1" && return 0; sleep 0.1; done
  return 1
}
run_tune() {  # run_tune NAME ARGS...: starts the tune held; sets WINDOW
  local name=$1
  shift
  start_and_wait_for_window 'Quenvarra!' 120 env -C "$DATA" "$TUNE" --paused --size $SIZE \
    "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" || give_up "no tune window" "$WORK/$name.err"
  WINDOW=$STARTED_WINDOW
  wait_held "$WORK/$name.out" || give_up "the tune never held its frame" "$WORK/$name.err"
}

echo "earlier text" | xclip -selection clipboard
# Branch 1 red (knob 2, default 0.35: count 45) up 8 and 1; branch 3 blue (knob 13,
# default 0.54: count 69) down 1; branch 2 green (knob 6) touched and moved back.
run_tune keys --from 20 --no-readout --knobs-out "$WORK/keys.line"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
xdotool key 1 r shift+Up Up 3 b Down 2 g Up Down
sleep 2
end_with_escape "$WINDOW" "$STARTED_PID" 60
check "Esc ends the tune with 0" [ "$EXIT_STATUS" = 0 ]
want="2:0.42(54) 6:0.16(20) 13:0.53(68) "
got=$(clipboard)
check "clipboard holds the export line ($got)" [ "$got" = "$want" ]
check "--knobs-out holds the same line" [ "$(cat "$WORK/keys.line")" = "$want" ]

# The file back in: left alone, exported unchanged; the frame is the capture's.
echo "earlier text" | xclip -selection clipboard
run_tune file --from 20 --knobs-file "$WORK/keys.line" --knobs-out "$WORK/again.line" --no-readout
import -window "$WINDOW" "$WORK/window.png"
end_with_escape "$WINDOW" "$STARTED_PID" 60
check "a loaded tuning is exported unchanged" [ "$(cat "$WORK/again.line")" = "$want" ]
check "and reaches the clipboard" [ "$(clipboard)" = "$want" ]
capture --png "$WORK/cap" --from 20s --to 20s --size $SIZE --data "$DATA" --quiet \
  --knobs-file "$WORK/keys.line"
check "the loaded tuning draws the capture's frame" \
  [ "$(pixels_differing "$WORK/window.png" "$WORK/cap/frame_001200.png")" = 0 ]

# The readout: on by default, drawn in the window's corner, absent with --no-readout and
# from the export.
run_tune readout --from 20 --knobs-file "$WORK/keys.line"
import -window "$WINDOW" "$WORK/readout.png"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
xdotool key h
sleep 3
import -window "$WINDOW" "$WORK/hidden.png"
end_with_escape "$WINDOW" "$STARTED_PID" 60
check "the readout changes the picture" \
  [ "$(pixels_differing "$WORK/readout.png" "$WORK/cap/frame_001200.png")" != 0 ]
check "H hides it: the capture's frame again" \
  [ "$(pixels_differing "$WORK/hidden.png" "$WORK/cap/frame_001200.png")" = 0 ]
check "the readout is not in the export" [ "$(clipboard)" = "$want" ]
finish
