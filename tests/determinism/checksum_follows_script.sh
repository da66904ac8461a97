#!/usr/bin/env bash
# show_state_checksum computes the clouds through the show script's own walk, so a change
# to a constant of the frame's cloud sequence must move its checksums. The test build's
# first frames must print the recorded lines (show_state_first_frames.txt); then, for each
# branch-time factor of the sequence, a copy of script/show_script.cpp with that factor
# changed is linked ahead of the core (show_state_checksum_altered, built from this build's
# configure: one source file and a link per change) and must print different checksums.
set -uo pipefail
build=${QUENVARRA_BUILD_DIR:?}
source=${QUENVARRA_SOURCE_DIR:?}
frames=240
recorded=$source/tests/determinism/show_state_first_frames.txt
script=$source/src/script/show_script.cpp
altered=$build/tests/altered_script/show_script.cpp
work=$build/determinism
mkdir -p "$work" "$(dirname "$altered")"

checksum=$build/tests/show_state_checksum
[ -x "$checksum" ] || { echo "FAIL: $checksum is not built"; exit 1; }
"$checksum" "$frames" >"$work/unchanged.txt" || { echo "FAIL: $checksum did not run through"; exit 1; }
if ! cmp -s "$recorded" "$work/unchanged.txt"; then
  echo "FAIL: the test build's first $frames frames differ from $recorded:"
  diff "$recorded" "$work/unchanged.txt" | head -n 3
  exit 1
fi
echo "unchanged build: $(tail -n 1 "$work/unchanged.txt") over $frames frames, as recorded"

status=0
# FROM|TO: one constant of the cloud sequence and the value it is changed to.
for change in "0.3f * time|0.31f * time" "0.01f * time|0.011f * time"; do
  IFS='|' read -r from to <<<"$change"
  count=$(grep -cF -- "$from" "$script")
  if [ "$count" -ne 1 ]; then
    echo "FAIL: '$from' occurs $count times in $script (expected once); update this test"
    status=1
    continue
  fi
  # Written only when it differs, so an unchanged copy is not compiled again.
  FROM=$from TO=$to perl -pe 's/\Q$ENV{FROM}\E/$ENV{TO}/' "$script" >"$altered.new"
  if cmp -s "$script" "$altered.new"; then
    echo "FAIL: changing '$from' to '$to' left $script as it was"
    status=1
    continue
  fi
  if cmp -s "$altered.new" "$altered"; then rm "$altered.new"; else mv "$altered.new" "$altered"; fi
  start=$SECONDS
  if ! cmake --build "$build" --target show_state_checksum_altered >"$work/altered.build.log" 2>&1; then
    echo "FAIL: building with '$to' (see $work/altered.build.log)"
    status=1
    continue
  fi
  "$build/tests/show_state_checksum_altered" "$frames" >"$work/altered.txt" ||
    { echo "FAIL: the altered checksum did not run through"; status=1; continue; }
  differing=$(diff <(head -n "$frames" "$recorded") <(head -n "$frames" "$work/altered.txt") |
    grep -c '^>')
  if [ "$differing" -lt $((frames / 2)) ] || cmp -s <(tail -n 1 "$recorded") <(tail -n 1 "$work/altered.txt"); then
    echo "FAIL: '$from' changed to '$to' moves only $differing of $frames frame checksums"
    status=1
    continue
  fi
  first=$(diff <(head -n "$frames" "$recorded") <(head -n "$frames" "$work/altered.txt") |
    sed -n 's/^> \([0-9]*\) .*/\1/p' | head -n 1)
  echo "'$from' changed to '$to': $differing of $frames frames differ, the first is frame $first" \
    "(built in $((SECONDS - start)) s)"
done
[ $status -eq 0 ] && echo "PASS: every changed constant moves the checksum"
exit $status
