#!/usr/bin/env bash
# The capture draws a frame while the ones before it are still being read back and
# written. Its PNG files and the bytes it sends the encoder are exactly the frames that
# the show's window path reads back one at a time, in order, none lost or doubled; a stop
# signal or an encoder that dies with frames in flight ends the run as it always has.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/capture.bash"

[ -n "${DISPLAY:-}" ] || { echo "needs the display of scripts/services.sh"; exit 1; }
DATA=$(show_data) || exit 1
DRIVER=$BUILD/tests/capture_show_frames
[ -x "$DRIVER" ] || { echo "missing $DRIVER"; exit 1; }
FFMPEG=$(command -v ffmpeg) || { echo "needs ffmpeg"; exit 1; }

# Nine frames in a row at 25 s: more than the read-back slots and writer buffers hold.
frames=$(seq 1500 1508)
mkdir -p "$WORK/show" "$WORK/tee" "$WORK/dying"
(cd "$DATA" && "$DRIVER" "$WORK/show" $frames) || fail "show window path"
# The encoder's input, kept by a stand-in that passes it on to the real ffmpeg.
printf '#!/bin/sh\ntee "%s" | "%s" "$@"\n' "$WORK/sent.rgb" "$FFMPEG" >"$WORK/tee/ffmpeg"
chmod +x "$WORK/tee/ffmpeg"
capture --png "$WORK/png" --data "$DATA" --size 1200x675 --from 1500 --to 1508 --quiet ||
  fail "PNG capture"
for i in $frames; do
  show=$(printf '%s/show/frame_%06d.ppm' "$WORK" "$i")
  png=$(printf '%s/png/frame_%06d.png' "$WORK" "$i")
  differing=$(pixels_differing "$show" "$png")
  check "frame $i: the PNG equals the show's read-back ($differing pixels differ)" [ "$differing" = 0 ]
done
check "the PNG folder holds those nine frames only" [ "$(ls "$WORK/png" | wc -l)" = 9 ]
# A video needs an even height: the encoder's input at 640x360 against the PNG frames of
# the same range, which the pipeline writes through the same read-back.
capture --png "$WORK/png360" --data "$DATA" --size 640x360 --from 1500 --to 1508 --quiet ||
  fail "PNG capture at 640x360"
capture --mp4 "$WORK/v.mp4" --ffmpeg "$WORK/tee/ffmpeg" --data "$DATA" --size 640x360 \
  --from 1500 --to 1508 --no-audio --quiet || fail "MP4 capture"
: >"$WORK/png360.rgb"
for i in $frames; do convert "$(printf '%s/png360/frame_%06d.png' "$WORK" "$i")" rgb:- >>"$WORK/png360.rgb"; done
check "the encoder got the nine frames, in order, each once" cmp "$WORK/png360.rgb" "$WORK/sent.rgb"
packets=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets \
  -of default=noprint_wrappers=1:nokey=1 "$WORK/v.mp4")
check "the video holds nine frames ($packets)" [ "$packets" = 9 ]

# An encoder that ends after five frames of 320x180, with more queued behind them: the
# run fails as it always has, and leaves no video.
for ending in "exit 3|ffmpeg failed with exit status 3" 'kill -KILL $$|ffmpeg was killed by signal 9'; do
  printf '#!/bin/sh\nhead -c %d >/dev/null\n%s\n' $((320 * 180 * 3 * 5)) "${ending%%|*}" \
    >"$WORK/dying/ffmpeg"
  chmod +x "$WORK/dying/ffmpeg"
  err=$(capture --mp4 "$WORK/d.mp4" --ffmpeg "$WORK/dying/ffmpeg" --data "$DATA" --size 320x180 \
    --from 1500 --to 1619 --no-audio --quiet 2>&1)
  status=$?
  check "an encoder ending with '${ending%%|*}' fails the run with status 1 (got $status)" \
    [ "$status" -eq 1 ]
  check "and says: ffmpeg stopped reading frames (${ending#*|}) [$err]" \
    [ "$err" = "quenvarra-capture: ffmpeg stopped reading frames (${ending#*|})" ]
  check "and leaves no video nor temporary file" [ -z "$(find "$WORK" -maxdepth 1 -name 'd.mp4*')" ]
done

# SIGINT with frames in flight: the frames drawn before it are all written, whole, under
# their names, and equal those of a run that was not stopped.
env -u DISPLAY -u WAYLAND_DISPLAY "$CAPTURE" --png "$WORK/stopped" --data "$DATA" --size 640x360 \
  --from 1500 --to 2100 2>"$WORK/stderr-stopped" &
pid=$!
wait_until "[ -e '$WORK/stopped/frame_001503.png' ]" || fail "no frame appeared"
kill -INT "$pid"
wait "$pid"
status=$?
check "stopped PNG capture gives status 130 (got $status)" [ "$status" -eq 130 ]
last=$(sed -n 's/.*stopped by signal 2; frames 1500 to \([0-9]*\) are in .*/\1/p' "$WORK/stderr-stopped")
check "it names the frames it kept (1500 to ${last:-?})" [ -n "$last" ]
expected=$(for i in $(seq 1500 "${last:-1499}"); do printf 'frame_%06d.png\n' "$i"; done)
check "the folder holds exactly those frames" [ "$(ls "$WORK/stopped")" = "$expected" ]
capture --png "$WORK/whole" --data "$DATA" --size 640x360 --from 1500 --to "${last:-1500}" --quiet ||
  fail "uninterrupted capture"
check "each kept frame is the file an uninterrupted run writes" diff -r "$WORK/stopped" "$WORK/whole"
finish
