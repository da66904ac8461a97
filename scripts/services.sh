# Starts and stops the real parts that the tests use: an X display (Xvfb), a PulseAudio
# server with a null sink, and a JACK server with the dummy driver. Source this file,
# then call services_start; services_stop stops what was started, by process id.
# Exports DISPLAY, PULSE_SERVER, XDG_RUNTIME_DIR, QUENVARRA_SERVICES_DIR.

services_start() {
  QUENVARRA_SERVICES_DIR=$(mktemp -d /tmp/quenvarra-services.XXXXXX)
  export QUENVARRA_SERVICES_DIR
  local dir=$QUENVARRA_SERVICES_DIR

  # Display: the first free display number from 90 on.
  local n=90
  while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  Xvfb :$n -screen 0 1920x1080x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
  echo $! >"$dir/xvfb.pid"
  export DISPLAY=:$n
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

  # Audio: a private PulseAudio server with a null sink.
  export XDG_RUNTIME_DIR=$dir/runtime
  mkdir -p "$XDG_RUNTIME_DIR" "$dir/home" && chmod 700 "$XDG_RUNTIME_DIR"
  HOME=$dir/home pulseaudio -D --exit-idle-time=-1 -n \
    --load="module-null-sink sink_name=nullsink rate=44100" \
    --load="module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse/native auth-anonymous=1" \
    >"$dir/pulse.log" 2>&1 || echo "services: pulseaudio did not start (see $dir/pulse.log)" >&2
  export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl set-default-sink nullsink >/dev/null 2>&1 || true

  # MIDI: a JACK server with the dummy driver. JACK keeps a table of only 8 servers and
  # gives a dead server's slot back only to a server of the same name, so the name
  # follows the display number, which is unique while running and reused afterwards.
  export JACK_DEFAULT_SERVER=quenvarra$n
  jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 256 >"$dir/jack.log" 2>&1 &
  echo $! >"$dir/jack.pid"
  for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
}

services_stop() {
  local dir=${QUENVARRA_SERVICES_DIR:-} f pid
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  PULSE_SERVER=$PULSE_SERVER pactl exit >/dev/null 2>&1 || pulseaudio -k >/dev/null 2>&1 || true
  for f in "$dir"/jack.pid "$dir"/xvfb.pid; do
    [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null || true
  done
  # Wait for the servers to finish: a JACK server stopped before it has unregistered
  # (for example when the caller's process group is killed next) leaks its table slot.
  for f in "$dir"/jack.pid "$dir"/xvfb.pid; do
    [ -f "$f" ] || continue
    pid=$(cat "$f")
    for _ in $(seq 100); do
      [ -r "/proc/$pid/stat" ] && [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != Z ] || break
      sleep 0.1
    done
  done
  sleep 0.3
  rm -rf "$dir"
}
