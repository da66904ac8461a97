#!/usr/bin/env bash
# ./run with nobody to see a window: it says so, leaves a contact sheet of the show made
# from the default data, and prints a command that captures the whole show.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/capture.bash"

out=$(cd "$WORK" && unset DISPLAY WAYLAND_DISPLAY && "$SOURCE/run" 2>"$WORK/run.err"); status=$?
echo "$out"
check "./run without a display exits 0 (got $status)" [ $status -eq 0 ]
check "./run says there is no display" grep -q "^No display" <<<"$out"
sheet=$(sed -n 's/^Contact sheet: //p' <<<"$out")
check "./run names the contact sheet ($sheet)" [ -s "$sheet" ]

# The default sheet: 12 moments, 4 columns of 480x270 thumbnails.
check "sheet is 4 x 3 thumbnails" [ "$(identify -format '%w %h' "$sheet")" = "1960 908" ]
dark=0
for k in $(seq 0 11); do
  x=$((8 + (k % 4) * 488)); y=$((8 + (k / 4) * 300))
  mean=$(convert "$sheet" -crop "480x270+$x+$y" +repage -colorspace gray -format '%[fx:mean]' info:)
  awk -v m="$mean" 'BEGIN { exit !(m > 0.002) }' || { dark=$((dark + 1)); echo "thumbnail $k is dark ($mean)"; }
done
check "every thumbnail shows the show" [ $dark -eq 0 ]

check "./run says how long the whole show takes here" \
  grep -Eq '^To capture the whole show as a video with its soundtrack \(about [0-9]+:[0-9]{2}(:[0-9]{2})? on this$' <<<"$out"

# The printed command works: run it on its first half second at a small size.
command=$(grep -A3 '^To capture the whole show' <<<"$out" | grep '^  ' | head -1)
check "./run prints the capture command" [ -n "$command" ]
(cd "$WORK" && eval "$command --to 29 --size 320x180 --quiet") || fail "the printed command fails"
probe() { ffprobe -v error "${@:2}" -of default=noprint_wrappers=1:nokey=1 "$1"; }
check "the printed command makes an MP4" \
  [ "$(probe "$WORK/quenvarra.mp4" -count_frames -select_streams v:0 -show_entries stream=nb_read_frames)" = 30 ]
check "with the default soundtrack" \
  [ "$(probe "$WORK/quenvarra.mp4" -select_streams a -show_entries stream=codec_name)" = aac ]

# A display that is named but does not answer: the same contact sheet, and ./run says why.
rm -f "$sheet"
out=$(cd "$WORK" && unset WAYLAND_DISPLAY && DISPLAY=:87 "$SOURCE/run" 2>"$WORK/run2.err"); status=$?
echo "$out"
check "./run with a display that does not answer exits 0 (got $status)" [ $status -eq 0 ]
check "./run says the display does not answer" grep -q "^The display :87 does not answer" <<<"$out"
check "./run leaves the contact sheet then too" [ -s "$sheet" ]
finish
