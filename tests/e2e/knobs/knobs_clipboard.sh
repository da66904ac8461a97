#!/usr/bin/env bash
# MIDI knobs and the clipboard export with the JACK dummy server: controller messages
# from two JACK MIDI sources reach the knob bank while the show runs (one source
# present at start and opened by the show, one connected later with jack_connect);
# after Esc the clipboard holds exactly the export line, also once the show is gone.
# When window_init fails, the knobs still record while its message box is up and the
# export still runs at exit. With no MIDI at all, the show runs and the clipboard keeps
# its earlier text.
# A JACK server without realtime scheduling drops the MIDI of a cycle in which a client
# was starved of CPU (the show keeps both cores busy), so every message goes out three
# times; repeating a value changes nothing in the bank.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
: "${QUENVARRA_BUILD_DIR:?}" "${DISPLAY:?}" "${JACK_DEFAULT_SERVER:?}"
SHOW=$QUENVARRA_BUILD_DIR/quenvarra
SENDER=$QUENVARRA_BUILD_DIR/tests/midi_sender
HELPER=$(realpath "$QUENVARRA_BUILD_DIR/quenvarra_clipboard")
e2e_scratch knobs

# Starts the show in $WORK/run$1 (environment overrides in the rest); sets SHOW_PID and WINDOW.
start_show() {
  local dir=$WORK/run$1
  shift
  mkdir -p "$dir"
  start_and_wait_for_window 'Quenvarra!' 120 env -C "$dir" "$@" "$SHOW" >"$dir/show.log" 2>&1
  SHOW_PID=$STARTED_PID WINDOW=$STARTED_WINDOW
  [ -n "$WINDOW" ] && return 0
  fail "no show window"; cat "$dir/show.log"
  return 1
}
# Presses Esc in the show window and sets SHOW_RC once the show has ended.
stop_show() {
  kill -0 "$SHOW_PID" 2>/dev/null || fail "the show ended before Esc"
  end_with_escape "$WINDOW" "$SHOW_PID" 60
  SHOW_RC=$EXIT_STATUS
}
# Starts a MIDI source named $1 fed from file descriptor $2 (a fifo); waits for its port.
start_sender() {
  local name=$1 fd=$2
  mkfifo "$WORK/$name.in"
  "$SENDER" "$name" <"$WORK/$name.in" >"$WORK/$name.log" 2>&1 &
  e2e_track $!
  eval "exec $fd>\"$WORK/$name.in\""
  for _ in $(seq 100); do jack_lsp 2>/dev/null | grep -qx "$name:out" && return 0; sleep 0.1; done
  fail "MIDI source $name has no port"; cat "$WORK/$name.log"
  return 1
}
clipboard() { timeout 10 xclip -o -selection clipboard 2>/dev/null; }
# The show's JACK input port that source $1 is connected to, waiting up to 10 s.
show_port_of() {
  local port=""
  for _ in $(seq 100); do
    port=$(jack_lsp -c 2>/dev/null |
      awk -v src="$1:out" '$0 == src { if ((getline line) > 0 && line ~ /^ +/) { sub(/^ +/, "", line); print line } exit }')
    [ -n "$port" ] && break
    sleep 0.1
  done
  echo "$port"
}
# JACK client names of this run, so that clients left over by other runs do not match.
A=a$$ B=b$$ C=c$$

# 1. Two sources, one opened by the show at start, one connected to it later.
printf 'before the show' | xclip -i -selection clipboard >/dev/null 2>&1
start_sender "$A" 7 || exit 1
start_show 1 || exit 1
show_port=$(show_port_of "$A")
[ -n "$show_port" ] || fail "the show did not open the MIDI source present at its start"
echo "show port: $show_port"
start_sender "$B" 8 || exit 1
jack_connect "$B:out" "$show_port" || fail "jack_connect $B:out to $show_port"
sleep 0.5  # let the graph change settle before the messages flow
thrice() { for _ in 1 2 3; do printf '%s\n' "$@"; done; }
{
  thrice "b0 02 2d"   # knob 2 at 45
  thrice "b0 0c 40"   # knob 12 at 64
  thrice "b0 05 0a"   # knob 5 at 10, then source b sends 80: the last one wins
  thrice "90 10 10"   # note-on: knob 16 at 16, a tie that rounds up
  thrice "f8"         # clock: knob 0 at 0
  thrice "b0 83 05"   # index byte of 128 or more: dropped
  thrice "b0 06 90"   # value byte of 128 or more: dropped
} >&7
{
  echo "wait 1500"
  thrice "b5 05 50"
  thrice "b0 07 7f"   # knob 7 at 127
} >&8
exec 7>&- 8>&-
sleep 3
stop_show
[ "$SHOW_RC" = 0 ] || fail "exit code $SHOW_RC"
expected='0:0.00(0) 2:0.35(45) 5:0.63(80) 7:0.99(127) 12:0.50(64) 16:0.13(16) '
got=$(clipboard; echo x)
got=${got%x}
echo "clipboard: [$got]"
[ "$got" = "$expected" ] || fail "clipboard holds [$got], expected [$expected]"
# The helper gives way to the next owner and ends.
helpers=""
for proc in /proc/[0-9]*; do
  [ "$(tr '\0' '|' 2>/dev/null <"$proc/cmdline")" = "$HELPER|$expected|" ] && helpers+=" ${proc#/proc/}"
