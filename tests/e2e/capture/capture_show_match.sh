#!/usr/bin/env bash
# The capture draws the show's own frames: at 1200x675 its offscreen frames (SDL's
# offscreen driver over EGL, no display) equal, byte for byte, the frames that the show's
# window path draws under the display for the same clock readings.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/capture.bash"

[ -n "${DISPLAY:-}" ] || { echo "needs the display of scripts/services.sh"; exit 1; }
DATA=$(show_data) || exit 1
DRIVER=$BUILD/tests/capture_show_frames
[ -x "$DRIVER" ] || { echo "missing $DRIVER"; exit 1; }

# Frames 3 and 4 drawn one after the other, the swarm at 25 s, the bunny at 114.87 s.
frames=(3 4 1500 6892)
mkdir -p "$WORK/show"
(cd "$DATA" && "$DRIVER" "$WORK/show" "${frames[@]}") || fail "show window path"
for range in "3 4" "1500 1500" "6892 6892"; do
  set -- $range
  capture --png "$WORK/capture" --data "$DATA" --size 1200x675 --from "$1" --to "$2" --quiet ||
    fail "capture $1-$2"
done
for i in "${frames[@]}"; do
  show=$(printf '%s/show/frame_%06d.ppm' "$WORK" "$i")
  captured=$(printf '%s/capture/frame_%06d.png' "$WORK" "$i")
  if [ ! -s "$show" ] || [ ! -s "$captured" ]; then fail "frame $i missing"; continue; fi
  check "frame $i is 1200x675 on both paths" \
    [ "$(identify -format '%w %h' "$show") $(identify -format '%w %h' "$captured")" = "1200 675 1200 675" ]
  differing=$(pixels_differing "$show" "$captured")
  check "frame $i: capture equals the show ($differing pixels differ)" [ "$differing" = 0 ]
done
finish
