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
# Picture files of another layout: the show reads its one layout whatever their headers
# say; the capture says so, once per picture, at --check and when a run starts.
layout_case() {  # layout_case NAME: a copy of the default data with one picture changed
  mkdir -p "$WORK/$1" && cp "$DATA"/*.tga "$WORK/$1/"
  case $1 in
    compressed) printf '\x0a' | dd of="$WORK/$1/TEX.tga" bs=1 seek=2 conv=notrunc status=none ;;
    small-tex) cp "$DATA/bunny.tga" "$WORK/$1/TEX.tga" ;;
    top-left) printf '\x28' | dd of="$WORK/$1/bunny.tga" bs=1 seek=17 conv=notrunc status=none ;;
  esac
}
while IFS='|' read -r name says reads; do
  layout_case "$name"
  capture --check --sheet "$WORK/check.png" --data "$WORK/$name" 2>"$WORK/$name.err"
  check "--check with $name pictures passes" [ $? -eq 0 ]
  warnings=$(grep -c "warning:" "$WORK/$name.err")
  if [ -z "$says" ]; then
    check "the default pictures give no warning ($warnings)" [ "$warnings" -eq 0 ]
    continue
  fi
  check "$name: one warning ($warnings)" [ "$warnings" -eq 1 ]
  check "$name: the warning says what the header says" grep -qF "$says" "$WORK/$name.err"
  check "$name: the warning says what the show reads" grep -qF "$reads" "$WORK/$name.err"
done <<'CASES'
default||
compressed|/compressed/TEX.tga: its header says RLE-compressed true colour, 1024x1024, 32 bits a pixel, bottom-left origin;|the show reads every TEX.tga as uncompressed true colour, 1024x1024, 32 bits a pixel, bottom-left origin without looking at the header, so this picture will be drawn as noise
small-tex|/small-tex/TEX.tga: its header says uncompressed true colour, 512x512, 32 bits a pixel, bottom-left origin;|the show reads every TEX.tga as uncompressed true colour, 1024x1024, 32 bits a pixel
top-left|/top-left/bunny.tga: its header says uncompressed true colour, 512x512, 32 bits a pixel, top-left origin;|the show reads every bunny.tga as uncompressed true colour, 512x512, 32 bits a pixel, bottom-left origin without looking at the header, so this picture will be drawn upside down
CASES
check "--check writes no sheet" [ ! -e "$WORK/check.png" ]

# A run says it too, and draws what the show draws: the pixels as its one layout reads
# them, whatever the header says (here the very pixels of the default bunny). At a --size
# narrower than the default thumbnail, the thumbnails take the frame's width.
capture --sheet "$WORK/top-left.png" --data "$WORK/top-left" --size 320x180 --at 114.87 \
  2>"$WORK/top-left-run.err"
check "a run with a turned picture succeeds" [ $? -eq 0 ]
check "the run warns before it draws" bash -c \
  'grep -n "warning: .*bunny.tga" "$1" | cut -d: -f1 | grep -qx 1 && grep -q "drew 1 frames" "$1"' _ \
  "$WORK/top-left-run.err"
check "--size 320x180 makes 320x180 thumbnails" \
  [ "$(identify -format '%w %h' "$WORK/top-left.png")" = "$((8 + 328)) $((8 + 180 + 22 + 8))" ]
capture --sheet "$WORK/upright.png" --data "$DATA" --size 320x180 --at 114.87 --quiet ||
  fail "sheet with the default pictures"
d=$(pixels_differing "$WORK/top-left.png" "$WORK/upright.png")
check "the header changes nothing that is drawn ($d pixels differ)" [ "$d" = 0 ]
finish
