#!/usr/bin/env bash
# Contact sheet: moments of the show as labelled thumbnails on one PNG, laid out as the
# options say, with the pictures of the show at their moments.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/capture.bash"

DATA=$(show_data) || exit 1
mkdir -p "$WORK/no-pictures"

# Three moments: the swarm over its sphere (20 s), the bunny (114.87 s), both title
# strips (192.5 s). Rendered with and without the picture files.
args=(--size 640x360 --thumb-width 320 --columns 3 --at 20,114.87,192.5 --quiet)
capture --sheet "$WORK/with.png" --data "$DATA" "${args[@]}" || fail "sheet with pictures"
capture --sheet "$WORK/without.png" --data "$WORK/no-pictures" "${args[@]}" 2>/dev/null ||
  fail "sheet without pictures"

# Layout: 3 columns of 320x180 thumbnails, 8 px gaps, a label strip of 2 x 7 + 8 px.
size=$(identify -format '%w %h' "$WORK/with.png")
check "sheet is 1 row of 3 thumbnails ($size)" [ "$size" = "$((8 + 3 * 328)) $((8 + 180 + 22 + 8))" ]

cell() {  # cell SHEET INDEX OUT: crop thumbnail INDEX
  convert "$1" -crop "320x180+$((8 + $2 * 328))+8" +repage "$3"
}
brightness() { convert "$1" -colorspace gray -format '%[fx:mean]' info:; }
for k in 0 1 2; do
  cell "$WORK/with.png" $k "$WORK/with-$k.png"
  cell "$WORK/without.png" $k "$WORK/without-$k.png"
done
b0=$(brightness "$WORK/with-0.png")
check "swarm and field light up the 20 s thumbnail ($b0)" awk -v b="$b0" 'BEGIN { exit !(b > 0.02) }'
check "no picture is drawn at 20 s" [ "$(pixels_differing "$WORK/with-0.png" "$WORK/without-0.png")" = 0 ]
for k in 1 2; do
  d=$(pixels_differing "$WORK/with-$k.png" "$WORK/without-$k.png")
  check "thumbnail $k shows a picture ($d pixels differ from the show without pictures)" \
    [ "${d%.*}" -gt 2000 ]
done
bw=$(brightness "$WORK/with-1.png"); bo=$(brightness "$WORK/without-1.png")
check "the bunny adds light ($bw over $bo)" awk -v a="$bw" -v b="$bo" 'BEGIN { exit !(a > b + 0.01) }'

# Moments may be given in any order: each lands in its own cell.
capture --sheet "$WORK/reversed.png" --data "$DATA" --size 640x360 --thumb-width 320 --columns 3 \
  --at 192.5,114.87,20 --quiet || fail "sheet in reverse order"
cell "$WORK/reversed.png" 2 "$WORK/reversed-2.png"
cell "$WORK/reversed.png" 0 "$WORK/reversed-0.png"
check "reverse order: the 20 s thumbnail is last" \
  [ "$(pixels_differing "$WORK/reversed-2.png" "$WORK/with-0.png")" = 0 ]
check "reverse order: the 192.5 s thumbnail is first" \
  [ "$(pixels_differing "$WORK/reversed-0.png" "$WORK/with-2.png")" = 0 ]
finish
