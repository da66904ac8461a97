#!/usr/bin/env bash
# quenvarra-tune.exe under Wine draws what the Linux tune draws, pixel for pixel, readout
# included: both started held at the same moment with the same tuning loaded, then given
# the same keys (a seek forward, a branch and channel picked, a knob step, each redrawing
# the held frame), their windows are grabbed and compared (0 pixels apart). The frame is
# the show's (the Windows build computes it as Linux does) and the readout is set in the
# same built-in glyphs on both. The Linux build folder comes from QUENVARRA_LINUX_BUILD_DIR.
source "$QUENVARRA_SOURCE_DIR/tests/win32/e2e/lib.bash"
: "${DISPLAY:?}"
e2e_scratch win-tune-frames
work=$WORK
linux=${QUENVARRA_LINUX_BUILD_DIR:-}
linux_tune=$linux/quenvarra-tune
[ -x "$linux_tune" ] || { fail "no Linux tune (QUENVARRA_LINUX_BUILD_DIR=${linux:-unset})"; finish; }
default_data_ready "$linux" >/dev/null || { fail "no default data"; finish; }
DATA=$linux/data
ln -s "$DATA/Pellimoor.mp3" "$DATA/bunny.tga" "$DATA/TEX.tga" "$work/"
ARGS=(--from 20 --paused --size 480x270 --knobs '3:0.10(13) 13:0.53(68) ')
KEYS=(Right 2 g Up)
HELD_AFTER_KEYS=3  # reported: the start, the seek, the knob step

held_lines() { tr -d '\r' <"$1" | grep -c '^paused at frame'; }
wait_held() {  # wait_held OUTPUT COUNT
  for _ in $(seq 600); do
    [ "$(held_lines "$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
# Runs one tune (the command after the name) in the scratch folder, presses the keys
# and grabs its window into NAME.png; ends it with Esc.
grab_tune() {
  local name=$1 window=""
  shift
  (cd "$work" && exec "$@" "${ARGS[@]}") >"$work/$name.out" 2>"$work/$name.err" &
  local pid=$!
  e2e_track "$pid"
  for _ in $(seq 360); do
    window=$(x_show_window)
    [ -n "$window" ] && break
    sleep 0.25
  done
  [ -n "$window" ] || give_up "no $name tune window" "$work/$name.err"
  wait_held "$work/$name.out" 1 || fail "$name: no held frame"
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key "${KEYS[@]}"
  wait_held "$work/$name.out" $HELD_AFTER_KEYS || fail "$name: the keys were not all taken"
  import -window "$window" "$work/$name.png"
  tr -d '\r' <"$work/$name.out" | grep '^paused at frame' | tail -1 | cut -d' ' -f4 >"$work/$name.frame"
  end_with_escape "$window" "$pid" 30
  check "$name: Esc ends the tune with exit 0 ($EXIT_STATUS)" [ "$EXIT_STATUS" = 0 ]
}

grab_tune windows wine "$QUENVARRA_BUILD_DIR/quenvarra-tune.exe"
grab_tune linux "$linux_tune"
check "both held at frame 1500 ($(cat "$work/windows.frame"), $(cat "$work/linux.frame"))" \
  [ "$(cat "$work/windows.frame").$(cat "$work/linux.frame")" = 1500.1500 ]
check "both windows are 480x270" [ "$(identify -format %wx%h "$work/windows.png").$(identify -format %wx%h "$work/linux.png")" = 480x270.480x270 ]
differing=$(compare -metric AE "$work/windows.png" "$work/linux.png" null: 2>&1)
if [ "$differing" = 0 ]; then pass "the windows are 0 pixels apart, readout included"; else
  fail "the windows differ in $differing pixels"; fi
finish
