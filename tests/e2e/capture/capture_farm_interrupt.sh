#!/usr/bin/env bash
# One Ctrl-C ends tools/capture-farm: its chunks are stopped rather than retried, their
# half-written files are removed, it says so and ends with status 130 within seconds. Its
# runs on this machine alone print no warning of parallel's.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/capture.bash"
FARM=$SOURCE/tools/capture-farm

mkdir -p "$WORK/data"
make_tone "$WORK/data/Pellimoor.mp3" 200
cd "$WORK" || exit 1
# Three chunks over a long range at once, so each is still at work when the signal comes.
# The farm gets its own process group (job control), as a command typed at a terminal
# does, and Ctrl-C is sent to that group.
set -m
"$FARM" --capture "$CAPTURE" --data "$WORK/data" -j 3 --chunks 3 stopped.mp4 --no-audio \
  --size 320x180 --from 0s --to 190s >farm.out 2>&1 &
farm_pid=$!
set +m
wait_until '[ "$(grep -c "started on" farm.out)" -ge 3 ] && ls stopped.mp4.chunks/*.part >/dev/null 2>&1' ||
  fail "the three chunks did not start"
kill -INT -- "-$farm_pid"
sent=$(date +%s.%N)
wait "$farm_pid"
status=$?
took=$(awk -v a="$sent" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
cat farm.out
check "the farm ends with status 130 (got $status)" [ "$status" -eq 130 ]
check "within 5 s of the signal (took $took s)" awk -v t="$took" 'BEGIN { exit !(t < 5) }'
check "no chunk file is left" [ -z "$(ls stopped.mp4.chunks/farm-* 2>/dev/null)" ]
check "no chunk is retried" bash -c '! grep -q "retrying\|failed on every try" farm.out'
check "the farm says it stopped" grep -q 'capture-farm: stopped' farm.out
no_chunk_running() { ! pgrep -f "$CAPTURE --chunk" >/dev/null; }
check "no chunk is left running" no_chunk_running
check "no video is written" [ ! -e stopped.mp4 ]

# Chunks on this machine alone, named explicitly: nothing to bring back, no warning of it.
"$FARM" --capture "$CAPTURE" --data "$WORK/data" -S : --chunks 2 short.mp4 --no-audio \
  --size 160x90 --from 60 --to 63 >short.out 2>&1
check "a farm on ':' succeeds" [ $? -eq 0 ]
check "no parallel warning about --return" bash -c '! grep -q "ignored" short.out'
finish
