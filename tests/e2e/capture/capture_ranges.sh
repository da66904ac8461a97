#!/usr/bin/env bash
# Ranges rendered apart join into the frames of one run, byte for byte: frames before a
# range are simulated without drawing and leave the show exactly where drawing would.
# Runs without any display, as on a render server.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/capture.bash"

render() {  # render DIR FROM TO
  capture --png "$WORK/$1" --size 320x180 --from "$2" --to "$3" --quiet
}

# The start of the show, and a stretch at 25 s with the whole swarm out.
while read -r first split last; do
  render "one-$first" "$first" "$last" || fail "single run $first-$last"
  render "two-$first" "$first" $((split - 1)) || fail "first part $first-$((split - 1))"
  render "two-$first" "$split" "$last" || fail "second part $split-$last"
  for ((i = first; i <= last; i++)); do
    f=$(printf 'frame_%06d.png' "$i")
    if [ ! -s "$WORK/one-$first/$f" ]; then fail "single run lacks $f"; continue; fi
    if cmp -s "$WORK/one-$first/$f" "$WORK/two-$first/$f"; then pass "$f equal"; else fail "$f differs"; fi
  done
  count=$(find "$WORK/two-$first" -name '*.png' | wc -l)
  check "range $first-$last wrote exactly its frames" [ "$count" -eq $((last - first + 1)) ]
done <<'RANGES'
0 5 9
1500 1503 1505
RANGES

# Frames are pictures of the show, not blank: the frame at 25 s has light in it, and it
# changes from one frame to the next.
mean=$(convert "$WORK/one-1500/frame_001500.png" -colorspace gray -format '%[fx:mean]' info:)
check "frame 1500 is not black (mean $mean)" awk -v m="$mean" 'BEGIN { exit !(m > 0.01) }'
diff=$(pixels_differing "$WORK/one-1500/frame_001500.png" "$WORK/one-1500/frame_001501.png")
check "consecutive frames differ ($diff pixels)" [ "${diff%.*}" -gt 100 ]

# Seconds work as bounds: 25s is frame 1500 at 60 fps.
capture --png "$WORK/seconds" --size 320x180 --from 25s --to 25s --quiet || fail "seconds range"
check "25s names frame 1500 and draws the same picture" \
  cmp -s "$WORK/seconds/frame_001500.png" "$WORK/one-1500/frame_001500.png"

# A bare number is a frame: the capture says which frames and show times it names, at
# --check and before a run, so that --from 190 meant as seconds is noticed at once.
while IFS='|' read -r args said; do
  # shellcheck disable=SC2086
  err=$(capture --check --png "$WORK/note" $args 2>&1); status=$?
  check "--check $args passes" [ $status -eq 0 ]
  if [ -n "$said" ]; then
    check "$args is said back" grep -qxF "quenvarra-capture: $said" <<<"$err"
  else
    check "$args needs no word" bash -c '! grep -q "frame number" <<<"$1"' _ "$err"
  fi
done <<'CASES'
--from 190 --to 195|--from 190 and --to 195 are frame numbers: frames 190 to 195 at 60 fps, 3.167 s to 3.250 s into the show; for seconds write 190s and 195s
--from 190s --to 11500|--to 11500 is a frame number: frame 11500 at 60 fps, 191.667 s into the show; for seconds write 11500s
--fps 30 --to 300|--to 300 is a frame number: frame 300 at 30 fps, 10.000 s into the show; for seconds write 300s
--from 190s --to 195s|
--from 0 --to 0|
CASES
capture --png "$WORK/said" --size 64x36 --from 1500 --to 1500 2>"$WORK/said.err" || fail "frame 1500"
check "a run says the bare numbers back too" grep -qF -- "--from 1500 and --to 1500 are frame numbers" "$WORK/said.err"
finish
