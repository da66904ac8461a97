#!/usr/bin/env bash
# An author's tuning rendered by the capture: knobs turned over MIDI (JACK) in the real
# show give the export line on the clipboard at Esc; that line, fed back with --knobs (or
# --knobs-file), renders the same frame, byte for byte, as the show's own window path with
# those controller values in its knob bank, and a different one from the untuned show.
# A malformed line is refused with status 2 before anything is rendered.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/capture.bash"
: "${DISPLAY:?needs the display of scripts/services.sh}" "${JACK_DEFAULT_SERVER:?needs the JACK server of scripts/services.sh}"
SHOW=$BUILD/quenvarra
SENDER=$BUILD/tests/midi_sender
DRIVER=$BUILD/tests/capture_show_frames
DATA=$(show_data) || exit 1

# 1. The real show records the knobs and exports them at Esc.
source_name=k$$
mkfifo "$WORK/midi.in"
"$SENDER" "$source_name" <"$WORK/midi.in" >"$WORK/sender.log" 2>&1 &
e2e_track $!
exec 7>"$WORK/midi.in"
for _ in $(seq 100); do jack_lsp 2>/dev/null | grep -qx "$source_name:out" && break; sleep 0.1; done
printf 'before the show' | xclip -i -selection clipboard >/dev/null 2>&1
start_and_wait_for_window 'Quenvarra!' 120 env -C "$DATA" "$SHOW" 2>"$WORK/show.log" ||
  give_up "no window named Quenvarra! appeared" "$WORK/show.log"
connected=""
for _ in $(seq 100); do
  jack_lsp -c 2>/dev/null | grep -A1 -x "$source_name:out" | grep -q '^ ' && { connected=1; break; }
  sleep 0.1
done
check "the show opened the MIDI source" [ -n "$connected" ]
sleep 0.5
# Branch colours: 0 red, 2 red, 2 green (a tie that prints 0.13), 3 green; knob 40 is
# recorded and exported but moves nothing. Each message three times: a JACK server
# without realtime scheduling may drop a starved cycle's MIDI.
for _ in 1 2 3; do printf '%s\n' "b0 02 64" "b0 09 5a" "b0 0c 10" "b0 0f 78" "b0 28 07"; done >&7
exec 7>&-
sleep 3
end_with_escape "$STARTED_WINDOW" "$STARTED_PID" 60
check "the show ends with status 0 ($EXIT_STATUS)" [ "$EXIT_STATUS" = 0 ]
line=$(timeout 10 xclip -o -selection clipboard 2>/dev/null; echo x)
line=${line%x}
echo "export line: [$line]"
check "the clipboard holds the export line" [ "$line" = "2:0.78(100) 9:0.70(90) 12:0.13(16) 15:0.94(120) 40:0.05(7) " ]

# 2. The line fed back renders what the show draws with those knobs.
frame=1500  # 25 s: the whole swarm, every branch colour on screen
capture --png "$WORK/tuned" --data "$DATA" --size 1200x675 --from $frame --to $frame --quiet \
  --knobs "$line" || fail "capture with --knobs"
printf '%s\n' "$line" >"$WORK/knobs.txt"
capture --png "$WORK/from-file" --data "$DATA" --size 1200x675 --from $frame --to $frame --quiet \
  --knobs-file "$WORK/knobs.txt" || fail "capture with --knobs-file"
capture --png "$WORK/untuned" --data "$DATA" --size 1200x675 --from $frame --to $frame --quiet ||
  fail "capture without knobs"
# The same values straight into the show's bank, read from the line here on its own.
read -ra knob_args <<<"$(sed 's/\([0-9]*\):[0-9.]*(\([0-9]*\)) */--knob \1:\2 /g' <<<"$line")"
mkdir -p "$WORK/show"
(cd "$DATA" && "$DRIVER" "$WORK/show" "${knob_args[@]}" $frame) || fail "show window path with ${knob_args[*]}"
name=$(printf 'frame_%06d' $frame)
differing=$(pixels_differing "$WORK/show/$name.ppm" "$WORK/tuned/$name.png")
check "--knobs renders the show's frame with those knobs ($differing pixels differ)" [ "$differing" = 0 ]
differing=$(pixels_differing "$WORK/tuned/$name.png" "$WORK/from-file/$name.png")
check "--knobs-file renders the same ($differing pixels differ)" [ "$differing" = 0 ]
differing=$(pixels_differing "$WORK/tuned/$name.png" "$WORK/untuned/$name.png")
check "the knobs change the picture ($differing pixels differ)" [ "${differing:-0}" -gt 10000 ]

# 3. A line that the show cannot have written: status 2, the entry named, nothing drawn.
bad=${line/9:0.70(90)/9:0.7(90)}
err=$(capture --png "$WORK/bad" --data "$DATA" --size 64x36 --to 0 --knobs "$bad" 2>&1); status=$?
check "a malformed line is refused with status 2 ($status)" [ $status -eq 2 ]
check "the message points at the bad entry" grep -qF "bad knob entry 2 '9:0.7(90)' at character 15" <<<"$err"
check "nothing is rendered" [ ! -e "$WORK/bad" ]
finish
