#!/usr/bin/env bash
# MIDI input of the real Windows show through winmm: a test-only Wine audio driver of ours
# (wineqvtest.drv, listed before pulse) presents 40 MIDI input devices and sends scripted
# short messages through winmm's driver callback. The show opens devices 0 to 31 only
# (and closes each at exit), every message of an opened device reaches the knob bank
# whatever its status byte or channel, and after Esc the clipboard watcher catches exactly
# the export line; the soundtrack still plays through the forwarded PulseAudio driver.
# Runs in a copy of the tests' Wine prefix, so the driver reaches no other test.
source "$QUENVARRA_SOURCE_DIR/tests/win32/e2e/lib.bash"
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/sound.bash"
e2e_scratch win-midi
work=$WORK

# A prefix of our own with the driver installed and listed first.
cp -a "$WINEPREFIX" "$work/prefix" || exit 1
export WINEPREFIX=$work/prefix
cp "$QUENVARRA_WIN_TESTS_DIR/wineqvtest.drv" "$WINEPREFIX/drive_c/windows/system32/" || exit 1
wineserver -p </dev/null >/dev/null 2>&1
e2e_on_exit 'wineserver -k; wineserver -w'
wine wineboot </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d qvtest,pulse /f >/dev/null 2>&1

# The devices and the messages (device, packed message status | data1 << 8 | data2 << 16).
export QV_MIDI_DEVICES=40 QV_MIDI_LOG=$work/driver.log QV_MIDI_SCRIPT=$work/script
cat >"$QV_MIDI_SCRIPT" <<'SCRIPT'
0 2d02b0
31 400cb0
5 0a05b0
6 5005b5
1 101090
2 f8
3 0583b0
4 9006b0
31 7f07b0
35 7f08b0
SCRIPT
# (knob 2 at 45, 12 at 64 from the last opened device, 5 at 10 then 80 on another device
# and channel, a note-on 16 at 16, a clock byte: knob 0 at 0, index and value bytes of 128
# or more: dropped, 7 at 127; device 35 is never opened, so knob 8 stays untouched.)
devices=$(probe midi | head -1)
[ "$devices" = "midi inputs 40" ] || fail "the driver presents [$devices], wanted 40 inputs"

wine "$PROBE_EXE" clipwatch 60 >"$work/watch.crlf" 2>/dev/null &
e2e_track $!
for _ in $(seq 40); do grep -q watching "$work/watch.crlf" && break; sleep 0.25; done
mkdir -p "$work/show"
make_tone_mp3 "$work/show/Pellimoor.mp3"
sink_record_start "$work/sound.wav"
start_windows_show "$work/show" "$work/stderr" 60 wine "$SHOW_EXE" || fail "no show window"
pid=$STARTED_PID
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the show ended before Esc"
end_with_escape "$STARTED_WINDOW" "$pid" 30
[ "$EXIT_STATUS" = 0 ] || fail "exit code $EXIT_STATUS"
sink_record_stop

expected='0:0.00(0) 2:0.35(45) 5:0.63(80) 7:0.99(127) 12:0.50(64) 16:0.13(16) '
for _ in $(seq 20); do tr -d '\r' <"$work/watch.crlf" | grep -q "^clipboard \[$expected\]$" && break; sleep 0.25; done
tr -d '\r' <"$work/watch.crlf" | grep -q "^clipboard \[$expected\]$" ||
  fail "the watcher saw [$(tr -d '\r' <"$work/watch.crlf" | sed -n 's/^clipboard //p')], expected [$expected]"
opened=$(tr -d '\r' <"$work/driver.log" | grep '^open ' | awk '{print $2}' | sort -n | tr '\n' ' ')
closed=$(tr -d '\r' <"$work/driver.log" | grep '^close ' | awk '{print $2}' | sort -n | tr '\n' ' ')
wanted=$(seq 0 31 | tr '\n' ' ')
[ "$opened" = "$wanted" ] || fail "devices opened: [$opened], wanted 0 to 31"
[ "$closed" = "$wanted" ] || fail "devices closed: [$closed], wanted 0 to 31"
peak=$(sox "$work/sound.wav" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
echo "export line caught; devices opened 0..31; sound peak $peak"
awk -v v="$peak" 'BEGIN { exit !(v > 0.3) }' || fail "no soundtrack with the test driver first (peak $peak)"
finish
