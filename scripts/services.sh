# Starts and stops the real parts that the tests use: an X display (Xvfb), a PulseAudio
# server with a null sink, and a JACK server with the dummy driver. Source this file,
# then call services_start; services_stop stops what was started, by process id.
# Exports DISPLAY, PULSE_SERVER, XDG_RUNTIME_DIR, QUENVARRA_SERVICES_DIR.
# QUENVARRA_AUDIO_SERVER=pipewire puts PipeWire with its PulseAudio service in the place
# of PulseAudio (the same null sink, reached through the same socket path); it also
# exports DBUS_SESSION_BUS_ADDRESS.
# QUENVARRA_AUDIO_SERVER_LOG=verbose makes PulseAudio log everything, with times.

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

  # Audio: a private sound server with a null sink.
  export XDG_RUNTIME_DIR=$dir/runtime
  mkdir -p "$XDG_RUNTIME_DIR" "$dir/home" && chmod 700 "$XDG_RUNTIME_DIR"
  export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
  if [ "${QUENVARRA_AUDIO_SERVER:-pulseaudio}" = pipewire ]; then
    services_start_pipewire "$dir"
  else
    # QUENVARRA_AUDIO_SERVER_LOG=verbose: the server logs everything, with times, into
    # $QUENVARRA_SERVICES_DIR/pulse.log (its underruns, requests and scheduling).
    local verbose=()
    [ "${QUENVARRA_AUDIO_SERVER_LOG:-}" = verbose ] &&
      verbose=(-vvvv --log-time=1 --log-meta=1 --log-target="file:$dir/pulse.log")
    HOME=$dir/home pulseaudio -D --exit-idle-time=-1 -n "${verbose[@]}" \
      --load="module-null-sink sink_name=nullsink rate=44100" \
      --load="module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse/native auth-anonymous=1" \
      >"$dir/pulse.log" 2>&1 || echo "services: pulseaudio did not start (see $dir/pulse.log)" >&2
    for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  fi
  pactl set-default-sink nullsink >/dev/null 2>&1 || true

  # MIDI: a JACK server with the dummy driver. JACK keeps a table of only 8 servers and
  # gives a dead server's slot back only to a server of the same name, so the name
  # follows the display number, which is unique while running and reused afterwards.
  export JACK_DEFAULT_SERVER=quenvarra$n
  jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 256 >"$dir/jack.log" 2>&1 &
  echo $! >"$dir/jack.pid"
  for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
}

# PipeWire as a desktop runs it, without systemd: a session bus (wireplumber needs it to
# set the default sink), the daemon, the session manager and the PulseAudio service, each
# logged and remembered by process id; then the null sink, loaded through the service.
services_start_pipewire() {  # services_start_pipewire DIR
  local dir=$1 name
  HOME=$dir/home dbus-daemon --session --address="unix:path=$XDG_RUNTIME_DIR/bus" --fork \
    --print-pid >"$dir/dbus.pid" 2>"$dir/dbus.log" ||
    echo "services: dbus-daemon did not start (see $dir/dbus.log)" >&2
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
  for name in pipewire wireplumber pipewire-pulse; do
    HOME=$dir/home "$name" >"$dir/$name.log" 2>&1 &
    echo $! >"$dir/$name.pid"
    [ "$name" = pipewire ] && for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
  done
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  # A desktop's PipeWire gets raised priority from rtkit; there is none here, so its
  # threads get the niceness rtkit grants (-11) directly. At normal priority, under two
  # busy loops, its 10 ms cycles came late and the sink played gaps of 4 to 15 ms.
  local pid task
  for name in pipewire pipewire-pulse; do
    pid=$(cat "$dir/$name.pid")
    for task in /proc/"$pid"/task/*; do renice -n -11 -p "${task##*/}" >/dev/null 2>&1; done
  done
  pactl load-module module-null-sink sink_name=nullsink rate=44100 >/dev/null 2>&1 ||
    echo "services: no null sink on pipewire-pulse (see $dir/pipewire-pulse.log)" >&2
  # Wireplumber sees the new sink a moment later; until then the default cannot be set.
  for _ in $(seq 50); do
    pactl set-default-sink nullsink >/dev/null 2>&1 &&
      [ "$(pactl get-default-sink 2>/dev/null)" = nullsink ] && break
    sleep 0.1
  done
}

services_stop() {
  local dir=${QUENVARRA_SERVICES_DIR:-} f pid
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  if [ -f "$dir/pipewire.pid" ]; then
    for f in "$dir"/pipewire-pulse.pid "$dir"/wireplumber.pid "$dir"/pipewire.pid; do
      [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null || true
    done
  else
    PULSE_SERVER=$PULSE_SERVER pactl exit >/dev/null 2>&1 || pulseaudio -k >/dev/null 2>&1 || true
  fi
  for f in "$dir"/jack.pid "$dir"/xvfb.pid "$dir"/dbus.pid; do
    [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null || true
  done
  # Wait for the servers to finish: a JACK server stopped before it has unregistered
  # (for example when the caller's process group is killed next) leaks its table slot.
  for f in "$dir"/jack.pid "$dir"/xvfb.pid "$dir"/pipewire.pid; do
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
