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
finish
