#!/usr/bin/env bash
# MP4 capture: H.264 yuv420p with the soundtrack cut to the range, of the right length;
# an interrupted capture (SIGINT, SIGTERM) still leaves a file that plays, and PNG frames
# written so far stay whole.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/capture.bash"

probe() { ffprobe -v error "${@:2}" -of default=noprint_wrappers=1:nokey=1 "$1"; }
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'; }

mkdir -p "$WORK/data"
make_tone "$WORK/data/Pellimoor.mp3" 8

# One second from 2 s on (frames 120-179) with the sound of 2 s to 3 s.
capture --mp4 "$WORK/a.mp4" --data "$WORK/data" --size 320x180 --from 120 --to 179 --quiet
check "capture of frames 120-179 succeeds" [ $? -eq 0 ]
check "video is h264 yuv420p 320x180" \
  [ "$(probe "$WORK/a.mp4" -select_streams v:0 -show_entries stream=codec_name,width,height,pix_fmt | tr '\n' ' ')" = "h264 320 180 yuv420p " ]
frames=$(probe "$WORK/a.mp4" -count_frames -select_streams v:0 -show_entries stream=nb_read_frames)
check "video has 60 frames ($frames)" [ "$frames" = 60 ]
check "video runs at 60 fps" [ "$(probe "$WORK/a.mp4" -select_streams v:0 -show_entries stream=r_frame_rate)" = "60/1" ]
check "an audio stream is muxed in" [ "$(probe "$WORK/a.mp4" -select_streams a -show_entries stream=codec_name)" = aac ]
duration=$(probe "$WORK/a.mp4" -show_entries format=duration)
check "file lasts 1 s ($duration)" near "$duration" 1.0 0.05
adur=$(probe "$WORK/a.mp4" -select_streams a:0 -show_entries stream=duration)
check "sound lasts 1 s ($adur)" near "$adur" 1.0 0.05
loud=$(max_volume "$WORK/a.mp4")
check "the sound is the soundtrack from 2 s on, where the tone plays ($loud dB)" \
  awk -v v="$loud" 'BEGIN { exit !(v > -12) }'
capture --mp4 "$WORK/b.mp4" --data "$WORK/data" --size 320x180 --from 0 --to 59 --quiet ||
  fail "capture of frames 0-59"