done
[ -n "$helpers" ] || fail "no clipboard helper serves the line"
printf 'after the show' | xclip -i -selection clipboard >/dev/null 2>&1
sleep 0.5
for pid in $helpers; do
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "clipboard helper $pid still runs after losing the selection"
done
[ "$(clipboard)" = "after the show" ] || fail "the clipboard did not pass to the next owner"

# 2. window_init fails (no GL 3.3 context to be had): its message box waits for OK while
# the knobs record; the export runs when the process exits.
printf 'before the failed start' | xclip -i -selection clipboard >/dev/null 2>&1
start_sender "$C" 9 || exit 1
mkdir -p "$WORK/run3"
start_and_wait_for_window 'error' 60 env -C "$WORK/run3" MESA_GL_VERSION_OVERRIDE=3.0 "$SHOW" >"$WORK/run3/show.log" 2>&1
SHOW_PID=$STARTED_PID box=$STARTED_WINDOW
[ -n "$box" ] || fail "no \"error\" message box"
grep -q 'window_init()!' "$WORK/run3/show.log" || fail "no window_init()! on stderr: $(cat "$WORK/run3/show.log")"
[ -n "$(show_port_of "$C")" ] || fail "the MIDI source was not opened before the failed start"
thrice "b0 14 20" >&9   # knob 20 at 32
exec 9>&-
sleep 1
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key Return
for _ in $(seq 100); do kill -0 "$SHOW_PID" 2>/dev/null || break; sleep 0.2; done
wait "$SHOW_PID"
rc=$?
[ "$rc" = 0 ] || fail "exit code $rc after window_init()!"
got=$(clipboard; echo x)
got=${got%x}
echo "clipboard after window_init()!: [$got]"
[ "$got" = "20:0.25(32) " ] || fail "clipboard holds [$got] after window_init()!, expected [20:0.25(32) ]"

# 3. No MIDI at all: no JACK server reachable, no ALSA sequencer; the clipboard is left alone.
printf 'untouched' | xclip -i -selection clipboard >/dev/null 2>&1
start_show 2 JACK_DEFAULT_SERVER=quenvarra-no-such-server || exit 1
sleep 2
stop_show
[ "$SHOW_RC" = 0 ] || fail "exit code $SHOW_RC without MIDI"
got=$(clipboard)
echo "clipboard without MIDI: [$got]"
[ "$got" = "untouched" ] || fail "the clipboard changed without MIDI: [$got]"
# Nothing on stderr (or stdout): a missing JACK server, sequencer or sound card is not an
# error of the show, and the libraries' own reports of it stay quiet.
[ ! -s "$WORK/run2/show.log" ] || fail "start-up without JACK wrote: $(cat "$WORK/run2/show.log")"

# 4. A flood: twenty knobs moved about 9,000 times a second for 20 s, then each set to its
# last value; the export holds exactly those last values, none lost, nothing else.
D=d$$
printf 'before the flood' | xclip -i -selection clipboard >/dev/null 2>&1
start_sender "$D" 6 || exit 1
start_show 4 || exit 1
[ -n "$(show_port_of "$D")" ] || fail "the show did not open the flooding source"
{
  echo "flood 200000 20 20 14"
  echo "wait 500"
  for _ in 1 2 3; do awk 'BEGIN { for (k = 20; k < 40; ++k) printf "b0 %02x %02x\n", k, (k * 3) % 128 }'; done
} >&6
exec 6>&-
# The sender reports the flood's rate; it ends once it has sent everything.
for _ in $(seq 600); do grep -q '^flooded' "$WORK/$D.log" && break; sleep 0.1; done
grep '^flooded' "$WORK/$D.log" | awk '{ printf "flood: %d messages in %.1f s, %.0f per second\n", $2, $4, $2 / $4 }'
grep -q '^flooded' "$WORK/$D.log" || fail "the flood did not finish: $(cat "$WORK/$D.log")"
sleep 3
stop_show
[ "$SHOW_RC" = 0 ] || fail "exit code $SHOW_RC after the flood"
expected=$(awk 'BEGIN { for (k = 20; k < 40; ++k) printf "%d:%.2f(%d) ", k, ((k * 3) % 128) / 128, (k * 3) % 128 }')
got=$(clipboard; echo x)
got=${got%x}
echo "clipboard after the flood: [$got]"
[ "$got" = "$expected" ] || fail "clipboard holds [$got] after the flood, expected [$expected]"

finish
