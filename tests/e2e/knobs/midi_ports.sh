#!/usr/bin/env bash
# MIDI input on the JACK dummy server: every source port present is opened, up to the
# limit given; every short message arrives packed as status | data1 << 8 | data2 << 16,
# clock and active sensing included; nothing arrives once the ports are closed.
# A JACK server without realtime scheduling drops the MIDI of a cycle in which a client
# was starved of CPU, so every message is sent three times and the kinds received are
# compared, not their number.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/e2e.bash"
: "${QUENVARRA_BUILD_DIR:?}" "${JACK_DEFAULT_SERVER:?}"
SENDER=$QUENVARRA_BUILD_DIR/tests/midi_sender
PORTS=$QUENVARRA_BUILD_DIR/tests/midi_ports
e2e_scratch midi
# The sources end at the end of their input: close it before they are stopped.
e2e_on_exit 'exec 5>&- 6>&- 7>&- 8>&-; sleep 0.5'

# Waits until file $1 has a line matching $2 and prints it.
await_line() {
  for _ in $(seq 100); do
    grep -m1 -E "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Three sources m1..m3 (JACK clients named after this run), fed through fifos on
# descriptors 5..7.
TAG=p$$
for n in 1 2 3; do
  mkfifo "$WORK/m$n.in"
  "$SENDER" "${TAG}m$n" <"$WORK/m$n.in" >"$WORK/m$n.log" 2>&1 &
  e2e_track $!
done
exec 5>"$WORK/m1.in" 6>"$WORK/m2.in" 7>"$WORK/m3.in"
for n in 1 2 3; do await_line "$WORK/m$n.log" '^ready$' >/dev/null || { fail "source m$n did not start"; exit 1; }; done

# Starts the port driver with limit $1 reading from descriptor 8.
start_ports() {
  rm -f "$WORK/ports.in" "$WORK/ports.out"
  mkfifo "$WORK/ports.in"
  "$PORTS" "$1" <"$WORK/ports.in" >"$WORK/ports.out" 2>"$WORK/ports.err" &
  PORTS_PID=$!
  e2e_track "$PORTS_PID"
  exec 8>"$WORK/ports.in"
}
stop_ports() {
  exec 8>&-
  wait "$PORTS_PID"
}
connected_sources() {
  jack_lsp -c 2>/dev/null | awk -v tag="$TAG" '$0 ~ "^" tag "m[0-9]:out$" { port = $0; next } /^ / && port != "" { seen[port] = 1 } /^[^ ]/ { port = "" }
    END { n = 0; for (p in seen) n++; print n }'
}

# 1. A limit of 2 with three sources present: two ports opened, two sources connected.
start_ports 2
opened=$(await_line "$WORK/ports.out" '^opened ' | awk '{print $2}')
for _ in $(seq 30); do
  connections=$(connected_sources)
  [ "$connections" = 2 ] && break
  sleep 0.1
done
echo "limit 2: opened $opened, sources connected $connections"
[ "$opened" = 2 ] || fail "limit 2 opened ${opened:-nothing}"
[ "$connections" = 2 ] || { fail "limit 2 connected $connections sources"; jack_lsp -c; cat "$WORK/ports.err"; }
stop_ports
[ "$(connected_sources)" = 0 ] || fail "sources still connected after the ports closed"

# 2. No limit in reach: all three opened; each kind of short message arrives packed.
start_ports 32
opened=$(await_line "$WORK/ports.out" '^opened ' | awk '{print $2}')
echo "limit 32: opened $opened"
[ "$opened" = 3 ] || fail "limit 32 opened ${opened:-nothing} of 3"
sleep 0.3
thrice() { for _ in 1 2 3; do printf '%s\n' "$@"; done; }
thrice "b0 01 01" >&5          # control change
thrice f8 fe >&6               # clock, active sensing
thrice "c0 05" "90 3c 64" >&7  # program change (two bytes), note-on
sleep 1.5
echo report >&8
await_line "$WORK/ports.out" '^count ' >/dev/null
before=$(grep '^count ' "$WORK/ports.out" | tail -1 | awk '{print $2}')
got=$(grep '^msg ' "$WORK/ports.out" | awk '{print $2}' | sort -u | tr '\n' ' ')
expected=$(printf '%s\n' 0101b0 0000f8 0000fe 0005c0 643c90 | sort | tr '\n' ' ')
echo "received: $got"
[ "$got" = "$expected" ] || fail "received [$got], expected [$expected]"

# 3. After closing, nothing more arrives.
echo close >&8
await_line "$WORK/ports.out" '^closed$' >/dev/null || fail "close did not return"
thrice "b0 02 02" >&5
sleep 0.5
echo report >&8
for _ in $(seq 100); do [ "$(grep -c '^count ' "$WORK/ports.out")" -ge 2 ] && break; sleep 0.1; done
count=$(grep '^count ' "$WORK/ports.out" | tail -1 | awk '{print $2}')
[ "$count" = "$before" ] || fail "$count messages after closing, $before before"
stop_ports

finish
