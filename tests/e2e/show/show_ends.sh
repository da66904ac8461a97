#!/usr/bin/env bash
# Every way the show can be ended or held up from outside ends it cleanly: exit status 0,
# and the knobs touched so far on the clipboard. One table row per case:
#   hang-up            SIGHUP (the terminal that started the show was closed)
#   window destroyed   another program destroys the show window
#   pulse frozen       the audio server is stopped (SIGSTOP) while the show runs, then Esc
#   jack frozen        the MIDI server is stopped while the show runs, then Esc
#   pulse frozen early the audio server is stopped before the show starts: the window still
#                      comes up, the show runs silent and ends on Esc
#   jack frozen early  the MIDI server is stopped before the show starts: likewise, no knobs
# A frozen server is resumed after each case. Bounds: the window within 40 s of the start
# (the servers' answers are waited for a few seconds at most), the exit within 20 s.
set -o pipefail
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
: "${DISPLAY:?}" "${JACK_DEFAULT_SERVER:?}" "${QUENVARRA_SERVICES_DIR:?}"
SHOW=$BUILD/quenvarra
SENDER=$BUILD/tests/midi_sender
e2e_scratch ends
FROZEN=""
e2e_on_exit '[ -n "$FROZEN" ] && kill -CONT "$FROZEN" 2>/dev/null'
default_data_ready "$BUILD" >/dev/null || exit 1
cp "$BUILD"/data/{Pellimoor.mp3,bunny.tga,TEX.tga} "$WORK"/

pulse_pid=$(pgrep -u "$(id -u)" -f "pulseaudio.*$QUENVARRA_SERVICES_DIR" | head -1)
[ -n "$pulse_pid" ] || pulse_pid=$(awk '{print $1}' "$XDG_RUNTIME_DIR/pulse/pid" 2>/dev/null)
jack_pid=$(cat "$QUENVARRA_SERVICES_DIR/jack.pid")
[ -n "$pulse_pid" ] && [ -n "$jack_pid" ] || { fail "server process ids not found"; exit 1; }
clipboard() { timeout 10 xclip -o -selection clipboard 2>/dev/null; }

# A MIDI source that sends knob 2 at 45 once the show's port is connected to it.
sender_in=$WORK/sender.in
mkfifo "$sender_in"
"$SENDER" "ends$$" <"$sender_in" >"$WORK/sender.log" 2>&1 &
e2e_track $!
exec 7>"$sender_in"
for _ in $(seq 100); do jack_lsp 2>/dev/null | grep -qx "ends$$:out" && break; sleep 0.1; done
jack_lsp 2>/dev/null | grep -qx "ends$$:out" || { fail "the MIDI source did not start"; cat "$WORK/sender.log"; exit 1; }
touch_knob() {
  for _ in $(seq 100); do
    [ -n "$(jack_lsp -c "ends$$:out" 2>/dev/null | sed -n 2p)" ] && break
    sleep 0.1
  done
  for _ in 1 2 3; do echo "b0 02 2d" >&7; done
  sleep 1
}

#        case              freeze  when    end       knob  export
cases=(
  "hang-up             -       -       hup       yes   2:0.35(45) "
  "window-destroyed    -       -       destroy   yes   2:0.35(45) "
  "pulse-frozen        pulse   during  escape    yes   2:0.35(45) "
  "jack-frozen         jack    during  escape    yes   2:0.35(45) "
  "pulse-frozen-early  pulse   before  escape    yes   2:0.35(45) "
  "jack-frozen-early   jack    before  escape    no    untouched"
)
for row in "${cases[@]}"; do
  read -r name freeze when end knob expected <<<"$row"
  [ "$expected" = untouched ] || expected="$expected "
  printf 'untouched' | xclip -i -selection clipboard >/dev/null 2>&1
  server=""
  [ "$freeze" = pulse ] && server=$pulse_pid
  [ "$freeze" = jack ] && server=$jack_pid
  [ "$when" = before ] && { kill -STOP "$server"; FROZEN=$server; }

  started=$(date +%s)
  start_and_wait_for_window 'Quenvarra!' 40 env -C "$WORK" "$SHOW" >"$WORK/$name.out" 2>"$WORK/$name.err"
  pid=$STARTED_PID window=$STARTED_WINDOW
  if [ -z "$window" ]; then
    fail "$name: no window within 40 s"
    kill -KILL "$pid" 2>/dev/null
    [ -n "$FROZEN" ] && { kill -CONT "$FROZEN"; FROZEN=""; }
    continue
  fi
  echo "$name: window after $(($(date +%s) - started)) s"
  [ "$knob" = yes ] && touch_knob
  [ "$when" = during ] && { kill -STOP "$server"; FROZEN=$server; sleep 1; }

  case $end in
    hup) kill -HUP "$pid"; wait_for_exit "$pid" 20 ;;
    destroy) xdotool windowclose "$window"; wait_for_exit "$pid" 20 ;;
    escape) end_with_escape "$window" "$pid" 20 ;;
  esac
  [ -n "$FROZEN" ] && { kill -CONT "$FROZEN"; FROZEN=""; }
  [ "$EXIT_STATUS" = 0 ] || fail "$name: exit status $EXIT_STATUS, wanted 0 within 20 s"
  got=$(clipboard; echo x)
  got=${got%x}
  [ "$got" = "$expected" ] || fail "$name: clipboard holds [$got], wanted [$expected]"
  [ -s "$WORK/$name.err" ] && { echo "$name stderr:"; cat "$WORK/$name.err"; }
  echo "$name: exit $EXIT_STATUS, clipboard [$got]"
  sleep 1  # let a resumed server settle
done

finish
