#!/usr/bin/env bash
# The same show on Windows: the Windows build of show_state_checksum, run under Wine,
# prints exactly the lines of the Linux build's, one checksum per frame over the whole
# show (11880 frames at 60 Hz) and the total. The Linux build folder comes from
# QUENVARRA_LINUX_BUILD_DIR (./test sets it).
source "$QUENVARRA_SOURCE_DIR/tests/win32/e2e/lib.bash"
e2e_scratch win-checksum
linux=${QUENVARRA_LINUX_BUILD_DIR:-}/tests/show_state_checksum
[ -x "$linux" ] || { fail "no Linux show_state_checksum (QUENVARRA_LINUX_BUILD_DIR=${QUENVARRA_LINUX_BUILD_DIR:-unset})"; finish; }

"$linux" >"$WORK/linux.txt" || fail "the Linux build did not run through"
wine "$QUENVARRA_WIN_TESTS_DIR/show_state_checksum.exe" 2>"$WORK/wine.err" | tr -d '\r' >"$WORK/windows.txt" ||
  fail "the Windows build did not run through: $(cat "$WORK/wine.err")"

lines=$(wc -l <"$WORK/windows.txt")
check "the Windows build printed 11880 frames and a total ($lines lines)" [ "$lines" -eq 11881 ]
echo "Linux:   $(tail -n 1 "$WORK/linux.txt")"
echo "Windows: $(tail -n 1 "$WORK/windows.txt")"
if cmp -s "$WORK/linux.txt" "$WORK/windows.txt"; then
  pass "every frame's checksum is the same on Linux and under Wine"
else
  first=$(diff <(cat -n "$WORK/linux.txt") <(cat -n "$WORK/windows.txt") | sed -n 's/^< *\([0-9]*\).*/\1/p' | head -n 1)
  fail "the builds part at line $first: $(sed -n "${first}p" "$WORK/linux.txt") vs $(sed -n "${first}p" "$WORK/windows.txt")"
fi
finish
