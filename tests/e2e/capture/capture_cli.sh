#!/usr/bin/env bash
# The capture's command line: help, refused arguments, a missing encoder or soundtrack.
# None of these may start rendering.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/capture.bash"
cd "$WORK" || exit 1

out=$(capture --help); status=$?
check "--help exits 0" [ $status -eq 0 ]
check "--help prints the usage" grep -q "^Usage: quenvarra-capture" <<<"$out"

# Refused arguments: status 2, the reason, and a pointer to --help.
while IFS='|' read -r args expected; do
  # shellcheck disable=SC2086
  err=$(capture $args 2>&1 >/dev/null); status=$?
  if [ $status -eq 2 ] && grep -qF -- "$expected" <<<"$err" && grep -qF -- "--help" <<<"$err"; then
    pass "refused: $args"
  else
    fail "refused: $args (status $status): $err"
  fi
done <<'CASES'
|choose an output
--png a --size 320|bad value for --size
--mp4 a.mp4 --size 321x180|even width and height
--png a --to 999999|ends with frame 11881
--png a --from 10 --to 3|empty frame range
--png a --from 190s --to 195|after --to 195 (a bare number is a frame: write 195s for seconds)
--sheet s.png --size 320x180 --thumb-width 480|--thumb-width 480 is wider than the frames drawn (320x180)
--sheet s.png --at 250|after the end of the show
--png a --bogus|unknown option --bogus
--sheet --quiet|--sheet needs a value, not '--quiet'
--png a --chunk 0/4|bad value for --chunk: '0/4'
--png a --chunk 5/4|bad value for --chunk: '5/4'
--png a --chunk K/0|bad value for --chunk: 'K/0'
--png a --knobs 2:0.35(45)12:0.50(64)|bad knob entry 1 '2:0.35(45)12:0.50(64)' at character 11
CASES
check "a refused command line wrote nothing" [ -z "$(ls -A "$WORK")" ]

# No encoder on PATH: a clear message before any frame is drawn.
mkdir -p "$WORK/empty-path" "$WORK/data"
err=$(PATH=$WORK/empty-path capture --mp4 "$WORK/x.mp4" --no-audio --to 2 --size 64x36 2>&1); status=$?
check "missing ffmpeg fails with status 1" [ $status -eq 1 ]
check "missing ffmpeg is named" grep -q "'ffmpeg' not found" <<<"$err"
check "missing ffmpeg draws nothing" bash -c '! grep -q "drew" <<<"$1"' _ "$err"
check "missing ffmpeg leaves no file" [ ! -e "$WORK/x.mp4" ]

err=$(capture --mp4 "$WORK/y.mp4" --ffmpeg "$WORK/empty-path/ffmpeg" --to 2 2>&1); status=$?
check "--ffmpeg to a missing program is refused" [ $status -eq 1 ]
grep -q "not found" <<<"$err" || fail "missing --ffmpeg message: $err"

# No soundtrack: the default one missing from the data folder, or a given one missing.
err=$(capture --mp4 "$WORK/z.mp4" --data "$WORK/data" --to 2 --size 64x36 2>&1); status=$?
check "missing default soundtrack fails" [ $status -eq 1 ]
check "missing default soundtrack names the file and the way out" \
  grep -q "Pellimoor.mp3 not found in $WORK/data.*--no-audio" <<<"$err"
err=$(capture --mp4 "$WORK/z.mp4" --audio "$WORK/none.mp3" --to 2 --size 64x36 2>&1); status=$?
check "missing --audio file fails" [ $status -eq 1 ]
check "missing --audio file is named" grep -qF "$WORK/none.mp3 not found" <<<"$err"

# An output where no file can be made: --check finds it out by making one (and removing
# it), refuses with status 2 and the system's own reason, not a guess such as a full disk.
while IFS='|' read -r args expected; do
  # shellcheck disable=SC2086
  err=$(capture --check --data "$WORK" --no-audio $args 2>&1 >/dev/null); status=$?
  check "--check $args is refused (status $status)" [ $status -eq 2 ]
  check "--check $args names the cause" grep -qF -- "$expected" <<<"$err"
  check "--check $args does not blame the disk" bash -c '! grep -q "No space" <<<"$1"' _ "$err"
done <<'CASES'
--mp4 /proc/x.mp4|cannot write /proc/x.mp4: No such file or directory
--mp4 /sys/x.mp4|cannot write /sys/x.mp4: Permission denied
CASES
capture --check --data "$WORK" --no-audio --mp4 "$WORK/fine.mp4" 2>"$WORK/fine.err"
check "--check of a writable output passes" [ $? -eq 0 ]
check "--check leaves no trial file behind" [ -z "$(ls "$WORK" | grep 'fine\.mp4')" ]

# An output file in a folder that is not there: refused before any rendering.
for args in "--mp4 $WORK/no-such-folder/out.mp4 --no-audio" "--sheet $WORK/no-such-folder/out.png"; do
  # shellcheck disable=SC2086
  err=$(capture $args 2>&1); status=$?
  check "${args%% *} into a missing folder fails (status $status)" [ $status -eq 1 ]
  check "${args%% *} names the missing folder" grep -q "folder $WORK/no-such-folder for .* does not exist" <<<"$err"
  check "${args%% *} draws nothing" bash -c '! grep -q "drew" <<<"$1"' _ "$err"
done

err=$(capture --png "$WORK/f" --data "$WORK/no-such-folder" --to 0 2>&1); status=$?
check "missing data folder fails" [ $status -eq 1 ]
check "missing data folder is named" grep -q "cannot enter the data folder" <<<"$err"

# The progress bar shows on a terminal only: frames, frame rate and time left.
cmd=$(printf '%q ' "$CAPTURE" --png "$WORK/tty" --size 64x36 --to 2)
tty_out=$(env -u DISPLAY -u WAYLAND_DISPLAY script -qec "$cmd" /dev/null </dev/null 2>&1)
check "progress bar on a terminal" grep -q 'rendering \[#*-*\] 100%  3/3 frames  [0-9.]* fps  0:00 left' <<<"$tty_out"
# While skipping, the time left counts the frames still to draw.
cmd=$(printf '%q ' "$CAPTURE" --png "$WORK/tty-skip" --size 64x36 --from 200 --to 202)
tty_out=$(env -u DISPLAY -u WAYLAND_DISPLAY script -qec "$cmd" /dev/null </dev/null 2>&1)
check "the skip's line names the frames to draw after it" \
  grep -q 'skipping to the range \[#*\] 100%  200/200 frames  [0-9.]* fps  0:00 left + 3 frames to draw' <<<"$tty_out"
capture --png "$WORK/notty" --size 64x36 --to 2 2>"$WORK/notty.err" >/dev/null
check "no progress bar when stderr is a file" bash -c '! grep -q "rendering \[" "$1"' _ "$WORK/notty.err"
check "a summary instead" grep -q "drew 3 frames at 64x36" "$WORK/notty.err"
finish