quiet=$(max_volume "$WORK/b.mp4")
check "frames 0-59 carry the silent first second ($quiet dB)" awk -v v="$quiet" 'BEGIN { exit !(v < -50) }'
# The first video frame is the capture's frame 120: same picture as the PNG route, up to
# the lossy encoding.
capture --png "$WORK/png" --data "$WORK/data" --size 320x180 --from 120 --to 120 --quiet
ffmpeg -v error -i "$WORK/a.mp4" -frames:v 1 -y "$WORK/first.png"
rmse=$(compare -metric RMSE "$WORK/first.png" "$WORK/png/frame_000120.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
check "video frame 0 is capture frame 120 (normalised RMSE $rmse)" near "$rmse" 0 0.03

# The encoder's own lines are summed up in one line of ours; --verbose shows them as they
# come; a failure's message ends with the encoder's last line.
mkdir -p "$WORK/fake"
cat >"$WORK/fake/ffmpeg" <<'EOF'
#!/bin/sh
echo "[mp3 @ 0x55d0c8a1b2c0] Failed to read frame size: Could not seek to 1026." >&2
echo "[mp3 @ 0x55d0c8a1b2c0] Failed to read frame size: Could not seek to 2052." >&2
exec ffmpeg "$@"
EOF
cat >"$WORK/fake/ffmpeg-failing" <<'EOF'
#!/bin/sh
echo "[h264 @ 0x7f3a00] Invalid NAL unit size (9 > 4)." >&2
exit 1
EOF
chmod +x "$WORK/fake/ffmpeg" "$WORK/fake/ffmpeg-failing"
summary="quenvarra-capture: ffmpeg printed 2 lines (first: mp3: Failed to read frame size: Could not seek to 1026.; last: mp3: Failed to read frame size: Could not seek to 2052.); --verbose prints them as they come"
while IFS='|' read -r name verbose encoder status expected unexpected; do
  # shellcheck disable=SC2086
  capture --mp4 "$WORK/$name.mp4" --data "$WORK/data" --size 64x36 --from 120 --to 125 --quiet \
    --ffmpeg "$WORK/fake/$encoder" $verbose 2>"$WORK/$name.err"
  got=$?
  check "$name: status $status (got $got)" [ $got -eq "$status" ]
  check "$name: says '$expected'" grep -qF -- "$expected" "$WORK/$name.err"
  check "$name: does not say '$unexpected'" bash -c '! grep -qF -- "$1" "$2"' _ "$unexpected" "$WORK/$name.err"
done <<CASES
summed||ffmpeg|0|$summary|0x55d0c8a1b2c0
verbose|--verbose|ffmpeg|0|[mp3 @ 0x55d0c8a1b2c0] Failed to read frame size: Could not seek to 2052.|printed 2 lines
failing||ffmpeg-failing|1|ffmpeg failed with exit status 1: h264: Invalid NAL unit size (9 > 4).|0x7f3a00
CASES
check "the summary is the one line said" [ "$(grep -c . "$WORK/summed.err")" -eq 1 ]

# Interrupted: stop a long capture partway; the MP4 is finished and plays.
for sig in INT TERM; do
  out=$WORK/stopped-$sig.mp4
  env -u DISPLAY -u WAYLAND_DISPLAY "$CAPTURE" --mp4 "$out" --data "$WORK/data" --size 320x180 \
    --from 60 --to 479 2>"$WORK/stderr-$sig" &
  pid=$!
  # ffmpeg writes a temporary file of this process once the first frame reaches it; the
  # video gets its name only when finished. Give it a few more frames.
  wait_until "[ -n \"\$(find '$WORK' -maxdepth 1 -name 'stopped-$sig.mp4.$pid.part' -size +0)\" ]" ||
    fail "no output appeared"
  sleep 2
  check "while it is written the video has no file under its name" [ ! -e "$out" ]
  kill -s "$sig" "$pid"
  wait "$pid"; status=$?
  expected=$((128 + $(kill -l "$sig")))
  check "SIGTERM/SIGINT ($sig) gives status $expected (got $status)" [ "$status" -eq "$expected" ]
  check "stopped capture says where its frames are" grep -q "holds frames 60 to" "$WORK/stderr-$sig"
  frames=$(probe "$out" -count_frames -select_streams v:0 -show_entries stream=nb_read_frames)
  check "stopped MP4 ($sig) plays with $frames frames" [ "${frames:-0}" -gt 0 ] 
  check "stopped MP4 ($sig) has fewer than all frames" [ "${frames:-0}" -lt 420 ]
  said=$(sed -n 's/.*holds frames 60 to \([0-9]*\).*/\1/p' "$WORK/stderr-$sig")
  check "stopped MP4 ($sig) has the frames it reports" [ "${frames:-0}" -eq $((said - 60 + 1)) ]
  check "stopped MP4 ($sig) leaves no temporary file" [ -z "$(find "$WORK" -maxdepth 1 -name "stopped-$sig.mp4.*")" ]
  check "stopped MP4 ($sig) keeps its sound" \
    [ "$(probe "$out" -select_streams a -show_entries stream=codec_name)" = aac ]
done

# Interrupted PNG capture: every file under its final name is a whole picture.
env -u DISPLAY -u WAYLAND_DISPLAY "$CAPTURE" --png "$WORK/stopped-png" --size 320x180 --to 600 \
  2>"$WORK/stderr-png" &
pid=$!
wait_until "[ -e '$WORK/stopped-png/frame_000001.png' ]" || fail "no frame appeared"
kill -TERM "$pid"
wait "$pid"; status=$?
check "stopped PNG capture gives status 143 (got $status)" [ "$status" -eq 143 ]
written=$(find "$WORK/stopped-png" -name 'frame_*.png' | wc -l)
check "stopped PNG capture kept $written frames" [ "$written" -gt 0 ]
check "no half-written file is left" [ -z "$(find "$WORK/stopped-png" -name '*.part')" ]
bad=0
for f in "$WORK"/stopped-png/frame_*.png; do identify "$f" >/dev/null 2>&1 || bad=$((bad + 1)); done
check "every kept PNG decodes" [ "$bad" -eq 0 ]
finish
