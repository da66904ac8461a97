#!/usr/bin/env bash
# quenvarra-tune shows the capture tool's frames: started held at --from, after a seek
# forward, seeks back (from a snapshot), single frame steps, a keyboard knob change while
# held, and after a loop has wrapped while playing, the window's pixels equal
# quenvarra-capture's frame of the same moment, size and knobs (0 pixels apart).
# The tune reports every held frame on its output ("paused at frame N"), which is when
# the window is grabbed.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/capture.bash"
: "${DISPLAY:?}"
TUNE=$BUILD/quenvarra-tune
DATA=$(show_data) || exit 1
SIZE=480x270

held_lines() { grep '^paused at frame' "$WORK/tune.out" 2>/dev/null | wc -l; }
# Presses the keys in the tune's window and waits until it reports `$1` more held frames.
press() {
  local more=$1 before
  shift
  before=$(held_lines)
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null
  xdotool key "$@"
  for _ in $(seq 600); do
    [ "$(held_lines)" -ge $((before + more)) ] && return 0
    sleep 0.1
  done
  fail "no held frame after keys $*"
  return 1
}
last_held() { grep '^paused at frame' "$WORK/tune.out" | tail -1 | cut -d' ' -f4; }
# Grabs the window and compares it with the capture of the frame last reported.
expect_capture_frame() {  # expect_capture_frame DESCRIPTION FRAME [KNOB LINE]
  local what=$1 frame=$2 knobs=${3:-}
  local name
  name=$(printf 'frame_%06d.png' "$frame")
  import -window "$WINDOW" "$WORK/window_$frame.png"
  rm -rf "$WORK/cap"
  if [ -n "$knobs" ]; then
    capture --png "$WORK/cap" --from "$frame" --to "$frame" --size $SIZE --data "$DATA" --quiet --knobs "$knobs"
  else
    capture --png "$WORK/cap" --from "$frame" --to "$frame" --size $SIZE --data "$DATA" --quiet
  fi
  local differing
  differing=$(pixels_differing "$WORK/window_$frame.png" "$WORK/cap/$name")
  if [ "$differing" = 0 ]; then pass "$what: frame $frame equals the capture's"; else
    fail "$what: frame $frame differs from the capture's in $differing pixels"; fi
}

start_and_wait_for_window 'Quenvarra!' 120 env -C "$DATA" "$TUNE" --from 10 --paused \
  --no-readout --size $SIZE >"$WORK/tune.out" 2>"$WORK/tune.err" ||
  give_up "no tune window" "$WORK/tune.err"
WINDOW=$STARTED_WINDOW
for _ in $(seq 600); do [ "$(held_lines)" -ge 1 ] && break; sleep 0.1; done
check "--from 10 --paused holds frame 600" [ "$(last_held)" = 600 ]
expect_capture_frame "started held" 600

press 1 Right && check "Right seeks 5 s forward" [ "$(last_held)" = 900 ]
expect_capture_frame "seek forward" 900
press 2 Left Left && check "Left twice seeks 10 s back" [ "$(last_held)" = 300 ]
expect_capture_frame "seek back" 300
press 3 period period comma && check "two frames forward, one back" [ "$(last_held)" = 301 ]
expect_capture_frame "frame steps" 301
# Held for a while, the tune takes snapshots ahead of the frame (300 frames a step): the
# seek 30 s forward then starts from the one at 2100 and simulates a single frame.
sleep 15
press 1 Next && check "PgDn seeks 30 s forward" [ "$(last_held)" = 2101 ]
cost=$(grep '^paused at frame' "$WORK/tune.out" | tail -1 | sed -n 's/.*, \([0-9]*\) frames simulated.*/\1/p')
check "from the snapshot taken while held ($cost frames simulated)" [ "$cost" = 1 ]
expect_capture_frame "seek forward from a snapshot taken while held" 2101
press 1 Prior && check "PgUp seeks 30 s back" [ "$(last_held)" = 301 ]

# Branch 2 green (knob 6, default 0.16: count 20) up 1 + 1 + 8, branch 4 blue (knob 16,
# default 0) down 8, held at 0. Each step redraws the held frame.
press 4 2 g Up Up shift+Up 4 b shift+Down
expect_capture_frame "knobs changed while held" 301 "6:0.23(30) 16:0.00(0) "

# A one-second loop from 301 to 361, switched on two frames past its out point: the
# picture goes back to 301 at once; played, it wraps at 361; held after a few wraps.
press 0 bracketleft
press 60 $(printf 'period %.0s' $(seq 60))
check "60 frames on" [ "$(last_held)" = 361 ]
press 0 bracketright
press 2 period period
press 1 l && check "looping switched on past the out point goes back to the in point" \
  [ "$(last_held)" = 301 ]
press 0 space
sleep 4
press 1 space
held=$(last_held)
if [ "$held" -ge 301 ] && [ "$held" -le 361 ]; then pass "held at $held, inside the loop"; else
  fail "held at $held after looping from 301 to 361"; fi
expect_capture_frame "after loop wraps" "$held" "6:0.23(30) 16:0.00(0) "

end_with_escape "$WINDOW" "$STARTED_PID" 60
check "Esc ends the tune with 0" [ "$EXIT_STATUS" = 0 ]

# Played into the show's end, the tune does not end: it holds the last frame (the
# capture's last), paused, until Esc.
start_and_wait_for_window 'Quenvarra!' 120 env -C "$DATA" "$TUNE" --from 197.5 --no-readout \
  --size $SIZE >"$WORK/tune.out" 2>"$WORK/tune.err" || give_up "no tune window at the end" "$WORK/tune.err"
WINDOW=$STARTED_WINDOW
for _ in $(seq 600); do grep -q "^the show's end: held" "$WORK/tune.out" && break; sleep 0.1; done
check "the end is reported as held" grep -q "^the show's end: held on its last frame" "$WORK/tune.out"
last=$("$BUILD/quenvarra-capture" --help | sed -n "s/.*the show's last, \([0-9]*\) at 60 fps.*/\1/p")
check "held at the capture's last frame ($(last_held), $last)" [ "$(last_held)" = "$last" ]
sleep 2
check "still running 2 s after the end" kill -0 "$STARTED_PID"
expect_capture_frame "held at the end" "$last"
end_with_escape "$WINDOW" "$STARTED_PID" 60
check "Esc ends the tune held at the end with 0" [ "$EXIT_STATUS" = 0 ]
finish
