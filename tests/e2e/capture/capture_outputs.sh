#!/usr/bin/env bash
# Capture output is never corrupt while reported done: two captures into one PNG folder or
# onto one MP4 name do not share a temporary file; a full disk fails the capture with
# "No space left on device" and leaves no file under the output's name.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/capture.bash"

probe() { ffprobe -v error "${@:2}" -of default=noprint_wrappers=1:nokey=1 "$1"; }
mkdir -p "$WORK/data"
cd "$WORK" || exit 1
frames=(--data "$WORK/data" --size 320x180 --from 60 --to 69 --quiet)

# 1. Two captures of the same frames into one folder at once.
capture --png reference "${frames[@]}" 2>/dev/null || fail "reference frames"
capture --png shared "${frames[@]}" 2>/dev/null &
first=$!
capture --png shared "${frames[@]}" 2>/dev/null &
second=$!
wait $first; status1=$?
wait $second; status2=$?
check "both PNG captures succeed ($status1, $status2)" [ "$status1$status2" = 00 ]
bad=0
for f in reference/frame_*.png; do
  [ "$(pixels_differing "$f" "shared/${f#reference/}" 2>/dev/null)" = 0 ] || bad=$((bad + 1))
done
check "every shared frame is whole and right ($bad bad)" [ "$bad" = 0 ]
check "no temporary file is left in the folder" [ -z "$(find shared -name '*.part')" ]

# 2. Two captures onto one MP4 name at once: the file that stays decodes cleanly.
capture --mp4 same.mp4 --no-audio "${frames[@]}" 2>/dev/null &
first=$!
capture --mp4 same.mp4 --no-audio "${frames[@]}" 2>/dev/null &
second=$!
wait $first; status1=$?
wait $second; status2=$?
check "both MP4 captures succeed ($status1, $status2)" [ "$status1$status2" = 00 ]
errors=$(ffmpeg -v error -i same.mp4 -f null - 2>&1 | wc -l)
check "the MP4 decodes without an error ($errors lines)" [ "$errors" = 0 ]
check "the MP4 holds the 10 frames" [ "$(probe same.mp4 -count_frames -select_streams v:0 -show_entries stream=nb_read_frames)" = 10 ]
check "no temporary file is left beside it" [ -z "$(find . -maxdepth 1 -name 'same.mp4.*')" ]

# 3. A disk that fills up: a small tmpfs in a mount namespace of our own.
# full_disk SIZE ARGS...: the capture with a small file system at $WORK/full; prints what it
# left there (the file system goes with the namespace) as a last line "left: FILES".
full_disk() {
  mkdir -p "$WORK/full"
  unshare -rm bash -c '
    mount -t tmpfs -o "size=$2" tmpfs "$1" || exit 99
    dir=$1; shift 2
    "$@"; status=$?
    echo "left: $(cd "$dir" && find . -mindepth 1 | sort | tr "\n" " ")"
    exit $status' _ "$WORK/full" "$1" env -u DISPLAY -u WAYLAND_DISPLAY "$CAPTURE" "${@:2}"
}
if ! unshare -rm true 2>/dev/null; then
  echo "SKIP: no user and mount namespaces here (unshare -rm), so no small file system to fill"
else
  # The video: nothing at all is left. PNG frames: the whole ones stay, no partial one.
  while IFS='|' read -r name size output leftover; do
    # shellcheck disable=SC2086
    err=$(full_disk "$size" $output "${frames[@]}" 2>&1); status=$?
    grep -v '^left: ' <<<"$err"
    left=$(sed -n 's/^left: //p' <<<"$err")
    check "$name on a full disk fails with status 1 ($status)" [ $status -eq 1 ]
    check "$name on a full disk says so" grep -q "No space left on device" <<<"$err"
    check "$name on a full disk leaves $leftover (left: $left)" grep -Eqx "$leftover" <<<"$left"
  done <<CASES
MP4|64k|--mp4 $WORK/full/video.mp4 --no-audio --crf 0|
PNG|256k|--png $WORK/full/frames|(\./frames (\./frames/frame_0000[6-9][0-9]\.png )*)
CASES
fi
finish
