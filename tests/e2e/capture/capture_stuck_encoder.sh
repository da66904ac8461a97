#!/usr/bin/env bash
# An encoder that stays alive but stops reading cannot hold the capture: one Ctrl-C ends
# it within 5 s with status 130 and the usual stop line, and leaves no file behind.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/capture.bash"
cd "$WORK" || exit 1
mkdir data
make_tone data/Pellimoor.mp3 10
# Takes the command line of ffmpeg, reads nothing, never ends: the pipe fills and the
# capture's writes block.
cat >stuck-ffmpeg <<'FAKE'
#!/usr/bin/env bash
exec sleep 600
FAKE
chmod +x stuck-ffmpeg

# Started directly (not through a subshell), so that the signal reaches the capture.
env -u DISPLAY -u WAYLAND_DISPLAY "$CAPTURE" --data "$WORK/data" --ffmpeg "$WORK/stuck-ffmpeg" --mp4 "$WORK/stuck.mp4" \
  --size 320x180 --from 0s --to 8s 2>stuck.err &
pid=$!
# The pipe holds less than one frame: the capture is blocked once it has drawn a few.
wait_until "[ -n \"\$(pgrep -P $pid)\" ]" && sleep 5 ||
  fail "the capture did not start its encoder"
kill -0 "$pid" 2>/dev/null || fail "the capture ended before the signal"
encoder=$(pgrep -P "$pid" | head -1)
kill -INT "$pid"
sent=$(date +%s.%N)
wait "$pid"
status=$?
took=$(awk -v a="$sent" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
cat stuck.err
check "the capture ends with status 130 (got $status)" [ "$status" -eq 130 ]
check "within 5 s of the signal (took $took s)" awk -v t="$took" 'BEGIN { exit !(t < 5) }'
check "it says it was stopped and why" grep -q 'stopped by signal 2; ffmpeg had stopped reading frames' stuck.err
check "no file is left" [ -z "$(ls "$WORK" | grep '^stuck\.mp4')" ]
encoder_gone() { ! kill -0 "$encoder" 2>/dev/null; }
check "the encoder is not left running" encoder_gone
finish
